// The .vox reader: good files of one and several models, with and without a palette, and the
// malformed files it must refuse by offset without reading past the bytes it was given.
#include <gtest/gtest.h>

#include "engine/assets/vox_reader.h"
#include "tests/engine/vox_fixture.h"

using namespace engine;
using namespace vox_fixture;

namespace {

const VoxRgba kRust{180, 70, 30, 255};

Bytes two_model_file() {
    // Scene-graph, material and layer chunks between and around the models are skipped.
    const Bytes pack = [] {
        Bytes c;
        put_u32(c, 2);
        return chunk("PACK", c);
    }();
    return vox_file(cat(
        {pack, size_chunk(2, 3, 4), xyzi_chunk({{0, 0, 0, 1}, {1, 2, 3, 2}}),
         chunk("nTRN", Bytes(28, 7)), chunk("nGRP", Bytes(5, 1), chunk("nSHP", Bytes(9, 2))),
         size_chunk(1, 1, 1), xyzi_chunk({{0, 0, 0, 3}}), rgba_chunk({{3, kRust}}),
         chunk("MATL", Bytes(40, 0)), chunk("LAYR", Bytes(12, 0)), chunk("rOBJ", Bytes(20, 0))}));
}

std::string error_of(const Bytes& bytes) {
    try {
        read_vox(bytes);
    } catch (const VoxFormatError& e) {
        return e.what();
    }
    return "(read without error)";
}

} // namespace

TEST(VoxReader, ReadsOneVoxelWithItsPalette) {
    const VoxFile f = read_vox(
        vox_file(cat({size_chunk(1, 1, 1), xyzi_chunk({{0, 0, 0, 5}}), rgba_chunk({{5, kRust}})})));
    ASSERT_EQ(f.models.size(), 1u);
    EXPECT_EQ(f.models[0].size_x, 1);
    EXPECT_EQ(f.models[0].size_z, 1);
    ASSERT_EQ(f.models[0].voxels.size(), 1u);
    EXPECT_EQ(f.models[0].voxels[0].color, 5);
    EXPECT_TRUE(f.has_palette);
    EXPECT_EQ(f.palette[5], kRust); // the chunk's fifth entry, colour index 5
    EXPECT_EQ(f.palette[0], VoxRgba{});
}

TEST(VoxReader, ReadsSeveralModelsInOrderAndSkipsUnknownChunks) {
    const VoxFile f = read_vox(two_model_file());
    ASSERT_EQ(f.models.size(), 2u);
    EXPECT_EQ(f.models[0].size_x, 2);
    EXPECT_EQ(f.models[0].size_y, 3);
    EXPECT_EQ(f.models[0].size_z, 4);
    ASSERT_EQ(f.models[0].voxels.size(), 2u);
    EXPECT_EQ(f.models[0].voxels[1].x, 1);
    EXPECT_EQ(f.models[0].voxels[1].y, 2);
    EXPECT_EQ(f.models[0].voxels[1].z, 3);
    ASSERT_EQ(f.models[1].voxels.size(), 1u);
    EXPECT_EQ(f.models[1].voxels[0].color, 3);
    EXPECT_EQ(f.palette[3], kRust);
}

TEST(VoxReader, WithoutRgbaTheDefaultPaletteApplies) {
    const VoxFile f =
        read_vox(vox_file(cat({size_chunk(1, 1, 1), xyzi_chunk({{0, 0, 0, 1}})}), 200));
    EXPECT_FALSE(f.has_palette);
    EXPECT_EQ(f.palette, vox_default_palette());
    EXPECT_EQ(f.palette[1], (VoxRgba{255, 255, 255, 255}));   // the colour cube starts at white
    EXPECT_EQ(f.palette[7], (VoxRgba{255, 204, 255, 255}));   // blue runs fastest, then green
    EXPECT_EQ(f.palette[36], (VoxRgba{255, 0, 0, 255}));      // the last of the red 0xff sixth
    EXPECT_EQ(f.palette[215], (VoxRgba{0, 0, 51, 255}));      // black is left out of the cube
    EXPECT_EQ(f.palette[216], (VoxRgba{238, 0, 0, 255}));     // then the red ramp
    EXPECT_EQ(f.palette[246], (VoxRgba{238, 238, 238, 255})); // and the grey one last
    EXPECT_EQ(f.palette[255], (VoxRgba{17, 17, 17, 255}));
}

TEST(VoxReader, RefusesMalformedFilesNamingTheOffset) {
    const Bytes one = cat({size_chunk(1, 1, 1), xyzi_chunk({{0, 0, 0, 1}})});
    Bytes cut_header = vox_file(cat({one, Bytes{'R', 'G', 'B'}}));
    Bytes content_past_end = vox_file(one);
    content_past_end.insert(content_past_end.end(),
                            {'X', 'Y', 'Z', 'I', 0xe8, 0x03, 0, 0, 0, 0, 0, 0});
    // MAIN's own children count raised to cover the broken chunk, which claims 1000 bytes.
    content_past_end[16] = uint8_t(content_past_end.size() - 20);
    Bytes main_past_end = vox_file(one);
    main_past_end[16] = 0xff; // MAIN claims more children than the file holds
    Bytes huge_count = vox_file(cat({size_chunk(1, 1, 1), chunk("XYZI", [] {
                                         Bytes c;
                                         put_u32(c, 0x40000001u); // 4 x this wraps in 32 bits
                                         return c;
                                     }())}));
    Bytes max_lengths = vox_file(one);
    max_lengths.insert(max_lengths.end(),
                       {'n', 'T', 'R', 'N', 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    max_lengths[16] = uint8_t(max_lengths.size() - 20);

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "offset 0: file too short"},
        {"wrong magic", {'V', 'O', 'X', '!', 150, 0, 0, 0}, "offset 0: not a .vox file"},
        {"no chunk", {'V', 'O', 'X', ' ', 150, 0, 0, 0}, "offset 8: chunk header cut short"},
        {"first chunk not MAIN",
         [] {
             Bytes b = vox_file({});
             b[8] = 'N';
             return b;
         }(),
         "offset 8: first chunk is 'NAIN'"},
        {"truncated chunk header", cut_header, "offset 64: chunk header cut short"},
        {"chunk content past its parent", content_past_end,
         "offset 64: chunk 'XYZI' claims 1000 content bytes"},
        {"MAIN past the end", main_past_end, "offset 8: chunk 'MAIN' claims"},
        {"lengths of 2^32 - 1", max_lengths, "offset 64: chunk 'nTRN' claims 4294967295"},
        {"voxel outside SIZE",
         vox_file(cat({size_chunk(2, 2, 2), xyzi_chunk({{1, 1, 1, 1}, {1, 2, 0, 1}})})),
         "offset 64: voxel (1, 2, 0) outside the model's size 2 x 2 x 2"},
        {"huge SIZE", vox_file(cat({size_chunk(100000, 1, 1), xyzi_chunk({})})),
         "offset 32: model size 100000 x 1 x 1 outside 1..256"},
        {"zero SIZE", vox_file(cat({size_chunk(4, 0, 4), xyzi_chunk({})})),
         "offset 32: model size 4 x 0 x 4"},
        {"short SIZE", vox_file(chunk("SIZE", Bytes(8, 1))), "offset 32: chunk 'SIZE' has 8"},
        {"voxel count past the chunk", huge_count, "offset 56: XYZI claims 1073741825 voxels"},
        {"colour index 0", vox_file(cat({size_chunk(1, 1, 1), xyzi_chunk({{0, 0, 0, 0}})})),
         "offset 60: voxel with colour index 0"},
        {"XYZI first", vox_file(xyzi_chunk({{0, 0, 0, 1}})), "offset 20: XYZI without a SIZE"},
        {"SIZE twice", vox_file(cat({size_chunk(1, 1, 1), size_chunk(1, 1, 1)})),
         "offset 44: SIZE after a SIZE"},
        {"SIZE last", vox_file(cat({one, size_chunk(1, 1, 1)})), "offset 76: SIZE with no XYZI"},
        {"short RGBA", vox_file(cat({one, chunk("RGBA", Bytes(1020, 0))})),
         "offset 76: chunk 'RGBA' has 1020 content bytes, 1024 needed"},
        {"no models", vox_file(chunk("nTRN", Bytes(4, 0))), "offset 20: no models"},
    };
    for (const Case& c : cases)
        EXPECT_NE(error_of(c.bytes).find(c.message), std::string::npos)
            << c.what << ": " << error_of(c.bytes);
}

// Every prefix of a good file is refused, and flipping any byte gives either a file or a
// refusal: nothing else escapes and (under the sanitizers) nothing is read out of bounds.
TEST(VoxReader, TruncatedOrCorruptedFilesNeverReadOutOfBounds) {
    const Bytes good = two_model_file();
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(read_vox(std::span(good.data(), n)), VoxFormatError) << "prefix " << n;
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t flip : {uint8_t(0xff), uint8_t(0x80), uint8_t(0x01)}) {
            Bytes bad = good;
            bad[i] ^= flip;
            try {
                read_vox(bad);
            } catch (const VoxFormatError&) {
            }
        }
    }
}

TEST(VoxReader, AFileThatCannotBeOpenedIsAFormatError) {
    EXPECT_THROW(read_vox_file("/nonexistent/none.vox"), VoxFormatError);
    const auto path = std::filesystem::temp_directory_path() / "vh_vox_reader_test" / "bad.vox";
    write_file(path, {'V', 'O', 'X'});
    try {
        read_vox_file(path);
        ADD_FAILURE() << "read a 3-byte file";
    } catch (const VoxFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.vox: vox: offset 0"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(path.parent_path());
}

// The .vox reader. All sizes in the file are unsigned 32-bit little-endian numbers; they are
// compared in 64 bits against what is left of the enclosing chunk, so no claimed length can move
// a read outside the bytes given.
#include "engine/assets/vox_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

// Parses the bytes of a .vox file into models and a palette. read_vox() checks the start, takes
// the MAIN chunk and steps through its children, and read_chunk() bounds each of them before its
// content is read. A SIZE is held until the XYZI that follows, and the two make one model. A
// broken rule goes through fail(), which throws with an offset, and read_vox_file() puts the
// file's name in front.
constexpr int kMaxSide = 256;
constexpr size_t kChunkHeader = 12; // id, content bytes, children bytes

[[noreturn]] void fail(size_t offset, const std::string& what) {
    throw VoxFormatError("vox: offset " + std::to_string(offset) + ": " + what);
}

// Built by shifts, so the result does not depend on the machine's byte order: 2C 01 00 00 gives 44
// + 256 = 300. The casts come before the shifts because a plain byte would be promoted to a signed
// int.
uint32_t u32_at(std::span<const uint8_t> bytes, size_t offset) {
    if (offset + 4 > bytes.size())
        fail(offset, "file ends inside a 4-byte number");
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// A chunk id as text when it is printable, so errors read "XYZI" rather than bytes.
std::string id_text(std::span<const uint8_t> id) {
    std::string s = "'";
    for (uint8_t c : id)
        s += (c >= 32 && c < 127) ? char(c) : '?';
    return s + "'";
}

// The spans look into the caller's bytes and own nothing, so a Chunk must not outlive them.
struct Chunk {
    std::span<const uint8_t> id;
    size_t content_offset = 0; // into the whole file
    std::span<const uint8_t> content;
    size_t children_offset = 0;
    size_t children_size = 0;
    size_t end = 0; // offset just past the chunk and its children
};

// The chunk at `offset`, which must lie wholly before `limit`.
Chunk read_chunk(std::span<const uint8_t> file, size_t offset, size_t limit) {
    // Needs offset <= limit, or the subtraction would wrap to a huge number. read_vox() ensures it
    // by testing for 8 bytes first and by looping only while `at` is before the end.
    if (limit - offset < kChunkHeader)
        fail(offset, "chunk header cut short (" + std::to_string(limit - offset) +
                         " bytes left, 12 needed)");
    Chunk c;
    c.id = file.subspan(offset, 4);
    const uint64_t content = u32_at(file, offset + 4);
    const uint64_t children = u32_at(file, offset + 8);
    // With 40 bytes before `limit` the room is 28, so a content of 20 leaves at most 8 for
    // children. Content is tested first, which keeps room - content from wrapping in the second
    // test.
    const uint64_t room = limit - offset - kChunkHeader;
    if (content > room)
        fail(offset, "chunk " + id_text(c.id) + " claims " + std::to_string(content) +
                         " content bytes, only " + std::to_string(room) + " left");
    if (children > room - content)
        fail(offset, "chunk " + id_text(c.id) + " claims " + std::to_string(children) +
                         " children bytes, only " + std::to_string(room - content) + " left");
    c.content_offset = offset + kChunkHeader;
    c.content = file.subspan(c.content_offset, size_t(content));
    c.children_offset = c.content_offset + size_t(content);
    c.children_size = size_t(children);
    // At least 12 past `offset` even for an empty chunk, so a loop that jumps to `end` always
    // moves forward.
    c.end = c.children_offset + c.children_size;
    return c;
}

// Compares four bytes without looking at lengths, so `id` must be a literal of at least four
// characters.
bool is(const Chunk& c, const char* id) {
    return std::memcmp(c.id.data(), id, 4) == 0;
}

// A minimum, not an exact size: extra content is ignored.
void need_content(const Chunk& c, size_t bytes) {
    if (c.content.size() < bytes)
        fail(c.content_offset, "chunk " + id_text(c.id) + " has " +
                                   std::to_string(c.content.size()) + " content bytes, " +
                                   std::to_string(bytes) + " needed");
}

// A SIZE waiting for its voxels. The offset is kept so that one left over at the end can be
// reported where it stands.
struct PendingSize {
    size_t offset;
    int x, y, z;
};

PendingSize read_size(const Chunk& c) {
    need_content(c, 12);
    const uint32_t side[3] = {u32_at(c.content, 0), u32_at(c.content, 4), u32_at(c.content, 8)};
    // Compared while still unsigned; a huge side turned into an int first could come out negative.
    for (uint32_t s : side)
        if (s < 1 || s > uint32_t(kMaxSide))
            fail(c.content_offset, "model size " + std::to_string(side[0]) + " x " +
                                       std::to_string(side[1]) + " x " + std::to_string(side[2]) +
                                       " outside 1..256 a side");
    return PendingSize{c.content_offset, int(side[0]), int(side[1]), int(side[2])};
}

VoxModel read_voxels(const Chunk& c, const PendingSize& size) {
    need_content(c, 4);
    const uint64_t count = u32_at(c.content, 0);
    // In 32 bits a count of 0x40000001 times 4 would wrap to 4 and pass. The need_content() above
    // keeps size() - 4 from wrapping, and testing before reserve() stops a false count from asking
    // for gigabytes.
    if (count * 4 > c.content.size() - 4)
        fail(c.content_offset, "XYZI claims " + std::to_string(count) + " voxels, room for " +
                                   std::to_string((c.content.size() - 4) / 4));
    VoxModel m;
    m.size_x = size.x;
    m.size_y = size.y;
    m.size_z = size.z;
    m.voxels.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        // Four-byte records follow the count, so voxel 2 starts at byte 4 + 8 = 12.
        const size_t at = 4 + i * 4;
        Voxel v{c.content[at], c.content[at + 1], c.content[at + 2], c.content[at + 3]};
        if (v.x >= size.x || v.y >= size.y || v.z >= size.z)
            fail(c.content_offset + at,
                 "voxel (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                     std::to_string(v.z) + ") outside the model's size " + std::to_string(size.x) +
                     " x " + std::to_string(size.y) + " x " + std::to_string(size.z));
        // Index 0 has no colour in the palette, so no voxel may use it.
        if (v.color == 0)
            fail(c.content_offset + at, "voxel with colour index 0");
        m.voxels.push_back(v);
    }
    return m;
}

// RGBA entry i is colour index i + 1; the chunk's last entry has no index.
void read_palette(const Chunk& c, std::array<VoxRgba, 256>& palette) {
    need_content(c, 256 * 4);
    palette[0] = VoxRgba{};
    // Stops at 255 because entry 255 would land on palette[256], past the array. The chunk must
    // still hold all 1024 bytes.
    for (size_t i = 0; i < 255; ++i) {
        const uint8_t* p = c.content.data() + i * 4;
        palette[i + 1] = VoxRgba{p[0], p[1], p[2], p[3]};
    }
}

std::array<VoxRgba, 256> make_default_palette() {
    // A 6 x 6 x 6 colour cube from white down (blue changing fastest, black left out), then
    // ramps of ten shades of red, green, blue and grey.
    std::array<VoxRgba, 256> p{};
    const uint8_t cube[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
    // Starts at 1 to leave index 0 empty. The cube gives 6 * 6 * 6 - 1 = 215 colours, indices 1 to
    // 215, and the four ramps 40 more, 216 to 255, which fills the array exactly.
    size_t i = 1;
    for (uint8_t r : cube)
        for (uint8_t g : cube)
            for (uint8_t b : cube)
                if (r != 0 || g != 0 || b != 0)
                    p[i++] = VoxRgba{r, g, b, 0xff};
    const uint8_t ramp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (uint8_t v : ramp)
        p[i++] = VoxRgba{v, 0, 0, 0xff};
    for (uint8_t v : ramp)
        p[i++] = VoxRgba{0, v, 0, 0xff};
    for (uint8_t v : ramp)
        p[i++] = VoxRgba{0, 0, v, 0xff};
    for (uint8_t v : ramp)
        p[i++] = VoxRgba{v, v, v, 0xff};
    return p;
}

} // namespace

const std::array<VoxRgba, 256>& vox_default_palette() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const std::array<VoxRgba, 256> palette = make_default_palette();
    return palette;
}

VoxFile read_vox(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8)
        fail(0, "file too short for the header (" + std::to_string(bytes.size()) + " bytes)");
    if (std::memcmp(bytes.data(), "VOX ", 4) != 0)
        fail(0, "not a .vox file (no 'VOX ' at the start)");
    // The four bytes after 'VOX ' are not examined, and whatever lies past the end of MAIN is
    // ignored.
    const Chunk main = read_chunk(bytes, 8, bytes.size());
    if (!is(main, "MAIN"))
        fail(8, "first chunk is " + id_text(main.id) + ", not 'MAIN'");

    VoxFile file;
    // Set first so that files without an RGBA chunk have colours too. Voxels store only indices,
    // so an RGBA may come before or after the models; a later one replaces an earlier.
    file.palette = vox_default_palette();
    std::optional<PendingSize> size;
    size_t at = main.children_offset;
    while (at < main.end) {
        const Chunk c = read_chunk(bytes, at, main.end);
        if (is(c, "SIZE")) {
            if (size)
                fail(at, "SIZE after a SIZE with no XYZI between");
            size = read_size(c);
        } else if (is(c, "XYZI")) {
            if (!size)
                fail(at, "XYZI without a SIZE before it");
            file.models.push_back(read_voxels(c, *size));
            // Emptied so that the next XYZI needs a SIZE of its own.
            size.reset();
        } else if (is(c, "RGBA")) {
            read_palette(c, file.palette);
            file.has_palette = true;
        }
        // Anything else (PACK, the scene graph, materials, layers, render settings) is skipped.
        at = c.end;
    }
    if (size)
        fail(size->offset, "SIZE with no XYZI after it");
    if (file.models.empty())
        fail(main.children_offset, "no models in the file");
    return file;
}

VoxFile read_vox_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw VoxFormatError("vox: cannot open " + path.string());
    // These iterators take the raw bytes; formatted reading would skip those that look like white
    // space.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    // Reaching the end of the file does not set bad(), so this catches only real read errors.
    if (in.bad())
        throw VoxFormatError("vox: cannot read " + path.string());
    try {
        return read_vox(bytes);
    } catch (const VoxFormatError& e) {
        throw VoxFormatError(path.filename().string() + ": " + e.what());
    }
}

} // namespace engine

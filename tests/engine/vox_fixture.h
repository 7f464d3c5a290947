// Builds small .vox files byte by byte, good ones and broken ones, for the reader, mesher and
// model drawing tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/vox_model.h"

namespace vox_fixture {

using Bytes = std::vector<uint8_t>;

// Lowest byte first, as the format stores its numbers: 150 becomes 96 00 00 00 in hex.
inline void put_u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// The id must have at least four characters; exactly four are copied, without the closing zero.
// The two lengths count the content and the children but not the 12-byte header, so a SIZE chunk
// states 12 and takes 24 bytes.
inline Bytes chunk(const char* id, const Bytes& content, const Bytes& children = {}) {
    Bytes b(id, id + 4);
    put_u32(b, uint32_t(content.size()));
    put_u32(b, uint32_t(children.size()));
    b.insert(b.end(), content.begin(), content.end());
    b.insert(b.end(), children.begin(), children.end());
    return b;
}

inline Bytes size_chunk(uint32_t x, uint32_t y, uint32_t z) {
    Bytes c;
    put_u32(c, x);
    put_u32(c, y);
    put_u32(c, z);
    return chunk("SIZE", c);
}

inline Bytes xyzi_chunk(const std::vector<engine::Voxel>& voxels) {
    Bytes c;
    // The count comes first, then four bytes per voxel: two voxels make 4 + 8 = 12 bytes of
    // content.
    put_u32(c, uint32_t(voxels.size()));
    for (const engine::Voxel& v : voxels)
        c.insert(c.end(), {v.x, v.y, v.z, v.color});
    return chunk("XYZI", c);
}

// Entry i of the chunk is colour index i + 1.
inline Bytes rgba_chunk(const std::vector<std::pair<int, engine::VoxRgba>>& colors) {
    // Colours not listed stay all zero. Indices must be 1 to 256, which map to offsets 0 to 1020;
    // nothing checks them.
    Bytes c(256 * 4, 0);
    for (const auto& [index, rgba] : colors) {
        const size_t at = size_t(index - 1) * 4;
        c[at] = rgba.r;
        c[at + 1] = rgba.g;
        c[at + 2] = rgba.b;
        c[at + 3] = rgba.a;
    }
    return chunk("RGBA", c);
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// MAIN has no content of its own; the other chunks are its children, joined with cat() in file
// order. Another version number gives a file with a different header and the same body.
inline Bytes vox_file(const Bytes& main_children, uint32_t version = 150) {
    Bytes b{'V', 'O', 'X', ' '};
    put_u32(b, version);
    const Bytes main = chunk("MAIN", {}, main_children);
    b.insert(b.end(), main.begin(), main.end());
    return b;
}

// Every voxel of an x * y * z block (file axes) in one colour.
inline std::vector<engine::Voxel> block(int x, int y, int z, uint8_t color) {
    // Coordinates are stored in one byte, so a side may be at most 256 long; beyond that they
    // would wrap and repeat voxels.
    std::vector<engine::Voxel> v;
    for (int i = 0; i < x; ++i)
        for (int j = 0; j < y; ++j)
            for (int k = 0; k < z; ++k)
                v.push_back({uint8_t(i), uint8_t(j), uint8_t(k), color});
    return v;
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a test opens the file. An existing file is replaced.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace vox_fixture

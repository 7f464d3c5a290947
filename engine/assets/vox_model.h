// What a .vox file holds once read: its models (a size and the filled voxels, in the file's own
// axes, z up) and the 256-colour palette their colour indices point into.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct VoxRgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const VoxRgba&) const = default;
};

struct Voxel {
    uint8_t x = 0, y = 0, z = 0;
    uint8_t color = 0; // 1..255, an index into the palette
};

struct VoxModel {
    int size_x = 0, size_y = 0, size_z = 0; // each 1..256
    std::vector<Voxel> voxels;              // every one inside the size
};

struct VoxFile {
    std::vector<VoxModel> models;       // in file order; a model index counts from 0
    std::array<VoxRgba, 256> palette{}; // palette[i] is colour index i; [0] is unused
    bool has_palette = false;           // false: the format's default palette
};

} // namespace engine

// PNG files in and out: sprites read from assets, screenshots written. Pixels are RGBA, 8 bits a
// channel, the top row first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // The pixel at (x, y) from the top left: r, g, b, a.
    const uint8_t* at(int x, int y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// False with the reason in `error` (missing file, not a PNG, ...).
bool read_png(const std::filesystem::path& file, RgbaImage& out, std::string& error);
bool write_png(const std::filesystem::path& file, const RgbaImage& image, std::string& error);

} // namespace engine

// The glyph atlas for text: a regular and a bold face rasterised once into one 8-bit coverage
// image, with each glyph's place in it and its metrics in em units (1 = the font size).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace engine {

struct Glyph {
    Vec2 uv0{0.0f}, uv1{0.0f}; // atlas corners, uv0 at the glyph's top left
    // Corners of the glyph's box relative to the pen on the baseline, y up: min is bottom left.
    Vec2 min{0.0f}, max{0.0f};
    float advance = 0.0f;
    bool visible = false; // false for spaces and glyphs with no ink
};

// Where the faces come from; each list is tried in order.
struct FontFiles {
    std::vector<std::filesystem::path> regular;
    std::vector<std::filesystem::path> bold;
};

class FontAtlas {
public:
    // Never fails: a face whose files all fail to load is reported in `messages` and replaced,
    // bold by regular, regular by a small built-in face that covers ASCII.
    static std::unique_ptr<FontAtlas> build(const FontFiles& files,
                                            std::vector<std::string>& messages);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The glyph for a code point; one the atlas lacks draws as '?'.
    const Glyph& glyph(uint32_t code_point, bool bold) const;
    bool has_glyph(uint32_t code_point, bool bold) const;
    // Extra advance between a pair, in em units (negative pulls them together).
    float kerning(uint32_t left, uint32_t right, bool bold) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // below the baseline, positive
    float line_height() const { return line_height_; }
    bool builtin() const { return builtin_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    struct Face;
    FontAtlas();
    bool pack_truetype(const std::vector<uint8_t>& regular, const std::vector<uint8_t>* bold);
    void make_builtin();
    const Face& face(bool bold) const;

    std::unique_ptr<Face> regular_;
    std::unique_ptr<Face> bold_; // null: bold draws with the regular face
    float ascent_ = 0.8f, descent_ = 0.2f, line_height_ = 1.2f;
    bool builtin_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace engine

// The glyph atlas for text: glyphs rasterised on first use from a chain of fonts (the game's
// regular and bold faces, then fallbacks for other scripts) into one growing 8-bit coverage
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

// One face of a font file (a collection such as a .ttc holds several).
struct FontSource {
    std::filesystem::path path;
    int index = 0;
};

// Where the faces come from. The main faces: the first of each list that loads. The fallbacks
// are asked in order for what the main face lacks; one not installed is skipped quietly.
struct FontFiles {
    std::vector<std::filesystem::path> regular;
    std::vector<std::filesystem::path> bold;
    std::vector<FontSource> fallback = {};
    std::vector<FontSource> bold_fallback = {};
};

// How big the atlas image may get: it starts `first_height` rows tall and doubles up to
// `max_height`; when that is full it starts over empty.
struct FontAtlasLimits {
    int width = 2048;
    int first_height = 256;
    int max_height = 4096;
};

class FontAtlas {
public:
    // Never fails: a face whose files all fail to load is reported in `messages` and replaced,
    // bold by regular, regular by a small built-in face that covers ASCII.
    static std::unique_ptr<FontAtlas> build(const FontFiles& files,
                                            std::vector<std::string>& messages,
                                            const FontAtlasLimits& limits = {});
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The glyph for a code point, rasterised into the atlas on first use (so the image and
    // generation() change; the atlas is for one thread). Bold text takes a letter the bold faces
    // lack from the regular ones; one no face has draws as missing_glyph(), a hollow box.
    // The reference stays valid for the atlas's life; its uvs change when uv_generation() does.
    const Glyph& glyph(uint32_t code_point, bool bold) const;
    bool has_glyph(uint32_t code_point, bool bold) const;
    const Glyph& missing_glyph() const;
    // Extra advance between a pair, in em units (negative pulls them together).
    float kerning(uint32_t left, uint32_t right, bool bold) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // below the baseline, positive
    float line_height() const { return line_height_; }
    bool builtin() const { return builtin_; }

    int width() const;
    int height() const;
    const std::vector<uint8_t>& pixels() const;
    // Changes whenever the image does (a glyph added, the image grown or started over).
    uint64_t generation() const;
    // Changes when glyphs already handed out moved: the image grew (their v coordinates shrink)
    // or started over. Quads built before such a change must be built again.
    uint64_t uv_generation() const;

private:
    struct Cache;
    FontAtlas();
    bool open_faces(const FontFiles& files, std::vector<std::string>& messages);
    void make_builtin();

    // The cache fills as glyphs are asked for, through the const lookups.
    std::unique_ptr<Cache> cache_;
    float ascent_ = 0.8f, descent_ = 0.2f, line_height_ = 1.2f;
    bool builtin_ = false;
};

} // namespace engine

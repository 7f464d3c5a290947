// One font file opened with FreeType: which characters it has, their outlines rasterised to 8-bit
// coverage at a fixed pixel size, kerning and vertical metrics. FreeType stays behind this file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The FreeType library instance the faces are opened with; it must outlive them.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    bool ok() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }

private:
    void* handle_ = nullptr;
};

// A rasterised glyph: rows top first; metrics in pixels at the face's size, y up.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0; // the bitmap's top-left corner from the pen on the baseline
    float advance = 0.0f;
    std::vector<uint8_t> pixels;
};

class FontFace {
public:
    // Opens face `index` of `path` at `pixels_per_em`; null with `error` set when the file
    // cannot be read, is not a font, or has no scalable outlines.
    static std::unique_ptr<FontFace> open(const FontLibrary& library,
                                          const std::filesystem::path& path, int index,
                                          int pixels_per_em, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face's glyph index for a code point; 0 when it has none.
    uint32_t glyph_index(uint32_t code_point) const;
    // Rasterises a glyph of this face into `out`; false when FreeType cannot.
    bool rasterise(uint32_t glyph_index, GlyphBitmap& out) const;
    // Extra advance between two glyphs of this face, in em units.
    float kerning(uint32_t left_glyph, uint32_t right_glyph) const;
    // In em units; descent below the baseline is positive.
    float ascent() const;
    float descent() const;
    float line_height() const;
    const std::filesystem::path& path() const { return path_; }

private:
    FontFace() = default;
    void* face_ = nullptr;
    int pixels_per_em_ = 0;
    std::filesystem::path path_;
};

} // namespace engine

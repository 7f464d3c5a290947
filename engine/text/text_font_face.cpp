// FreeType behind FontFace. Outlines are loaded unhinted, so shapes and advances scale evenly
// from the atlas's size to whatever size the text is drawn at.
#include "engine/text/text_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

namespace {

FT_Face as_face(void* face) {
    return static_cast<FT_Face>(face);
}

} // namespace

FontLibrary::FontLibrary() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        handle_ = library;
}

FontLibrary::~FontLibrary() {
    if (handle_ != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(handle_));
}

std::unique_ptr<FontFace> FontFace::open(const FontLibrary& library,
                                         const std::filesystem::path& path, int index,
                                         int pixels_per_em, std::string& error) {
    if (!library.ok()) {
        error = "the font library could not start";
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot be read";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library.handle()), path.c_str(), index, &face) != 0) {
        error = "is not a font file";
        return nullptr;
    }
    std::unique_ptr<FontFace> out(new FontFace());
    out->face_ = face;
    out->pixels_per_em_ = pixels_per_em;
    out->path_ = path;
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels_per_em)) != 0) {
        error = "has no scalable outlines";
        return nullptr;
    }
    return out;
}

FontFace::~FontFace() {
    if (face_ != nullptr)
        FT_Done_Face(as_face(face_));
}

uint32_t FontFace::glyph_index(uint32_t code_point) const {
    return FT_Get_Char_Index(as_face(face_), FT_ULong(code_point));
}

bool FontFace::rasterise(uint32_t glyph_index, GlyphBitmap& out) const {
    FT_Face face = as_face(face_);
    if (FT_Load_Glyph(face, glyph_index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0)
        return false;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = float(slot->linearHoriAdvance) / 65536.0f; // 16.16 pixels
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        // The pitch is negative for bitmaps stored bottom row first.
        const uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + std::ptrdiff_t(y) * out.width);
    }
    return true;
}

float FontFace::kerning(uint32_t left_glyph, uint32_t right_glyph) const {
    FT_Face face = as_face(face_);
    if (!FT_HAS_KERNING(face) || left_glyph == 0 || right_glyph == 0)
        return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(face, left_glyph, right_glyph, FT_KERNING_UNSCALED, &k) != 0)
        return 0.0f;
    return float(k.x) / float(face->units_per_EM);
}

float FontFace::ascent() const {
    FT_Face face = as_face(face_);
    return float(face->ascender) / float(face->units_per_EM);
}

float FontFace::descent() const {
    FT_Face face = as_face(face_);
    return -float(face->descender) / float(face->units_per_EM);
}

float FontFace::line_height() const {
    FT_Face face = as_face(face_);
    return float(face->height) / float(face->units_per_EM);
}

} // namespace engine

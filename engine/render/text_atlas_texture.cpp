// Re-uploading the whole image is simple and rare: glyphs are added when new text first shows,
// and the image starts small.
#include "engine/render/text_atlas_texture.h"

#include "engine/text/font_atlas.h"

namespace engine {

// Uploads at once without comparing generations, so the name has an image from the start. The
// atlas is held by reference and must outlive this object.
AtlasTexture::AtlasTexture(const GlApi& gl, const FontAtlas& atlas) : gl_(gl), atlas_(atlas) {
    gl_.GenTextures(1, &name_);
    gl_.BindTexture(GL_TEXTURE_2D, name_);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    upload();
}

AtlasTexture::~AtlasTexture() {
    gl_.DeleteTextures(1, &name_);
}

void AtlasTexture::sync() {
    if (atlas_.generation() != generation_)
        upload();
}

void AtlasTexture::upload() {
    gl_.BindTexture(GL_TEXTURE_2D, name_);
    // Rows are tightly packed single bytes; under GL's default alignment of 4, a width of 510
    // would be read as 512 and slant the image.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, atlas_.pixels().data());
    // The minifying filter reads the smaller levels, which would otherwise still show the previous
    // glyphs.
    gl_.GenerateMipmap(GL_TEXTURE_2D);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    generation_ = atlas_.generation();
    ++uploads_;
}

} // namespace engine

// The glyph atlas on the GPU: one texture name for the renderer's life (the UI and 3D text
// builders keep it), whose image follows the atlas whenever the atlas's generation moves on.
#pragma once

#include <cstdint>

#include "engine/render/gl_api.h"

namespace engine {

class FontAtlas;

class AtlasTexture {
public:
    AtlasTexture(const GlApi& gl, const FontAtlas& atlas);
    ~AtlasTexture();
    AtlasTexture(const AtlasTexture&) = delete;
    AtlasTexture& operator=(const AtlasTexture&) = delete;

    // Uploads the atlas's image again when it changed since the last upload.
    void sync();
    unsigned name() const { return name_; }
    uint64_t uploads() const { return uploads_; }

private:
    void upload();
    const GlApi& gl_;
    const FontAtlas& atlas_;
    unsigned name_ = 0;
    uint64_t generation_ = 0;
    uint64_t uploads_ = 0;
};

} // namespace engine

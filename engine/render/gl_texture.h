// Uploading an image to a GL texture: linear filtering with mipmaps, edges clamped.
#pragma once

#include <cstdint>

#include "engine/render/gl_api.h"

namespace engine {

enum class TextureFormat { Rgba8, R8 };

// Returns the new texture's name; rows top first.
unsigned upload_texture(const GlApi& gl, int width, int height, TextureFormat format,
                        const uint8_t* pixels);

} // namespace engine

// Textured, tinted quads collected for one draw: UI rectangles, sprites, glyphs and 3D text.
// Quads are kept in the order added; consecutive quads on the same texture share one draw call.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/types.h"

namespace engine {

// How the fragment shader reads the texture.
enum class QuadMode : uint8_t {
    Solid = 0,  // colour only
    Sprite = 1, // texture RGBA times colour
    Glyph = 2,  // texture red channel is coverage, times colour
};

struct QuadVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float mode;
};

struct QuadDraw {
    unsigned texture = 0;
    uint32_t first = 0, count = 0; // vertices
};

class QuadBatch {
public:
    void clear() {
        vertices_.clear();
        draws_.clear();
    }
    // Corners counter-clockwise from the bottom left; uv0 is the top left of the texture area
    // and uv1 the bottom right.
    void add(const Vec3 (&corners)[4], Vec2 uv0, Vec2 uv1, const Color& color, QuadMode mode,
             unsigned texture);
    // A screen rectangle, y up.
    void add_rect(Vec2 min, Vec2 max, const Color& color, QuadMode mode = QuadMode::Solid,
                  unsigned texture = 0, Vec2 uv0 = {0.0f, 0.0f}, Vec2 uv1 = {1.0f, 1.0f});

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    const std::vector<QuadDraw>& draws() const { return draws_; }
    bool empty() const { return vertices_.empty(); }
    // The colour of the first quad when it is a solid, opaque rectangle of one colour over all of
    // [0, width] x [0, height] in the batch's units: then nothing drawn before it shows.
    std::optional<Color> opening_cover(float width, float height) const;

private:
    std::vector<QuadVertex> vertices_;
    std::vector<QuadDraw> draws_;
};

} // namespace engine

#include "engine/render/quad_batch.h"

namespace engine {

void QuadBatch::add(const Vec3 (&c)[4], Vec2 uv0, Vec2 uv1, const Color& color, QuadMode mode,
                    unsigned texture) {
    if (mode == QuadMode::Solid)
        texture = 0; // a solid quad can join whatever draw came before it
    if (draws_.empty() ||
        (texture != 0 && draws_.back().texture != 0 && draws_.back().texture != texture)) {
        draws_.push_back(QuadDraw{texture, uint32_t(vertices_.size()), 0});
    } else if (draws_.back().texture == 0) {
        // The open draw so far holds untextured quads only, so it takes this quad's texture:
        // solid, glyph on 5, solid gives one draw of 18 vertices on 5.
        draws_.back().texture = texture;
    }
    const float m = float(mode);
    const Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        vertices_.push_back(QuadVertex{c[i], uv[i], color, m});
    draws_.back().count += 6;
}

void QuadBatch::add_rect(Vec2 min, Vec2 max, const Color& color, QuadMode mode, unsigned texture,
                         Vec2 uv0, Vec2 uv1) {
    const Vec3 corners[4] = {
        {min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
    add(corners, uv0, uv1, color, mode, texture);
}

std::optional<Color> QuadBatch::opening_cover(float width, float height) const {
    if (vertices_.size() < 6)
        return std::nullopt;
    const QuadVertex* v = vertices_.data();
    if (v[0].mode != float(QuadMode::Solid) || v[0].color.a < 1.0f)
        return std::nullopt;
    for (size_t i = 1; i < 6; ++i)
        if (v[i].color != v[0].color)
            return std::nullopt;
    // The corners as `add` lays them out: the first and third opposite, the second and the
    // sixth the other two, which makes it a rectangle along the axes.
    const Vec2 a(v[0].position), b(v[1].position), c(v[2].position), d(v[5].position);
    const bool rectangle = (b == Vec2(c.x, a.y) && d == Vec2(a.x, c.y)) ||
                           (b == Vec2(a.x, c.y) && d == Vec2(c.x, a.y));
    const Vec2 low = glm::min(a, c), high = glm::max(a, c);
    if (!rectangle || low.x > 0.0f || low.y > 0.0f || high.x < width || high.y < height)
        return std::nullopt;
    return v[0].color;
}

} // namespace engine

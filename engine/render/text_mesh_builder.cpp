// 3D text is laid out in em units around the object's origin, then carried into the world by
// the object's matrix. Texts are drawn in scene order without writing depth: enough for the few
// short texts a scene shows at once, which rarely overlap.
#include "engine/render/text_mesh_builder.h"

#include "engine/core/scene.h"
#include "engine/render/camera_view.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {

HAlign h_align(TextAlignment a) {
    switch (a) {
    case TextAlignment::Left:
        return HAlign::Left;
    case TextAlignment::Right:
        return HAlign::Right;
    case TextAlignment::Center:
        break;
    }
    return HAlign::Center;
}

// The anchor as fractions of the block: (0, 0) its top left, (1, 1) its bottom right.
Vec2 anchor_fraction(TextAnchor a) {
    int i = int(a);
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

} // namespace

void TextMeshBuilder::build(const Scene& scene, const CameraView&, QuadBatch& out) {
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components())
            if (const auto* t = dynamic_cast<const TextMesh*>(c.get()))
                if (t->enabled && !t->destroying() && !t->text.empty())
                    add(*t, out);
    }
}

void TextMeshBuilder::add(const TextMesh& mesh, QuadBatch& out) {
    TextStyle style;
    style.color = mesh.color;
    style.size = 1.0f; // em units; the object's matrix below scales them to the world
    style.bold = mesh.bold;
    parse_rich_text(mesh.text, style, chars_);
    TextBox box{{0.0f, 0.0f}, {0.0f, 0.0f}, h_align(mesh.alignment), VAlign::Top, false, 1.0f};
    Vec2 size = measure_text(font_, chars_, box, layout_);
    // Place the block so that its anchor point is at the origin; lines align inside it.
    Vec2 f = anchor_fraction(mesh.anchor);
    box.min = {-f.x * size.x, f.y * size.y - size.y};
    box.max = {box.min.x + size.x, f.y * size.y};
    glyphs_.clear();
    layout_text(font_, chars_, box, layout_, glyphs_);
    const float em = mesh.em_size();
    const Mat4 m = mesh.transform().world_matrix();
    auto world = [&](float x, float y) { return Vec3(m * Vec4(x * em, y * em, 0.0f, 1.0f)); };
    for (const GlyphQuad& g : glyphs_) {
        float lean = g.italic ? (g.max.y - g.min.y) * 0.2f : 0.0f;
        const Vec3 corners[4] = {world(g.min.x, g.min.y), world(g.max.x, g.min.y),
                                 world(g.max.x + lean, g.max.y), world(g.min.x + lean, g.max.y)};
        out.add(corners, g.uv0, g.uv1, g.color, QuadMode::Glyph, font_texture_);
    }
}

} // namespace engine

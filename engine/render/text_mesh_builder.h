// Turns a scene's TextMesh components into world-space glyph quads for one frame.
#pragma once

#include <vector>

#include "engine/render/quad_batch.h"
#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"

namespace engine {

class Scene;
class TextMesh;
struct CameraView;

class TextMeshBuilder {
public:
    TextMeshBuilder(const FontAtlas& font, unsigned font_texture)
        : font_(font), font_texture_(font_texture) {}
    void build(const Scene& scene, const CameraView& view, QuadBatch& out);

private:
    void add(const TextMesh& mesh, QuadBatch& out);
    // Held by reference, so the atlas must outlive the builder.
    const FontAtlas& font_;
    unsigned font_texture_;
    // These three are working storage that `add` refills for each text, keeping its capacity
    // between frames. They hold only the latest text, so one builder cannot serve two threads at
    // once.
    std::vector<StyledChar> chars_;
    std::vector<GlyphQuad> glyphs_;
    TextLayoutScratch layout_;
};

} // namespace engine

// The developer's overlay, toggled by F3 in the window: frame times over the last second,
// the renderer's draw calls and the scene's physics bodies, in a corner over the game's UI.
// It draws with its own few GL objects, made when it is first shown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/quad_batch.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"

namespace engine {
class AtlasTexture;
class FontAtlas;
class QuadRenderer;
class Scene;
} // namespace engine

namespace app {

struct OverlayFigures {
    double frame_ms_average = 0.0, frame_ms_worst = 0.0; // from one frame's start to the next
    double work_ms_average = 0.0;                        // of that, not waiting or sleeping
    size_t frames = 0;                                   // in the last second
    size_t draw_calls = 0;
    size_t bodies = 0, controllers = 0;
};

// The overlay's lines, e.g. "frame 16.7 ms avg, 18.0 worst (60/s)".
std::string overlay_text(const OverlayFigures& figures);

// Rigid bodies and character controllers live in the scene (active or not).
void count_bodies(const engine::Scene& scene, size_t& bodies, size_t& controllers);

class DebugOverlay {
public:
    DebugOverlay(engine::GlProcLoader loader, bool es, const engine::FontAtlas& font);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Over whatever is in the bound framebuffer, `width` x `height` pixels.
    void draw(const std::string& text, int width, int height);

private:
    engine::GlApi gl_;
    const engine::FontAtlas& font_;
    std::unique_ptr<engine::QuadRenderer> quads_;
    std::unique_ptr<engine::AtlasTexture> font_texture_;
    // Kept between frames, so drawing allocates nothing once warmed up.
    engine::QuadBatch batch_;
    std::vector<engine::StyledChar> chars_;
    std::vector<engine::GlyphQuad> glyphs_;
    engine::TextLayoutScratch layout_;
};

} // namespace app

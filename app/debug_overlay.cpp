// The overlay's text, the body count, and a dark panel with the text on it.
#include "app/debug_overlay.h"

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/quad_renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/text_atlas_texture.h"
#include "engine/text/font_atlas.h"

namespace app {

namespace {

// Turns the figures into a few lines of text and draws them on a panel in the top left corner.
// count_bodies supplies two of the figures and overlay_text formats them all; DebugOverlay::draw
// takes the finished text. A draw runs in a strict order: parse, lay out, sync the font texture,
// fill the batch, draw it. Coordinates are in pixels with y pointing up, so the top edge is at the
// window's height.
constexpr float kMargin = 8.0f;    // pixels from the window's top left, and around the text
constexpr float kTextSize = 18.0f; // pixels, whatever the window's size: it is for reading
constexpr float kPanelWidth = 360.0f;

} // namespace

// snprintf cuts the text at 255 characters rather than overrun the buffer.
std::string overlay_text(const OverlayFigures& f) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "frame %.1f ms avg, %.1f worst (%zu/s)\nwork %.1f ms avg\ndraw calls %zu\n"
                  "bodies %zu, controllers %zu",
                  f.frame_ms_average, f.frame_ms_worst, f.frames, f.work_ms_average, f.draw_calls,
                  f.bodies, f.controllers);
    return text;
}

// Starts both counts from zero, so the caller's old values do not matter. Components already being
// destroyed are left out.
void count_bodies(const engine::Scene& scene, size_t& bodies, size_t& controllers) {
    bodies = controllers = 0;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components()) {
            if (c->destroying())
                continue;
            if (dynamic_cast<const engine::Rigidbody*>(c.get()) != nullptr)
                ++bodies;
            else if (dynamic_cast<const engine::CharacterController*>(c.get()) != nullptr)
                ++controllers;
        }
}

// The GL functions must be loaded first, because the renderer and the texture are both built on
// gl_. If loading fails the constructor throws and no overlay exists.
DebugOverlay::DebugOverlay(engine::GlProcLoader loader, bool es, const engine::FontAtlas& font)
    : font_(font) {
    std::string error;
    if (!engine::load_gl_api(gl_, loader, error))
        throw engine::RenderError(error);
    quads_ = std::make_unique<engine::QuadRenderer>(gl_, es);
    font_texture_ = std::make_unique<engine::AtlasTexture>(gl_, font);
}

// Both objects go while gl_, which they were built with, is still alive.
DebugOverlay::~DebugOverlay() {
    font_texture_.reset();
    quads_.reset();
}

void DebugOverlay::draw(const std::string& text, int width, int height) {
    // A window of zero size would make the projection below divide by zero.
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    engine::TextStyle style;
    style.size = kTextSize;
    style.color = engine::Color(0.9f, 1.0f, 0.85f, 1.0f);
    engine::TextBox box{{kMargin * 2.0f, 0.0f},
                        {kMargin * 2.0f + kPanelWidth, h - kMargin * 2.0f},
                        engine::HAlign::Left,
                        engine::VAlign::Top,
                        false,
                        1.0f};
    engine::parse_rich_text(text, style, chars_);
    // Glyphs are rasterised as the layout asks for them; a grown atlas moves earlier ones.
    const uint64_t uvs = font_.uv_generation();
    glyphs_.clear();
    engine::Vec2 size = engine::layout_text(font_, chars_, box, layout_, glyphs_);
    // The quads made before the atlas grew hold old texture coordinates, so all of them are
    // dropped and laid out again.
    if (font_.uv_generation() != uvs) {
        glyphs_.clear();
        size = engine::layout_text(font_, chars_, box, layout_, glyphs_);
    }
    // Comes after the layout, which may have added glyphs that the texture does not have yet.
    font_texture_->sync();

    batch_.clear();
    // The panel goes in before the glyphs so that it lies behind them. With h = 720 and text 80
    // high, it spans y 616 to 712 around text from 624 to 704, a margin of 8 on each side.
    batch_.add_rect({kMargin, h - kMargin * 3.0f - size.y},
                    {kMargin * 3.0f + std::max(size.x, 1.0f), h - kMargin},
                    engine::Color(0.0f, 0.0f, 0.0f, 0.65f));
    for (const engine::GlyphQuad& g : glyphs_)
        batch_.add_rect(g.min, g.max, g.color, engine::QuadMode::Glyph, font_texture_->name(),
                        g.uv0, g.uv1);
    gl_.Viewport(0, 0, int(w), int(h));
    gl_.Disable(GL_DEPTH_TEST);
    engine::RenderStats own; // the overlay's calls are not the scene's
    quads_->draw(batch_, glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f), own);
}

} // namespace app

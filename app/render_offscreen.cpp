// Offscreen drawing for headless screenshots, made at the first one.
#include "app/render_offscreen.h"

#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/runtime/engine.h"

namespace app {

// Draws scenes to an image without a window, setting up GL only on the first draw. Every draw
// passes through a check that reuses the renderer, repeats a remembered failure or makes the one
// attempt at setup. After that check the context and renderer exist together or not at all.
OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {}

OffscreenRenderer::~OffscreenRenderer() {
    // GL objects go while their context is still there.
    if (context_)
        context_->make_current();
    renderer_.reset();
    context_.reset();
}

bool OffscreenRenderer::ready(engine::Engine& engine, std::string& error) {
    if (renderer_)
        return true;
    // A failed setup is not tried again; later calls get the stored reason, and the warning below
    // is not logged a second time.
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    context_ = engine::GlContext::create_offscreen(width_, height_, failure_);
    if (context_) {
        try {
            renderer_ = std::make_unique<engine::Renderer>(engine::GlContext::proc_loader(),
                                                           context_->is_es(), engine.assets_dir(),
                                                           engine.log());
            return true;
        } catch (const engine::RenderError& e) {
            failure_ = e.what();
            // A context without a renderer is of no use here, so it is dropped.
            context_.reset();
        }
    }
    error = failure_;
    engine.log().warning("screenshots are not drawn: " + failure_);
    return false;
}

bool OffscreenRenderer::draw(engine::Engine& engine, engine::RgbaImage& out, std::string& error,
                             int width, int height) {
    if (!ready(engine, error))
        return false;
    context_->make_current();
    try {
        // Width and height fall back separately: 800 x 0 on a 1280x720 renderer draws 800x720.
        renderer_->draw_to_image(engine.scene(), width > 0 ? width : width_,
                                 height > 0 ? height : height_, out);
    } catch (const engine::RenderError& e) {
        // This error is not stored in failure_, so the next draw tries again.
        error = e.what();
        return false;
    }
    return true;
}

} // namespace app

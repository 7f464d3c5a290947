// Drawing for headless runs: the GL context and renderer are made at the first screenshot, so a
// script that takes none never touches the GL driver, and one that cannot get a context still
// runs to the end.
#pragma once

#include <memory>
#include <string>

#include "engine/render/image_file.h"

namespace engine {
class Engine;
class GlContext;
class Renderer;
} // namespace engine

namespace app {

class OffscreenRenderer {
public:
    explicit OffscreenRenderer(int width = 1280, int height = 720);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the engine's current scene, at the given size or (0 x 0) the renderer's own; false
    // with the reason when nothing can be drawn.
    bool draw(engine::Engine& engine, engine::RgbaImage& out, std::string& error, int width = 0,
              int height = 0);

private:
    bool ready(engine::Engine& engine, std::string& error);
    int width_, height_;
    std::unique_ptr<engine::GlContext> context_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::string failure_; // why the context could not be made, once that is known
};

} // namespace app

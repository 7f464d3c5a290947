// Times whole frames drawn offscreen at 1280 x 720 and read back like a screenshot, on a scene the
// benchmark builds; prints what the renderer counted in the last frame beside the time. The first
// frames (shaders compiled, buffers made, glyphs rasterised) are drawn before the timing starts,
// as bench_render_scenes leaves out its first three.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"

namespace bench {

inline void draw_offscreen_frames(benchmark::State& state,
                                  const std::function<void(engine::Scene&)>& build) {
    std::string error;
    auto context = engine::GlContext::create_offscreen(1280, 720, error);
    if (!context) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::Engine engine;
    build(engine.scene());
    engine::Renderer renderer(engine::GlContext::proc_loader(), context->is_es(),
                              engine.assets_dir(), engine.log());
    engine::RgbaImage image;
    for (int i = 0; i < 3; ++i)
        renderer.draw_to_image(engine.scene(), 1280, 720, image);
    for (auto _ : state) {
        renderer.draw_to_image(engine.scene(), 1280, 720, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["boxes"] = double(renderer.stats().boxes);
    state.counters["models"] = double(renderer.stats().models);
    state.counters["draw_calls"] = double(renderer.stats().draw_calls);
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace bench

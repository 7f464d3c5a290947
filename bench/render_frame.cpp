// The cost of drawing one frame offscreen (Mesa's software renderer where there is no GPU): a
// camera, a light, the given number of voxel boxes and a screen of UI, read back like a
// screenshot. Prints the time per frame; asserts nothing.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/voxel_box.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace {

void build_scene(engine::Scene& scene, int boxes) {
    engine::Object* cam = scene.create_object("Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position({0, 25, -70});
    cam->transform().set_euler_angles({20, 0, 0});
    cam->add_component<engine::Camera>();
    scene.create_object("Sun")->add_component<engine::Light>();
    for (int i = 0; i < boxes; ++i) {
        engine::Object* o = scene.create_object("Box");
        o->transform().set_position({float(i % 50) - 25.0f, float(i / 250), float(i / 50 % 5)});
        o->add_component<engine::VoxelBox>()->color = {0.8f, 0.5f, 0.2f, 1.0f};
    }
    for (int i = 0; i < 20; ++i) {
        engine::Object* o = scene.create_object("Button");
        auto* image = o->add_component<engine::Image>();
        image->sprite = "button";
        image->anchor = {0.1f + 0.04f * float(i), 0.1f};
        auto* label = o->add_component<engine::Label>();
        label->text = "BUTON " + std::to_string(i);
        label->anchor = image->anchor;
    }
}

void BM_DrawFrame(benchmark::State& state) {
    std::string error;
    auto context = engine::GlContext::create_offscreen(1280, 720, error);
    if (!context) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::Engine engine;
    build_scene(engine.scene(), int(state.range(0)));
    engine::Renderer renderer(engine::GlContext::proc_loader(), context->is_es(),
                              engine.assets_dir(), engine.log());
    engine::RgbaImage image;
    for (auto _ : state) {
        renderer.draw_to_image(engine.scene(), 1280, 720, image);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["boxes"] = double(renderer.stats().boxes);
    state.counters["draw_calls"] = double(renderer.stats().draw_calls);
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFrame)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The cost of drawing one frame offscreen (Mesa's software renderer where there is no GPU): a
// camera, a light, the given number of voxel boxes and a screen of UI, read back like a
// screenshot. Prints the time per frame; asserts nothing.
#include <benchmark/benchmark.h>

#include "engine/render/camera.h"
#include "engine/render/voxel_box.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "offscreen_frames.h"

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
    const int count = int(state.range(0));
    bench::draw_offscreen_frames(state,
                                 [count](engine::Scene& scene) { build_scene(scene, count); });
}
BENCHMARK(BM_DrawFrame)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

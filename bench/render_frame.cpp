// The cost of drawing one frame offscreen (Mesa's software renderer where there is no GPU): a
// camera, a light, the given number of voxel boxes and a screen of UI, read back like a
// screenshot. Prints the time per frame; asserts nothing. At 2,000 boxes it is
// bench_render_scenes' "grid".
#include <benchmark/benchmark.h>

#include "box_grid_scene.h"
#include "offscreen_frames.h"

namespace {

void BM_DrawFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    bench::draw_offscreen_frames(
        state, [count](engine::Scene& scene) { bench::build_box_grid(scene, count); });
}
BENCHMARK(BM_DrawFrame)
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The cost of voxel models: reading and meshing every model the game ships (done once per model
// at its first draw), and drawing a frame offscreen with many copies of a character's parts
// (one instanced draw call per mesh). Prints the figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "box_grid_scene.h"
#include "engine/assets/vox_reader.h"
#include "engine/render/camera.h"
#include "engine/render/voxel_mesher.h"
#include "engine/render/voxel_model.h"
#include "engine/runtime/engine.h"
#include "offscreen_frames.h"

namespace {

void BM_MeshGameModels(benchmark::State& state) {
    const auto folder = engine::default_assets_dir() / "models";
    size_t models = 0, quads = 0;
    for (auto _ : state) {
        models = quads = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".vox")
                continue;
            const engine::VoxFile file = engine::read_vox_file(entry.path());
            for (const engine::VoxModel& m : file.models) {
                const engine::VoxelMesh mesh =
                    engine::mesh_voxels(engine::grid_from_vox(m), file.palette);
                quads += mesh.quad_count();
                ++models;
            }
        }
    }
    state.counters["models"] = double(models);
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_MeshGameModels)->Unit(benchmark::kMillisecond);

// A crowd of swordsmen: each is six parts (head, body, two arms as one mesh, ...).
void build_crowd(engine::Scene& scene, int characters) {
    bench::add_bench_camera_and_sun(scene);
    const struct {
        int index;
        engine::Vec3 at, center;
    } parts[] = {{0, {0, 1.4f, 0}, {0, 0.32f, 0}},       {1, {0, 0.65f, 0}, {0, 0.38f, 0}},
                 {2, {0.45f, 1.35f, 0}, {0, -0.24f, 0}}, {2, {-0.45f, 1.35f, 0}, {0, -0.24f, 0}},
                 {4, {0.18f, 0.65f, 0}, {0, -0.22f, 0}}, {4, {-0.18f, 0.65f, 0}, {0, -0.22f, 0}}};
    for (int i = 0; i < characters; ++i) {
        engine::Object* root = scene.create_object("Swordsman");
        root->transform().set_position({float(i % 40) - 20.0f, 0, float(i / 40) * 1.5f});
        for (const auto& p : parts) {
            engine::Object* o = scene.create_object("Part", &root->transform());
            o->transform().set_local_position(p.at);
            auto* m = o->add_component<engine::VoxelModel>();
            m->file = "swordsman.vox";
            m->index = p.index;
            m->scale = 0.04f;
            m->center = p.center;
        }
    }
}

void BM_DrawModelCrowd(benchmark::State& state) {
    const int count = int(state.range(0));
    bench::draw_offscreen_frames(state,
                                 [count](engine::Scene& scene) { build_crowd(scene, count); });
}
BENCHMARK(BM_DrawModelCrowd)
    ->Arg(0)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The cost of the arena's blood: bursts of 60 instance copies of a small template (Rigidbody,
// BoxCollider, VoxelBox) made, removed and flushed, in an empty scene and beside 3,000 live
// copies (the arena's steady state). Prints the time per burst and how much the live copies add:
// what a removal still pays per object in the scene.
//
//   bench_instantiate [google benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/template_store.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/engine.h"

namespace {

constexpr int kBurst = 60;

const char* kBloodCube = R"({
  "name": "BloodCube",
  "components": [
    {"class": "Rigidbody", "mass": 0.2},
    {"class": "BoxCollider", "size": [0.2, 0.2, 0.2]},
    {"class": "VoxelBox", "size": [0.2, 0.2, 0.2], "color": [0.8, 0.1, 0.1, 1]}
  ]
})";

// A folder of assets holding the one template, removed when the benchmark ends.
class TemplateFolder {
public:
    TemplateFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("vh-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path_ / "templates");
        std::ofstream(path_ / "templates" / "blood.json") << kBloodCube;
    }
    ~TemplateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One burst: 60 copies made and placed, all removed, the frame's flush.
void burst(engine::Scene& scene, const engine::Object& tmpl, std::vector<engine::Object*>& made) {
    made.clear();
    for (int i = 0; i < kBurst; ++i)
        made.push_back(scene.instantiate(tmpl, engine::Vec3(float(i) * 0.1f, 1.5f, 0.0f),
                                         engine::quat_identity()));
    for (engine::Object* o : made)
        scene.destroy(*o);
    scene.flush_destroyed();
}

// range(0): live copies beside the bursts.
void BM_BloodBurst(benchmark::State& state) {
    TemplateFolder folder;
    engine::EngineOptions options;
    options.assets_dir = folder.path();
    engine::Engine e(options);
    engine::Scene& scene = e.scene();
    engine::Object& tmpl = e.templates().get("blood");
    for (int64_t i = 0; i < state.range(0); ++i)
        scene.instantiate(tmpl, engine::Vec3(float(i % 100), 0.0f, float(i / 100)),
                          engine::quat_identity());
    // One step builds the live copies' bodies, as the arena's frames would have.
    scene.physics().step(e.fixed_step());
    std::vector<engine::Object*> made;
    burst(scene, tmpl, made); // first use of the scene's lists
    for (auto _ : state)
        burst(scene, tmpl, made);
    state.SetItemsProcessed(state.iterations() * kBurst);
}

BENCHMARK(BM_BloodBurst)->ArgName("live")->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Keeps each case's time per burst, to print the ratio of the crowded case to the empty one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the case.
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                times_[r.run_name.str()] = r.GetAdjustedCPUTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times_[r.run_name.str()] = r.GetAdjustedCPUTime();
        }
    }
    void print_ratio() const {
        auto empty = times_.find("BM_BloodBurst/live:0");
        auto crowded = times_.find("BM_BloodBurst/live:3000");
        if (empty == times_.end() || crowded == times_.end() || empty->second <= 0.0)
            return;
        std::printf("per copy: %.2f us alone, %.2f us beside 3000; crowded / empty = %.2f\n",
                    empty->second / kBurst, crowded->second / kBurst,
                    crowded->second / empty->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio();
    benchmark::Shutdown();
    return 0;
}

// The arena for the physics layer: 100 walking character controllers and some 3,000 small debris
// boxes, timed one engine frame at a time against a plain Bullet world with the same bodies in
// which every pair of boxes collides. At its busiest, 1,500 boxes rest from the start and the rest
// are thrown in bursts of 55 every frame, losing their collider halfway through their life; in the
// steady case a burst comes every 9 frames and lives 10 s, its collider gone after 5 s.
//
// Repetitions taken in random turns are steadier on a busy machine:
//   bench_physics_debris --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kCharacters = 100;
constexpr int kBurst = 55;
constexpr int kSettleFrames = 150; // the resting boxes fall asleep before timing

// How debris comes and goes. After `life` frames of warming up, the thrown boxes are at their
// steady number.
struct Rhythm {
    int resting = 0;       // boxes lying on the ground from the start
    int burst_every = 1;   // frames between bursts of kBurst boxes
    int life = 1;          // frames a thrown box lives...
    int collider_life = 1; // ...and keeps its collider
};
// At its busiest: half the boxes resting, a burst every frame.
constexpr Rhythm kBusiest{1500, 1, 27, 14};
// The arena's own rhythm with 3,000 boxes: a death every 9 frames, 10 s of life, the collider
// gone after 5 s.
constexpr Rhythm kSteady{0, 9, 500, 250};
constexpr int kDebrisLayer = 1;
constexpr float kArena = 30.0f; // half the ground's side

// A small deterministic generator, the same draws for both worlds.
class Draws {
public:
    float next(float lo, float hi) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        float unit = float(state_ >> 40) / float(1ULL << 24);
        return lo + (hi - lo) * unit;
    }

private:
    uint64_t state_ = 12345;
};

struct Spawn {
    engine::Vec3 position{0.0f};
    engine::Vec3 velocity{0.0f};
    float size = 0.3f;
};

engine::Vec3 resting_position(int i, float size) {
    int column = i % 39;
    int row = i / 39;
    return engine::Vec3(-19.5f + float(column), size * 0.5f + 0.001f, -19.5f + float(row));
}

float resting_size(int i) {
    return i % 3 == 0 ? 0.2f : 0.3f;
}

engine::Vec3 character_start(int k) {
    return engine::Vec3(-27.0f + 6.0f * float(k % 10), 0.05f, -27.0f + 6.0f * float(k / 10));
}

// Where character k walks this frame: a heading that changes every second.
engine::Vec3 walk_motion(int k, int frame) {
    float heading = float((k * 7919 + (frame / 50) * 104729) % 360) * 0.0174533f;
    return engine::Vec3(std::sin(heading), 0.0f, std::cos(heading)) * (3.0f * kStep) +
           engine::Vec3(0.0f, -0.1f, 0.0f);
}

Spawn burst_spawn(Draws& draws, const engine::Vec3& at) {
    Spawn s;
    s.position =
        at + engine::Vec3(draws.next(-0.4f, 0.4f), draws.next(1.0f, 1.8f), draws.next(-0.4f, 0.4f));
    s.velocity =
        engine::Vec3(draws.next(-3.0f, 3.0f), draws.next(2.0f, 5.0f), draws.next(-3.0f, 3.0f));
    s.size = draws.next(0.0f, 1.0f) < 0.4f ? 0.2f : 0.3f;
    return s;
}

// The arena run by the engine: ground, walls, characters walking, debris thrown and removed.
class EngineArena {
public:
    EngineArena(const Rhythm& rhythm, bool ignore_debris_pairs) : rhythm_(rhythm) {
        engine::EngineOptions options;
        options.default_delta = kStep;
        engine_ = std::make_unique<engine::Engine>(options);
        engine::Scene& scene = engine_->scene();
        if (ignore_debris_pairs)
            scene.physics().set_layers_collide(kDebrisLayer, kDebrisLayer, false);
        add_static("ground", engine::Vec3(0.0f, -0.5f, 0.0f),
                   engine::Vec3(2.0f * kArena, 1.0f, 2.0f * kArena));
        for (int side = 0; side < 4; ++side) {
            float s = side < 2 ? -1.0f : 1.0f;
            bool along_x = side % 2 == 0;
            engine::Vec3 p = along_x ? engine::Vec3(0.0f, 1.0f, s * kArena)
                                     : engine::Vec3(s * kArena, 1.0f, 0.0f);
            engine::Vec3 size = along_x ? engine::Vec3(2.0f * kArena, 2.0f, 1.0f)
                                        : engine::Vec3(1.0f, 2.0f, 2.0f * kArena);
            add_static("wall", p, size);
        }
        for (int k = 0; k < kCharacters; ++k) {
            engine::Object* o = scene.create_object("enemy");
            o->transform().set_position(character_start(k));
            characters_.push_back(o->add_component<engine::CharacterController>());
        }
        for (int i = 0; i < rhythm_.resting; ++i) {
            float size = resting_size(i);
            add_debris(resting_position(i, size), engine::Vec3(0.0f), size);
        }
        for (int f = 0; rhythm_.resting > 0 && f < kSettleFrames; ++f)
            engine_->frame();
        for (int f = 0; f < rhythm_.life; ++f)
            frame();
    }

    void frame() {
        auto start = Clock::now();
        for (int k = 0; k < kCharacters; ++k)
            characters_[size_t(k)]->move(walk_motion(k, frame_));
        std::chrono::duration<double, std::milli> moving = Clock::now() - start;
        last_moves_ms = moving.count();
        throw_burst();
        age_thrown();
        engine_->frame();
        ++frame_;
    }

private:
    struct Thrown {
        engine::Ref<engine::Object> object;
        int born = 0;
    };

    void add_static(const char* name, const engine::Vec3& p, const engine::Vec3& size) {
        engine::Object* o = engine_->scene().create_object(name);
        o->transform().set_position(p);
        o->add_component<engine::BoxCollider>()->size = size;
    }

    engine::Object* add_debris(const engine::Vec3& p, const engine::Vec3& v, float size) {
        engine::Object* o = engine_->scene().create_object("debris");
        o->transform().set_position(p);
        auto* box = o->add_component<engine::BoxCollider>();
        box->size = engine::Vec3(size);
        box->layer = kDebrisLayer;
        auto* body = o->add_component<engine::Rigidbody>();
        body->mass = 0.1f;
        body->set_velocity(v);
        body->set_angular_velocity(engine::Vec3(1.0f));
        return o;
    }

    void throw_burst() {
        if (frame_ % rhythm_.burst_every != 0)
            return;
        int k = (frame_ / rhythm_.burst_every) % kCharacters;
        engine::Vec3 at = characters_[size_t(k)]->transform().position();
        for (int i = 0; i < kBurst; ++i) {
            Spawn s = burst_spawn(draws_, at);
            thrown_.push_back(Thrown{
                engine::Ref<engine::Object>(add_debris(s.position, s.velocity, s.size)), frame_});
        }
    }

    void age_thrown() {
        engine::Scene& scene = engine_->scene();
        while (!thrown_.empty() && frame_ - thrown_.front().born >= rhythm_.life) {
            if (engine::Object* o = thrown_.front().object.get())
                scene.destroy(*o);
            thrown_.pop_front();
        }
        for (Thrown& t : thrown_) {
            if (frame_ - t.born != rhythm_.collider_life)
                continue;
            if (engine::Object* o = t.object.get())
                if (auto* box = o->get_component<engine::BoxCollider>())
                    scene.destroy(*box);
        }
    }

public:
    double last_moves_ms = 0.0; // the 100 controller moves of the last frame

private:
    Rhythm rhythm_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::CharacterController*> characters_;
    std::deque<Thrown> thrown_;
    Draws draws_;
    int frame_ = 0;
};

// The same bodies in a plain Bullet world: every pair of boxes collides; a box that lost its
// collider collides with nothing; characters are kinematic capsules moved along the same walk.
class BulletArena {
public:
    BulletArena(const Rhythm& rhythm, bool ignore_debris_pairs)
        : rhythm_(rhythm), dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          debris_mask_(ignore_debris_pairs ? ~kDebrisGroup : -1) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.setForceUpdateAllAabbs(false);
        add_static(btVector3(0, -0.5f, 0), btVector3(kArena, 0.5f, kArena));
        for (int side = 0; side < 4; ++side) {
            float s = side < 2 ? -1.0f : 1.0f;
            bool along_x = side % 2 == 0;
            btVector3 p = along_x ? btVector3(0, 1, s * kArena) : btVector3(s * kArena, 1, 0);
            btVector3 half = along_x ? btVector3(kArena, 1, 0.5f) : btVector3(0.5f, 1, kArena);
            add_static(p, half);
        }
        for (int k = 0; k < kCharacters; ++k)
            add_character(character_start(k));
        for (int i = 0; i < rhythm_.resting; ++i) {
            float size = resting_size(i);
            resting_.push_back(add_debris(resting_position(i, size), engine::Vec3(0.0f), size));
        }
        for (int f = 0; rhythm_.resting > 0 && f < kSettleFrames; ++f)
            world_.stepSimulation(kStep, 0);
        for (int f = 0; f < rhythm_.life; ++f)
            frame();
    }
    ~BulletArena() {
        for (auto& t : thrown_)
            remove(t.body);
        for (auto& b : resting_)
            remove(b);
        for (auto& o : fixed_)
            world_.removeCollisionObject(o.get());
    }

    void frame() {
        for (int k = 0; k < kCharacters; ++k)
            walk(k);
        if (frame_ % rhythm_.burst_every == 0) {
            engine::Vec3 at = feet_[size_t((frame_ / rhythm_.burst_every) % kCharacters)];
            for (int i = 0; i < kBurst; ++i) {
                Spawn s = burst_spawn(draws_, at);
                thrown_.push_back(Thrown{add_debris(s.position, s.velocity, s.size), frame_});
            }
        }
        while (!thrown_.empty() && frame_ - thrown_.front().born >= rhythm_.life) {
            remove(thrown_.front().body);
            thrown_.pop_front();
        }
        for (Thrown& t : thrown_)
            if (frame_ - t.born == rhythm_.collider_life)
                drop_collider(*t.body.body);
        world_.stepSimulation(kStep, 0);
        ++frame_;
    }

private:
    struct Body {
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btRigidBody> body;
    };
    struct Thrown {
        Body body;
        int born = 0;
    };

    void add_static(const btVector3& p, const btVector3& half) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes_.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
        o->setActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(o.get(), kWorldGroup, -1);
        fixed_.push_back(std::move(o));
    }

    void add_character(const engine::Vec3& feet) {
        feet_.push_back(feet);
        for (float grow : {0.0f, 0.04f}) {
            shapes_.push_back(std::make_unique<btCapsuleShape>(0.5f + grow, 1.0f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes_.back().get());
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 (grow > 0 ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o->setActivationState(DISABLE_DEACTIVATION);
            world_.addCollisionObject(o.get(), kWorldGroup, -1);
            capsules_.push_back(o.get());
            fixed_.push_back(std::move(o));
        }
        place(int(feet_.size()) - 1);
    }

    void walk(int k) {
        engine::Vec3 m = walk_motion(k, frame_);
        engine::Vec3& feet = feet_[size_t(k)];
        feet.x = std::clamp(feet.x + m.x, -kArena + 1.0f, kArena - 1.0f);
        feet.z = std::clamp(feet.z + m.z, -kArena + 1.0f, kArena - 1.0f);
        place(k);
    }

    void place(int k) {
        const engine::Vec3& f = feet_[size_t(k)];
        btTransform t(btQuaternion::getIdentity(), btVector3(f.x, f.y + 1.0f, f.z));
        for (int i = 0; i < 2; ++i)
            capsules_[size_t(2 * k + i)]->setWorldTransform(t);
    }

    Body add_debris(const engine::Vec3& p, const engine::Vec3& v, float size) {
        Body b;
        btVector3 half(size * 0.5f, size * 0.5f, size * 0.5f);
        b.shape = std::make_unique<btBoxShape>(half);
        b.shape->setMargin(std::min(0.04f, 0.2f * half.x()));
        btVector3 inertia(0, 0, 0);
        b.shape->calculateLocalInertia(0.1f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, b.shape.get(), inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        b.body->setCcdMotionThreshold(0.5f * size);
        b.body->setCcdSweptSphereRadius(0.4f * size);
        b.body->setLinearVelocity(btVector3(v.x, v.y, v.z));
        b.body->setAngularVelocity(btVector3(1, 1, 1));
        world_.addRigidBody(b.body.get(), kDebrisGroup, debris_mask_);
        return b;
    }

    void drop_collider(btRigidBody& body) {
        world_.removeRigidBody(&body);
        body.setCcdMotionThreshold(0.0f);
        world_.addRigidBody(&body, 0, 0);
    }

    void remove(Body& b) {
        if (b.body)
            world_.removeRigidBody(b.body.get());
    }

    Rhythm rhythm_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> fixed_;
    std::vector<btCollisionObject*> capsules_;
    std::vector<engine::Vec3> feet_;
    std::vector<Body> resting_;
    std::deque<Thrown> thrown_;
    Draws draws_;
    int frame_ = 0;
    // Groups set for every object: Bullet's defaults would put static objects in a group of
    // their own that static objects skip.
    static constexpr int kWorldGroup = 1;
    static constexpr int kDebrisGroup = 2;
    int debris_mask_ = -1;
};

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Times each frame of a freshly built arena; median and 99th percentile go out as counters.
// Times each frame of a freshly built arena; median and 99th percentile go out as counters, and
// for the engine also the median of the frame without its controller moves (the physics step and
// the frame around it, which is what the plain Bullet world's step stands against).
template <typename Arena> void time_frames(benchmark::State& state, Arena& arena) {
    std::vector<double> ms, moves, rest;
    for (auto _ : state) {
        auto start = Clock::now();
        arena.frame();
        std::chrono::duration<double, std::milli> took = Clock::now() - start;
        ms.push_back(took.count());
        if constexpr (requires { arena.last_moves_ms; }) {
            moves.push_back(arena.last_moves_ms);
            rest.push_back(took.count() - arena.last_moves_ms);
        }
        state.SetIterationTime(took.count() / 1000.0);
    }
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["p99_ms"] = quantile(ms, 0.99);
    if (!moves.empty()) {
        state.counters["moves_ms"] = quantile(moves, 0.5);
        state.counters["no_moves_ms"] = quantile(rest, 0.5);
    }
}

void BM_EngineDebrisIgnoringDebrisPairs(benchmark::State& state) {
    EngineArena arena(kBusiest, true);
    time_frames(state, arena);
}

void BM_EngineDebrisAllPairs(benchmark::State& state) {
    EngineArena arena(kBusiest, false);
    time_frames(state, arena);
}

void BM_BulletDebrisAllPairs(benchmark::State& state) {
    BulletArena arena(kBusiest, false);
    time_frames(state, arena);
}

// For reference: plain Bullet told to skip pairs of debris by group and mask.
void BM_BulletDebrisIgnoringDebrisPairs(benchmark::State& state) {
    BulletArena arena(kBusiest, true);
    time_frames(state, arena);
}

void BM_EngineSteadyIgnoringDebrisPairs(benchmark::State& state) {
    EngineArena arena(kSteady, true);
    time_frames(state, arena);
}

void BM_BulletSteadyAllPairs(benchmark::State& state) {
    BulletArena arena(kSteady, false);
    time_frames(state, arena);
}

BENCHMARK(BM_EngineDebrisIgnoringDebrisPairs)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDebrisAllPairs)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletDebrisAllPairs)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletDebrisIgnoringDebrisPairs)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSteadyIgnoringDebrisPairs)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletSteadyAllPairs)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The console report, keeping each case's medians (one per repetition) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            for (const char* counter : {"median_ms", "no_moves_ms"})
                if (auto it = r.counters.find(counter); it != r.counters.end())
                    medians[r.run_name.function_name + "/" + counter].push_back(it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median over repetitions of a case's median frame; 0 when it did not run.
    double median_of(const std::string& name) const {
        auto it = medians.find(name);
        return it == medians.end() ? 0.0 : quantile(it->second, 0.5);
    }
    std::map<std::string, std::vector<double>> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto find = [&](const std::string& name) { return reporter.median_of(name); };
    auto ratios = [&](const char* name, const char* against) {
        double bullet = find(std::string(against) + "/median_ms");
        double whole = find(std::string(name) + "/median_ms");
        double no_moves = find(std::string(name) + "/no_moves_ms");
        if (bullet <= 0.0 || whole <= 0.0)
            return;
        std::printf("%-36s median frame / plain Bullet step: %.2f", name, whole / bullet);
        if (no_moves > 0.0)
            std::printf("   without the controller moves: %.2f", no_moves / bullet);
        std::printf("\n");
    };
    for (const char* name : {"BM_EngineDebrisIgnoringDebrisPairs", "BM_EngineDebrisAllPairs",
                             "BM_BulletDebrisIgnoringDebrisPairs"})
        ratios(name, "BM_BulletDebrisAllPairs");
    ratios("BM_EngineSteadyIgnoringDebrisPairs", "BM_BulletSteadyAllPairs");
    benchmark::Shutdown();
    return 0;
}

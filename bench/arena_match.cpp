// A headless arena match at the enemy limit, played as a fast player would: one kill every 0.2 s
// for 30 s while the count is held near 100, so that the blood cubes and ragdolls of about 50
// deaths are alive at once. Prints the CPU time per engine frame (median, 99th percentile,
// worst), the live bodies and the peak memory, and, in the same run, two references: the step of
// a plain Bullet world holding the same bodies with every pair colliding, and the step of the
// arena's blood alone in a plain Bullet world tuned as the arena is (tuned_blood_world.h), stepped
// frame by frame beside the match with the same deaths, so that the machine's load falls on both.
//
//   bench_arena_match [seconds] [seed]
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "game/arena/demo_stage.h"
#include "game/arena/enemy_behaviour.h"
#include "game/game_classes.h"
#include "tuned_blood_world.h"

namespace {

constexpr int kArena = 7;
constexpr float kStep = 0.02f; // one physics step a frame: no frame is spared the physics
constexpr float kKillGap = 0.2f;
constexpr int kHeldCount = 95; // below the limit of 100, so the match goes on

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

struct Body {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 half;
    engine::Vec3 velocity;
    float mass;
};

// The live bodies of the scene, each as one box of its collider's size (a body whose collider
// has gone keeps the size it had in its template: a blood cube's 0.2).
std::vector<Body> live_bodies(engine::Scene& scene) {
    std::vector<Body> out;
    for (const auto& o : scene.objects()) {
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        auto* body = o->get_component<engine::Rigidbody>();
        if (body == nullptr)
            continue;
        engine::Vec3 size(0.2f);
        if (auto* box = o->get_component_in_children<engine::BoxCollider>())
            size = box->size;
        engine::Vec3 half =
            glm::max(glm::abs(size * o->transform().lossy_scale()) * 0.5f, engine::Vec3(0.02f));
        out.push_back(Body{o->transform().position(), o->transform().rotation(), half,
                           body->velocity(), body->mass});
    }
    return out;
}

// The blood cubes alive, with or without their collider.
size_t count_blood(engine::Scene& scene) {
    size_t n = 0;
    for (const auto& o : scene.objects())
        if (o && !o->destroying() && (o->name == "BloodCube" || o->name == "RedBloodCube"))
            ++n;
    return n;
}

int count_controllers(engine::Scene& scene) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o && !o->destroying() && o->active_in_hierarchy() &&
            o->get_component<engine::CharacterController>() != nullptr)
            ++n;
    return n;
}

// The same bodies in a default Bullet world where every pair may collide, over a static floor.
class PlainWorld {
public:
    explicit PlainWorld(const std::vector<Body>& bodies)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        floor_ = std::make_unique<btBoxShape>(btVector3(20.0f, 0.5f, 20.0f));
        floor_object_.setCollisionShape(floor_.get());
        floor_object_.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        world_.addCollisionObject(&floor_object_);
        for (const Body& b : bodies)
            add(b);
    }
    ~PlainWorld() {
        for (auto& body : bodies_)
            world_.removeRigidBody(body.get());
        world_.removeCollisionObject(&floor_object_);
    }
    void step() { world_.stepSimulation(kStep, 0); }

private:
    void add(const Body& b) {
        shapes_.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
        btVector3 inertia(0, 0, 0);
        shapes_.back()->calculateLocalInertia(b.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shapes_.back().get(),
                                                      inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                        btVector3(b.position.x, b.position.y, b.position.z));
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        bodies_.back()->setLinearVelocity(btVector3(b.velocity.x, b.velocity.y, b.velocity.z));
        world_.addRigidBody(bodies_.back().get());
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::unique_ptr<btBoxShape> floor_;
    btCollisionObject floor_object_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Kills one living enemy outright, as a strike of the player standing next to it would: the
// blood flies off from the strike as it does in play.
void kill_one(engine::Engine& e, engine::Object& striker) {
    std::vector<TarkelVoxel::EnemyBehaviour*> living;
    for (const auto& o : e.scene().objects())
        if (o && !o->destroying())
            if (auto* en = o->get_component<TarkelVoxel::EnemyBehaviour>())
                if (en->alive_enemy())
                    living.push_back(en);
    if (living.empty())
        return;
    auto* victim = living[size_t(e.random().range(0, int32_t(living.size())))];
    striker.transform().set_position(victim->transform().position() +
                                     engine::Vec3(1.2f, 0.0f, 0.0f));
    victim->Hurt(victim->HP + 1.0f, striker.transform());
}

} // namespace

int main(int argc, char** argv) {
    float seconds = argc > 1 ? std::strtof(argv[1], nullptr) : 30.0f;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    engine::EngineOptions options;
    options.default_delta = kStep;
    options.seed = seed;
    engine::Engine e(options);
    game::register_game_classes(e.classes());
    e.open_scene(kArena);
    auto* stage = e.scene().find_component<TarkelVoxel::DemoStage>();
    if (e.scene().missing() || stage == nullptr) {
        std::fprintf(stderr, "the arena (build index %d) did not load: %s\n", kArena,
                     e.scene_error().c_str());
        return 1;
    }
    e.frame();
    stage->GameStart();
    engine::Object* striker = e.scene().create_object("Striker");

    // Fill the arena up to the held count first (untimed), and let the enemies land.
    while (TarkelVoxel::DemoStage::CurrentEnemyNum < kHeldCount)
        stage->SpawnEnemy();
    for (int i = 0; i < 100; ++i)
        e.frame();

    std::vector<double> frame_ms;
    std::vector<double> blood_ms;
    size_t blood_peak = 0;
    bench::TunedBloodWorld blood(seed);
    size_t peak_bodies = 0;
    size_t arena_blood_peak = 0;
    std::vector<Body> at_peak;
    int kills = 0;
    float next_kill = e.time();
    float end = e.time() + seconds;
    while (e.time() < end) {
        if (!TarkelVoxel::DemoStage::Playing) {
            std::fprintf(stderr, "the match ended early\n");
            return 1;
        }
        bool kill = e.time() >= next_kill;
        // The cubes a kill throws are counted (untimed) so that the tuned world throws as many.
        int thrown = 0;
        double kill_ms = 0.0;
        if (kill) {
            size_t before = count_blood(e.scene());
            double kill_start = thread_cpu_ms();
            // The player's strikes happen inside the frame's updates; here just before it.
            kill_one(e, *striker);
            kill_ms = thread_cpu_ms() - kill_start;
            thrown = int(count_blood(e.scene()) - before);
            ++kills;
            next_kill += kKillGap;
        }
        double start = thread_cpu_ms();
        while (TarkelVoxel::DemoStage::CurrentEnemyNum < kHeldCount)
            stage->SpawnEnemy();
        e.frame();
        double blood_start = thread_cpu_ms();
        frame_ms.push_back(kill_ms + blood_start - start);
        if (kill)
            blood.death(thrown);
        blood.step(kStep);
        blood_ms.push_back(thread_cpu_ms() - blood_start);
        blood_peak = std::max(blood_peak, blood.live());
        if (e.frame_count() % 25 == 0) {
            std::vector<Body> now = live_bodies(e.scene());
            if (now.size() > peak_bodies) {
                peak_bodies = now.size();
                at_peak = std::move(now);
            }
            arena_blood_peak = std::max(arena_blood_peak, count_blood(e.scene()));
        }
    }
    double arena_peak_mb = peak_rss_mb();
    int controllers = count_controllers(e.scene());

    // The reference: the bodies of the busiest moment in a plain Bullet world, every pair live.
    std::vector<double> plain_ms;
    {
        PlainWorld plain(at_peak);
        for (int i = 0; i < 20; ++i)
            plain.step();
        for (int i = 0; i < 150; ++i) {
            double start = thread_cpu_ms();
            plain.step();
            plain_ms.push_back(thread_cpu_ms() - start);
        }
    }

    double median = percentile(frame_ms, 0.5);
    double p99 = percentile(frame_ms, 0.99);
    double worst = *std::max_element(frame_ms.begin(), frame_ms.end());
    double plain_median = percentile(plain_ms, 0.5);
    std::printf("arena match: %d kills in %.0f s of play, %zu frames of %.2f s\n", kills, seconds,
                frame_ms.size(), double(kStep));
    std::printf("live bodies at the busiest: %zu (%zu blood cubes), character controllers: %d\n",
                peak_bodies, arena_blood_peak, controllers);
    std::printf("arena frame CPU ms: median %.3f, p99 %.3f, worst %.3f\n", median, p99, worst);
    std::printf("plain Bullet step ms (same bodies, every pair colliding): median %.3f, p99 %.3f\n",
                plain_median, percentile(plain_ms, 0.99));
    std::printf("ratio arena frame / plain step: median %.2f, p99 %.2f\n", median / plain_median,
                p99 / plain_median);
    double blood_median = percentile(blood_ms, 0.5);
    double blood_p99 = percentile(blood_ms, 0.99);
    std::printf("tuned blood-only Bullet step ms (%zu cubes at most): median %.3f, p99 %.3f\n",
                blood_peak, blood_median, blood_p99);
    std::printf("peak memory: %.1f MB\n", arena_peak_mb);
    std::printf("{\"arena_vs_tuned_blood\": %.3f, \"p99\": %.3f}\n", median / blood_median,
                p99 / blood_p99);
    return 0;
}

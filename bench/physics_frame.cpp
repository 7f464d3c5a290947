// The cost of one engine frame of the playground with 2,000 loose cubes, resting and falling, next
// to stepping a Bullet world with the same bodies directly: what our physics layer (records,
// transform sync, write-back, contact tracking) and the frame around it add to Bullet itself.
//
//   bench_physics_frame [cubes] [frames] [resting|falling]
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayground = 9;
constexpr float kStep = 0.02f;
constexpr float kCube = 0.4f;
constexpr float kSpacing = 0.6f;
constexpr int kColumns = 50;

// Where cube i stands: a grid on the free ground south of the player, `lift` above resting.
engine::Vec3 cube_position(int i, float lift) {
    int column = i % kColumns;
    int row = (i / kColumns) % 40;
    int layer = i / (kColumns * 40);
    return engine::Vec3(-14.7f + float(column) * kSpacing,
                        kCube * 0.5f + lift + float(layer) * (kCube + 0.1f),
                        -2.0f - float(row) * kSpacing);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One timed case: `reset` builds it afresh (untimed), then `count` calls of `work` are timed.
struct Case {
    std::function<void()> reset;
    std::function<void()> work;
    std::vector<double> ms; // per call, one figure per round
};

constexpr int kRounds = 9;

// Rounds of the cases taken in turn, so that a busy machine slows them alike.
void time_rounds(int count, std::vector<Case*> cases) {
    for (int round = 0; round < kRounds; ++round) {
        for (Case* c : cases) {
            c->reset();
            auto start = Clock::now();
            for (int i = 0; i < count; ++i)
                c->work();
            std::chrono::duration<double, std::milli> took = Clock::now() - start;
            c->ms.push_back(took.count() / count);
        }
    }
}

// The playground scene with the cubes added, run by the engine.
class EngineScene {
public:
    EngineScene(int cubes, float lift) {
        engine::EngineOptions options;
        options.default_delta = kStep;
        engine_ = std::make_unique<engine::Engine>(options);
        game::register_game_classes(engine_->classes());
        engine_->open_scene(kPlayground);
        if (engine_->scene().missing()) {
            std::fprintf(stderr, "the playground (build index 9) did not load\n");
            std::exit(1);
        }
        engine::Scene& scene = engine_->scene();
        for (int i = 0; i < cubes; ++i) {
            engine::Object* o = scene.create_object("cube");
            o->transform().set_position(cube_position(i, lift));
            o->add_component<engine::BoxCollider>()->size = engine::Vec3(kCube);
            o->add_component<engine::Rigidbody>();
        }
    }
    void frame() { engine_->frame(); }
    engine::Scene& scene() { return engine_->scene(); }

private:
    std::unique_ptr<engine::Engine> engine_;
};

// The same bodies in a Bullet world of the same settings, stepped directly.
class RawWorld {
public:
    RawWorld(engine::Scene& like, int cubes, float lift)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.setForceUpdateAllAabbs(false);
        // The scene's static boxes and loose bodies as they stand after loading.
        for (const auto& o : like.objects()) {
            if (o->destroying())
                continue;
            auto* box = o->get_component<engine::BoxCollider>();
            bool cube = o->name == "cube";
            if (box != nullptr && !cube)
                add_box(*o, *box, o->get_component<engine::Rigidbody>());
            if (o->get_component<engine::CharacterController>() != nullptr)
                add_character(*o);
        }
        for (int i = 0; i < cubes; ++i) {
            engine::Vec3 p = cube_position(i, lift);
            add_body(btVector3(kCube, kCube, kCube) * 0.5f, btTransform::getIdentity(),
                     btVector3(p.x, p.y, p.z), 1.0f);
        }
    }
    ~RawWorld() {
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }
    void step() { world_.stepSimulation(kStep, 0); }

private:
    void add_box(const engine::Object& o, const engine::BoxCollider& c,
                 const engine::Rigidbody* body) {
        engine::Vec3 s = o.transform().lossy_scale();
        engine::Vec3 half = glm::abs(c.size * s) * 0.5f;
        engine::Vec3 p = o.transform().transform_point(c.center);
        engine::Quat q = o.transform().rotation();
        btTransform t(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        btVector3 h(half.x, half.y, half.z);
        if (body != nullptr) {
            add_body(h, t, t.getOrigin(), body->mass);
            return;
        }
        shapes_.push_back(std::make_unique<btBoxShape>(h));
        set_margin(*static_cast<btBoxShape*>(shapes_.back().get()), h);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes_.back().get());
        object->setWorldTransform(t);
        object->setActivationState(ISLAND_SLEEPING);
        world_.addCollisionObject(object.get());
        objects_.push_back(std::move(object));
    }
    void add_character(const engine::Object& o) {
        // A blocking capsule and a slightly larger sensor, as the engine keeps for a character.
        engine::Vec3 p = o.transform().position() + engine::Vec3(0.0f, 1.0f, 0.0f);
        for (float grow : {0.0f, 0.04f}) {
            shapes_.push_back(std::make_unique<btCapsuleShape>(0.5f + grow, 1.0f));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes_.back().get());
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                      (grow > 0 ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            object->setActivationState(DISABLE_DEACTIVATION);
            world_.addCollisionObject(object.get());
            objects_.push_back(std::move(object));
        }
    }
    void add_body(const btVector3& half, const btTransform& rotation, const btVector3& origin,
                  float mass) {
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        auto* shape = static_cast<btBoxShape*>(shapes_.back().get());
        set_margin(*shape, half);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btTransform t = rotation;
        t.setOrigin(origin);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = t;
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        float smallest = 2.0f * std::min(half.x(), std::min(half.y(), half.z()));
        body->setCcdMotionThreshold(0.5f * smallest);
        body->setCcdSweptSphereRadius(0.4f * smallest);
        world_.addRigidBody(body.get());
        objects_.push_back(std::move(body));
    }
    static void set_margin(btBoxShape& box, const btVector3& half) {
        box.setMargin(std::min(0.04f, 0.2f * std::min(half.x(), std::min(half.y(), half.z()))));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

struct Figures {
    double engine_ms = 0.0;
    double bullet_ms = 0.0;
    // Each round's engine frame over the Bullet step of the same round: the two were timed a
    // moment apart, so a load that comes and goes shifts them alike.
    double ratio = 0.0;
    double ratio_low = 0.0;
    double ratio_high = 0.0;
};

Figures figures_of(const Case& ours, const Case& bullet) {
    Figures f{median(ours.ms), median(bullet.ms)};
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.ms.size() && i < bullet.ms.size(); ++i)
        ratios.push_back(ours.ms[i] / bullet.ms[i]);
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) {
        f.ratio = median(ratios);
        // The middle half of the rounds' ratios.
        f.ratio_low = ratios[ratios.size() / 4];
        f.ratio_high = ratios[ratios.size() - 1 - ratios.size() / 4];
    }
    return f;
}

// Resting: the cubes start on the ground and are given time to fall asleep first.
// Falling: the cubes start high and are timed while in the air, from their second frame (the
// first builds their Bullet objects).
Figures measure(int cubes, int frames, bool resting) {
    float lift = resting ? 0.001f : 30.0f;
    int settle = resting ? 200 : 1;
    std::unique_ptr<EngineScene> scene;
    Case ours{[&] {
                  scene.reset();
                  scene = std::make_unique<EngineScene>(cubes, lift);
                  for (int i = 0; i < settle; ++i)
                      scene->frame();
              },
              [&] { scene->frame(); },
              {}};
    std::unique_ptr<RawWorld> raw;
    std::unique_ptr<EngineScene> like = std::make_unique<EngineScene>(0, lift);
    Case bullet{[&] {
                    raw.reset();
                    raw = std::make_unique<RawWorld>(like->scene(), cubes, lift);
                    for (int i = 0; i < settle; ++i)
                        raw->step();
                },
                [&] { raw->step(); },
                {}};
    // VH_BENCH_ONLY=engine or bullet times one side alone (for a profiler).
    const char* only = std::getenv("VH_BENCH_ONLY");
    std::string side = only != nullptr ? only : "";
    if (side == "engine")
        time_rounds(frames, {&ours});
    else if (side == "bullet")
        time_rounds(frames, {&bullet});
    else
        time_rounds(frames, {&ours, &bullet});
    if (!side.empty())
        return Figures{side == "engine" ? median(ours.ms) : 0.0,
                       side == "bullet" ? median(bullet.ms) : 0.0};
    return figures_of(ours, bullet);
}

void report(const char* name, const Figures& f) {
    std::printf("%-8s engine frame %8.3f ms (%7.1f frames/s)   Bullet step %8.3f ms (%7.1f steps/s)"
                "   ratio %.2f (rounds' median %.2f, middle half %.2f to %.2f)\n",
                name, f.engine_ms, 1000.0 / f.engine_ms, f.bullet_ms, 1000.0 / f.bullet_ms,
                f.engine_ms / f.bullet_ms, f.ratio, f.ratio_low, f.ratio_high);
}

} // namespace

int main(int argc, char** argv) {
    int cubes = argc > 1 ? std::atoi(argv[1]) : 2000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 50;
    std::printf(
        "playground + %d loose cubes, one 0.02 s physics step per frame, median of %d rounds\n",
        cubes, kRounds);
    std::string only = argc > 3 ? argv[3] : "";
    if (only != "falling")
        report("resting", measure(cubes, frames, true));
    if (only != "resting")
        report("falling", measure(cubes, frames, false));
    return 0;
}

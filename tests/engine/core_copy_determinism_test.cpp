// Template copies made in bursts, pushed, stripped of their collider and removed on timers: the
// same seed gives the same world.
#include <gtest/gtest.h>

#include "engine/assets/template_store.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/recorder.h"
#include "support/temp_dir.h"
#include "support/world_snapshot.h"

using namespace engine;

namespace {

// Sprays copies of a template that fall, lose their collider and go, from the shared generator.
// Gently: bodies fast enough for Bullet's swept contacts are beyond what this test is about.
class Sprayer : public Component {
public:
    Ref<Object> cube;
    static void describe(ClassInfo<Sprayer>& c) { c.field("cube", &Sprayer::cube); }
    void update() override {
        Random& r = engine().random();
        int n = r.range(0, 8);
        for (int i = 0; i < n; ++i) {
            Object* o =
                scene().instantiate(*cube, Vec3(r.range(-2.0f, 2.0f), 3.0f, r.range(-2.0f, 2.0f)),
                                    euler(0.0f, r.range(0.0f, 90.0f), 0.0f));
            o->transform().set_local_scale(Vec3(r.range(0.5f, 1.5f)));
            auto* body = o->get_component<Rigidbody>();
            body->add_explosion_force(20.0f, Vec3(0.0f, 2.5f, 0.0f), 3.0f);
            body->set_angular_velocity(Vec3(1.0f));
            scene().destroy(*o, r.range(0.2f, 1.0f));
            scene().destroy(*o->get_component<BoxCollider>(), r.range(0.1f, 0.5f));
        }
    }
};

std::string spray_world(uint64_t seed) {
    testing_support::TempDir dir;
    dir.write("templates/cube.json", R"({"name": "cube", "components": [
        {"class": "Rigidbody", "mass": 1}, {"class": "BoxCollider", "size": [1, 1, 1]}]})");
    EngineOptions o = testing_support::options_with_assets(dir.path());
    o.seed = seed;
    Engine e(o);
    e.classes().add<Sprayer>("Sprayer");
    Object* ground = e.scene().create_object("ground");
    ground->transform().set_position(Vec3(0.0f, -0.5f, 0.0f));
    ground->add_component<BoxCollider>()->size = Vec3(20.0f, 1.0f, 20.0f);
    e.scene().create_object("sprayer")->add_component<Sprayer>()->cube = &e.templates().get("cube");
    for (int f = 0; f < 120; ++f)
        e.frame();
    return testing_support::world_snapshot(e.scene());
}

} // namespace

TEST(CopyDeterminism, SprayedTemplateCopiesGiveTheSameWorldForTheSameSeed) {
    std::string first = spray_world(7);
    EXPECT_EQ(spray_world(7), first);
    EXPECT_NE(spray_world(8), first);
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 10) << "copies were alive at the end";
}

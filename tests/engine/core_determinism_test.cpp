// The same seeded scene run twice gives the same world.
#include <gtest/gtest.h>

#include "support/world_snapshot.h"

#include "support/recorder.h"

using namespace engine;

namespace {

// Wanders randomly, sometimes spawns a copy of itself and sometimes removes itself later.
class Wanderer : public Component {
public:
    // Copies get their parent's value plus one. Only generations below 3 spawn, so values run from
    // 0 for the starting objects to 3.
    int32_t generation = 0;
    static void describe(ClassInfo<Wanderer>& c) { c.field("generation", &Wanderer::generation); }
    void update() override {
        // Movement, spawning and removal all draw from this one engine generator, so adding,
        // dropping or reordering a draw shifts the results of the later ones.
        Random& r = engine().random();
        Vec2 step = r.inside_unit_circle();
        transform().translate(Vec3(step.x, r.range(-0.1f, 0.1f), step.y) * delta_time());
        transform().rotate(Vec3(0, r.range(-5.0f, 5.0f), 0));
        // The generation test comes first, so at generation 3 the spawn draw is skipped
        // altogether.
        if (generation < 3 && r.range(0, 100) < 3) {
            Object* child =
                scene().instantiate(object(), transform().position(), transform().rotation());
            child->get_component<Wanderer>()->generation = generation + 1;
        }
        // Generation 0 is never removed here, so the five starting objects last the whole run.
        if (generation > 0 && r.value() < 0.01f)
            scene().destroy(object(), r.range(0.0f, 0.5f));
    }
};

std::string run_world(uint64_t seed) {
    EngineOptions o;
    o.seed = seed;
    Engine e(o);
    e.classes().add<Wanderer>("Wanderer");
    for (int i = 0; i < 5; ++i)
        e.scene().create_object("w" + std::to_string(i))->add_component<Wanderer>();
    for (int f = 0; f < 300; ++f)
        e.frame();
    return testing_support::world_snapshot(e.scene());
}

} // namespace

TEST(Determinism, SameSeedSameWorldOtherSeedOtherWorld) {
    std::string first = run_world(42);
    EXPECT_EQ(first, run_world(42));
    EXPECT_NE(first, run_world(43));
    // Without this check, the equality above would also hold for a world in which nothing ever
    // spawned.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 5) << "the world grew copies";
}

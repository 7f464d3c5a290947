// The bursting chest, the breakable box and the spinning hammer: what a hammer contact makes and
// removes, the random draws in their order, and the hammer's removal one second after a contact.
#include <array>
#include <set>

#include "engine/assets/template_store.h"
#include "game/level_objects/cekic_dondur.h"
#include "game/level_objects/kutu.h"
#include "game/level_objects/sandik_patlat.h"
#include "level_objects_fixture.h"

using namespace level_objects_testing;

namespace {

// Each test builds its objects in code, then either hands a contact straight to on_collision_enter
// or lets the physics produce one over several frames. The chest tests compare the outcome with a
// copy of the engine's random generator, so the drawn values and the number of draws are both
// checked. Removal takes effect during a frame, which is why the tests look at the scene both
// before and after e.frame(). The box and hammer tests use the same contacts and clock to check
// who breaks a box and when a spinning hammer disappears.
const Vec3 kChestAt(10.0f, 1.0f, 5.0f);

// Sets up six spawn points, five treasure templates and a facing object, and chest() wires them
// into a new chest. Points and treasures are stored in numeric order, so a drawn number n belongs
// to index n - 1.
class ChestTest : public LevelObjectsTest {
protected:
    ChestTest() {
        for (int i = 0; i < 6; ++i) {
            // The points stand at x = -20, -13, -6, 1, 8 and 15, each with its own yaw, so
            // position and rotation both tell which one was drawn.
            Object* p = object("nokta" + std::to_string(i + 1), "",
                               Vec3(-20.0f + float(i) * 7.0f, 0.5f, -30.0f));
            p->transform().set_rotation(euler(0.0f, float(i) * 40.0f, 0.0f));
            points[size_t(i)] = p;
        }
        for (int i = 0; i < 5; ++i) {
            // Templates live in the store and not in the scene, so dropped() finds just the
            // copies, which carry the same tag.
            Object& t = e.templates().create("hazine" + std::to_string(i + 1));
            t.tag = "treasure";
            treasures[size_t(i)] = &t;
        }
        facing = object("rotationgenel");
        // This rotation differs from every spawn point's, so a treasure turned this way must have
        // taken it from here.
        facing->transform().set_rotation(euler(10.0f, 200.0f, 0.0f));
    }

    // A chest at kChestAt that copies itself to the spawn points, as the levels' chests do.
    game::sandik_patlat* chest() {
        Object* o = object("Sandik", "chest", kChestAt);
        o->add_component<BoxCollider>()->size = Vec3(1.0f);
        auto* c = o->add_component<game::sandik_patlat>();
        c->sandik1 = o;
        // Pointers to the fields let a loop fill them; their order must match the numbering, or
        // the drawn number would be checked against the wrong point.
        Ref<Object>* slots[] = {&c->nokta1, &c->nokta2, &c->nokta3,
                                &c->nokta4, &c->nokta5, &c->nokta6};
        for (size_t i = 0; i < 6; ++i)
            *slots[i] = points[i];
        Ref<Object>* kinds[] = {&c->hazine1, &c->hazine2, &c->hazine3, &c->hazine4, &c->hazine5};
        for (size_t i = 0; i < 5; ++i)
            *kinds[i] = treasures[i];
        c->rotationgenel = facing;
        c->sandikSesi = o->add_component<AudioSource>();
        return c;
    }

    std::vector<Object*> chests() { return scene().find_with_tag("chest"); }
    std::vector<Object*> dropped() { return scene().find_with_tag("treasure"); }

    std::array<Ref<Object>, 6> points;
    std::array<Ref<Object>, 5> treasures;
    Ref<Object> facing;
};

} // namespace

TEST_F(ChestTest, AHammerBurstsTheChestIntoOneChestAtADrawnPointAndThreeDrawnTreasures) {
    Object* thrown = object("Hammer", "cekic");
    std::set<int> points_seen;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        game::sandik_patlat* c = chest();
        // The Ref outlives the chest and reads null once it is gone.
        Ref<Object> old = &c->object();
        // This raw pointer belongs to the old chest, so it is read before the frame that removes
        // it.
        AudioSource* sound = c->sandikSesi.get();
        e.frame();
        // Seeding follows the frame, so nothing drawn during that frame can shift the sequence.
        e.random().seed_with(seed);
        // A copy, so drawing from it predicts the chest's numbers without advancing the engine's
        // generator.
        Random expected = e.random();
        // The upper bound is excluded: 1 to 6 for the point and 1 to 5 for each treasure.
        int point = expected.range(1, 7);
        // A braced list is evaluated from left to right, so these three draws keep the order of
        // the row of treasures.
        int kinds[3] = {expected.range(1, 6), expected.range(1, 6), expected.range(1, 6)};
        info.clear();
        c->on_collision_enter(contact_with(*thrown));

        std::vector<Object*> now = chests();
        // The old chest is still in the scene beside its copy, since it goes with the next frame.
        // The copy was created later and comes second.
        ASSERT_EQ(now.size(), 2u) << seed;
        Object* copy = now[1];
        EXPECT_EQ(c->klon.get(), copy);
        const Transform& at = points[size_t(point - 1)]->transform();
        EXPECT_EQ(copy->transform().position(), at.position()) << seed;
        EXPECT_TRUE(same_rotation(copy->transform().rotation(), at.rotation())) << seed;
        points_seen.insert(point);
        EXPECT_EQ(sound->plays(), 1);

        std::vector<Object*> row = dropped();
        ASSERT_EQ(row.size(), 3u) << seed;
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(row[k]->name, "hazine" + std::to_string(kinds[k])) << seed;
            // The row runs along x from the old chest: from x = 10 the treasures land at 11, 12
            // and 13, with y and z unchanged.
            EXPECT_EQ(row[k]->transform().position(), kChestAt + Vec3(float(k + 1), 0.0f, 0.0f));
            EXPECT_TRUE(
                same_rotation(row[k]->transform().rotation(), facing->transform().rotation()));
        }
        // Each of the three lines logs the chest's own position, not that of the treasure.
        EXPECT_EQ(info, std::vector<std::string>(3, "(10.00, 1.00, 5.00)")) << seed;
        // Equal next values mean both generators stand at the same place; one draw more or less
        // would set them apart.
        EXPECT_EQ(e.random().next_u32(), expected.next_u32()) << "four draws, no more";

        c->on_collision_enter(contact_with(*thrown)); // before it goes: nothing more
        EXPECT_EQ(chests().size(), 2u);
        e.frame();
        EXPECT_FALSE(alive(old));
        EXPECT_EQ(chests().size(), 1u);
        // Clears the scene for the next seed, whose counts expect just one old chest and three new
        // treasures.
        for (Object* o : dropped())
            scene().destroy_immediate(*o);
        scene().destroy_immediate(*chests()[0]);
    }
    // At least four of the six points must turn up over the sixteen seeds.
    EXPECT_GT(points_seen.size(), 3u) << "the spawn point is drawn";
}

TEST_F(ChestTest, TheNewChestBurstsAgainFromItsOwnPlace) {
    Object* thrown = object("Hammer", "cekic");
    chest();
    e.frame();
    chests()[0]->get_component<game::sandik_patlat>()->on_collision_enter(contact_with(*thrown));
    e.frame();
    ASSERT_EQ(chests().size(), 1u);
    Object* second = chests()[0];
    // Copied by value, because the second chest is gone by the time the position is compared.
    Vec3 from = second->transform().position();
    info.clear();
    second->get_component<game::sandik_patlat>()->on_collision_enter(contact_with(*thrown));
    e.frame();
    EXPECT_EQ(chests().size(), 1u);
    EXPECT_NE(chests()[0], second);
    std::vector<Object*> row = dropped();
    // Treasures of the first burst stay, so there are 3 + 3, and row[5] is the last of the second
    // burst, three units along x.
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[5]->transform().position(), from + Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(info.size(), 3u);
}

TEST_F(ChestTest, AnythingButTheHammerLeavesTheChestButStillTakesTheSpawnDraw) {
    game::sandik_patlat* c = chest();
    e.frame();
    // Near misses in case and trailing space must fail, and the object's name, "cekic", must not
    // stand in for its tag.
    for (const char* tag : {"cibilik", "Cekic", "cekic ", ""}) {
        Object* other = object("cekic", tag);
        Random expected = e.random();
        // The point is drawn before the tag is tested, so a rejected contact still uses up one
        // number. Moving that draw would change every later result from the same seed.
        expected.range(1, 7);
        c->on_collision_enter(contact_with(*other));
        e.frame();
        EXPECT_EQ(e.random().next_u32(), expected.next_u32()) << '"' << tag << '"';
        EXPECT_EQ(chests().size(), 1u) << '"' << tag << '"';
    }
    EXPECT_TRUE(dropped().empty());
    EXPECT_EQ(c->sandikSesi->plays(), 0);
    EXPECT_EQ(c->klon.get(), nullptr);
    EXPECT_TRUE(info.empty());
}

TEST_F(ChestTest, AThrownHammerFlyingIntoTheChestBurstsIt) {
    Ref<Object> old = &chest()->object();
    // The hammer reaches 0.2 along x and the chest 0.5, so 2.3 of the 3 units must be covered:
    // 0.23 s at speed 10.
    hammer(kChestAt - Vec3(3.0f, 0.0f, 0.0f), Vec3(10.0f, 0.0f, 0.0f));
    frames(30);
    EXPECT_FALSE(alive(old));
    ASSERT_EQ(chests().size(), 1u);
    // Every spawn point has z = -30 and the first chest stood at z = 5, so this holds whichever
    // point is drawn.
    EXPECT_EQ(chests()[0]->transform().position().z, -30.0f) << "at a spawn point";
    EXPECT_EQ(dropped().size(), 3u);
    EXPECT_EQ(info.size(), 3u);
}

TEST_F(LevelObjectsTest, OnlyTheHammerBreaksABox) {
    struct Case {
        const char* tag;
        bool breaks;
    };
    const Case cases[] = {{"cibilik", false}, {"Cekic", false}, {"", false}, {"cekic", true}};
    for (const Case& c : cases) {
        Ref<Object> box = object("Kutu");
        auto* k = box->add_component<game::kutu>();
        e.frame();
        k->on_collision_enter(contact_with(*object("other", c.tag)));
        e.frame();
        EXPECT_EQ(alive(box), !c.breaks) << '"' << c.tag << '"';
    }
    // Breaking a box awards nothing: no score entry is even created.
    EXPECT_FALSE(e.store().has("puan"));
}

TEST_F(LevelObjectsTest, APlayerBumpingIntoABoxLeavesItAndAThrownHammerBreaksIt) {
    ground();
    Ref<Object> box = object("Kutu", "", Vec3(3.0f, 0.5f, 0.0f));
    box->add_component<BoxCollider>()->size = Vec3(1.0f);
    box->add_component<game::kutu>();
    auto* walker = object("Boy", "cibilik")->add_component<CharacterController>();
    // Forty steps of 0.1 would carry the walker 4 units, past the box, whose near face is at x =
    // 2.5. The downward part keeps it on the ground.
    for (int i = 0; i < 40; ++i) {
        walker->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_LT(walker->transform().position().x, 2.5f) << "the box blocked the walk";
    EXPECT_TRUE(alive(box));
    // Coming from x = 6 toward negative x, the hammer meets the box before it could reach the
    // walker.
    hammer(Vec3(6.0f, 0.5f, 0.0f), Vec3(-10.0f, 0.0f, 0.0f)); // from beyond the box
    frames(30);
    EXPECT_FALSE(alive(box));
}

TEST_F(LevelObjectsTest, ASpinningHammerGoesOneSecondAfterItsFirstContact) {
    // Quarter-second frames make one second exactly four frames, so the times below can be checked
    // without drift.
    e.set_delta_time(0.25f);
    Ref<Object> spinner = object("Cekic");
    auto* spin = spinner->add_component<game::cekic_dondur>();
    Object* wall = object("wall");
    spin->on_collision_enter(contact_with(*wall)); // at 0 s
    frames(2);
    // A second contact must not postpone the removal, which stays due at 1 s and not at 1.5 s.
    spin->on_collision_enter(contact_with(*wall)); // at 0.5 s
    e.frame();
    EXPECT_FLOAT_EQ(e.time(), 0.75f);
    EXPECT_TRUE(alive(spinner));
    e.frame();
    EXPECT_FLOAT_EQ(e.time(), 1.0f);
    EXPECT_FALSE(alive(spinner));
    // Runs to 2 s, past the 1.5 s when the second call would have been due; it must not log a
    // warning or error.
    frames(4); // the call asked for at 0.5 s lapses with the hammer
    EXPECT_TRUE(problems.empty());
}

TEST_F(LevelObjectsTest, AnUntouchedSpinningHammerTurnsTenDegreesAFrameForever) {
    Ref<Object> spinner = object("Cekic");
    spinner->transform().set_rotation(euler(30.0f, 0.0f, 0.0f));
    spinner->add_component<game::cekic_dondur>();
    e.set_delta_time(0.5f); // the step is per frame, whatever the frame time
    e.frame();
    // The turn multiplies on the right, so it is about the hammer's own tilted axis; the opposite
    // order would swing the tilt around the world's.
    EXPECT_TRUE(same_rotation(spinner->transform().rotation(),
                              euler(30.0f, 0.0f, 0.0f) * euler(0.0f, 10.0f, 0.0f)));
    e.set_delta_time(0.02f);
    // With the frame before, these make nine frames, 9 x 10 = 90 degrees, although the frame time
    // has changed.
    frames(8);
    EXPECT_TRUE(same_rotation(spinner->transform().rotation(),
                              euler(30.0f, 0.0f, 0.0f) * euler(0.0f, 90.0f, 0.0f)));
    frames(500);
    EXPECT_TRUE(alive(spinner));
}

TEST_F(LevelObjectsTest, ASpinningHammerLandingOnTheGroundGoesASecondLater) {
    ground();
    // With a half height of 0.2 the box starts 0.01 above the ground, so it lands almost at once
    // and its removal falls shortly after 1 s, between the two checks.
    Ref<Object> spinner = object("Cekic", "cekic", Vec3(0.0f, 0.21f, 0.0f));
    spinner->add_component<BoxCollider>()->size = Vec3(0.4f);
    spinner->add_component<Rigidbody>();
    spinner->add_component<game::cekic_dondur>();
    while (e.time() < 0.9f)
        e.frame();
    EXPECT_TRUE(alive(spinner));
    while (e.time() < 1.1f)
        e.frame();
    EXPECT_FALSE(alive(spinner));
}

// Score pickups: the tag-testing pickups' amounts, label, store, log and removal; which tags
// count; counting by exact name; the collecting object's star sound; and real contacts of a
// controller-moved player with a solid star and a trigger star.
#include <limits>
#include <optional>

#include "game/level_objects/cibilik_sesler.h"
#include "game/level_objects/puan_yaz.h"
#include "game/level_objects/puan_yazi2.h"
#include "game/level_objects/puan_yazi3.h"
#include "game/level_objects/puan_yazi4.h"
#include "game/level_objects/puan_yazi5.h"
#include "game/level_objects/puanal.h"
#include "level_objects_fixture.h"

using namespace level_objects_testing;

// Gives pickups and counters contacts with objects whose tags and names differ, then reads the
// stored score, the label, the log and the scene. Two designs are covered: a pickup sits on the
// star, tests the other object's tag, adds its amount once and removes itself; a counter sits on
// the player, tests the other object's name and adds on every touch. Both keep the total under the
// same store key, "puan". A frame must run after a pickup is added so that it finds its label, and
// another after the contact so that its removal takes effect.
TEST_F(LevelObjectsTest, EachTagPickupAddsItsAmountShowsAndLogsTheTotalAndGoes) {
    struct Case {
        const char* cls;
        std::optional<int32_t> before; // none: no stored score
        int32_t after;
    };
    // The total is the stored score plus the class's amount: 5 + 30 = 35 for puan_yazi3, and -20 +
    // 10 = -10 for puanal. A missing score counts as 0, and at the largest int32 the sum stays
    // there instead of wrapping round.
    const Case cases[] = {
        {"puanal", {}, 10},
        {"puan_yazi2", {}, 20},
        {"puan_yazi3", 5, 35},
        {"puan_yazi4", 0, 40},
        {"puan_yazi5", 10, 60},
        {"puanal", -20, -10},
        {"puan_yazi5", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}};
    Label* label = score_label();
    Object* player = object("Boy", "cibilik");
    for (const Case& c : cases) {
        // The score outlives each star, so it is cleared to keep one case from adding to the next.
        e.store().delete_all();
        if (c.before)
            e.store().set_int("puan", *c.before);
        info.clear();
        Ref<Object> star = object("star");
        // The class is looked up by its registered name, so one loop covers all five. The cast is
        // unchecked and holds because each of them derives from TagPickup.
        auto* pickup = static_cast<game::TagPickup*>(star->add_component(*e.classes().find(c.cls)));
        e.frame(); // start: finds the label
        ASSERT_EQ(pickup->puanyazi.get(), label) << c.cls;
        pickup->on_collision_enter(contact_with(*player));
        EXPECT_EQ(score(), c.after) << c.cls;
        EXPECT_EQ(label->text, std::to_string(c.after)) << c.cls;
        // Exactly one line is logged, and it holds the new total, not the amount added.
        EXPECT_EQ(info, std::vector<std::string>{std::to_string(c.after)}) << c.cls;
        e.frame();
        EXPECT_FALSE(alive(star)) << c.cls;
    }
}

TEST_F(LevelObjectsTest, OnlyTheExactTagCibilikCountsAndTheNameDoesNot) {
    Label* label = score_label();
    // A marker text: it would be overwritten if a rejected touch still refreshed the label.
    label->text = "shown";
    Ref<Object> star = object("star");
    auto* pickup = star->add_component<game::puanal>();
    e.frame();
    // Covers another tag in use, a change of case, a trailing space, a longer tag, an empty one
    // and the star's own.
    const char* tags[] = {"cekic", "Cibilik", "cibilik ", "cibilik2", "", "yildiz"};
    for (const char* tag : tags) {
        Object* other = object("cibilik", tag); // the name is no tag
        // Both entry points are tried, since a pickup may be solid or a trigger and each must
        // apply the same tag test.
        pickup->on_collision_enter(contact_with(*other));
        pickup->on_trigger_enter(*other->add_component<BoxCollider>());
        e.frame();
        EXPECT_TRUE(alive(star)) << '"' << tag << '"';
    }
    // Even a stored zero would fail here: a rejected touch must not write to the store at all.
    EXPECT_FALSE(e.store().has("puan"));
    EXPECT_EQ(label->text, "shown");
    EXPECT_TRUE(info.empty());
}

TEST_F(LevelObjectsTest, APickupCountsOnceThoughTouchedAgainBeforeItGoes) {
    score_label();
    Object* player = object("Boy", "cibilik");
    auto* collider = player->add_component<BoxCollider>();
    Ref<Object> star = object("star");
    auto* pickup = star->add_component<game::puan_yazi2>();
    e.frame();
    // All three touches come before the next frame, while the star still exists. The pickup has to
    // remember that it was taken, or the score would be 60 instead of 20.
    pickup->on_trigger_enter(*collider); // trigger entry counts like a contact
    pickup->on_collision_enter(contact_with(*player));
    pickup->on_trigger_enter(*collider);
    EXPECT_EQ(score(), 20);
    EXPECT_EQ(info.size(), 1u);
    e.frame();
    EXPECT_FALSE(alive(star));
}

TEST_F(LevelObjectsTest, APickupWithoutAScoreLabelStillStoresLogsAndGoes) {
    Object* player = object("Boy", "cibilik");
    Ref<Object> star = object("star");
    auto* pickup = star->add_component<game::puan_yazi3>();
    e.frame();
    // No label was in the scene when the pickup started, so it holds null and must skip the text
    // while still doing the rest.
    EXPECT_EQ(pickup->puanyazi.get(), nullptr);
    pickup->on_collision_enter(contact_with(*player));
    e.frame();
    EXPECT_EQ(score(), 30);
    EXPECT_EQ(info, std::vector<std::string>{"30"});
    EXPECT_FALSE(alive(star));
    // A missing label is a normal case and logs no warning or error.
    EXPECT_TRUE(problems.empty());
}

TEST_F(LevelObjectsTest, CountingByNameTakesOnlyTheFiveExactNamesAndCountsEveryTouch) {
    struct Case {
        const char* name;
        int32_t adds;
    };
    // The match is on the whole name, so the "(Clone)" ending, a trailing space or a capital
    // letter adds nothing, and neither does hazine1.
    const Case cases[] = {{"yildiz", 10},  {"hazine2", 20}, {"hazine3", 30},       {"hazine4", 40},
                          {"hazine5", 50}, {"hazine1", 0},  {"hazine2(Clone)", 0}, {"hazine2 ", 0},
                          {"Hazine2", 0},  {"hazine", 0},   {"Yildiz", 0},         {"", 0}};
    auto* label = score_label();
    Ref<Object> collector = object("Boy", "cibilik");
    auto* counter = collector->add_component<game::puan_yaz>();
    // The label is assigned directly here, where the pickups find theirs at start.
    counter->puanyazi = label;
    e.frame();
    int32_t expected = 0;
    for (const Case& c : cases) {
        info.clear();
        Object* other = object(c.name, "cibilik"); // the tag plays no part
        counter->on_collision_enter(contact_with(*other));
        e.frame();
        // A running total, because the store is not cleared between cases: 10, 30, 60, 100, then
        // 150, which the remaining names leave as it is.
        expected += c.adds;
        EXPECT_EQ(score(), expected) << c.name;
        if (c.adds != 0) {
            EXPECT_EQ(label->text, std::to_string(expected)) << c.name;
            EXPECT_EQ(info, std::vector<std::string>{std::to_string(expected)}) << c.name;
        } else {
            // A name that does not count must not log the unchanged total either.
            EXPECT_TRUE(info.empty()) << c.name;
        }
        EXPECT_TRUE(alive(collector));
        EXPECT_NE(scene().find(c.name), nullptr) << "nothing is removed";
    }
    Object* treasure = object("hazine5");
    // The contact and the trigger entry each add 50, taking 150 to 250; unlike a pickup, the
    // counter does not remember what it has touched.
    counter->on_collision_enter(contact_with(*treasure));
    counter->on_trigger_enter(*treasure->add_component<SphereCollider>());
    EXPECT_EQ(score(), expected + 100) << "the same object counts on each touch";
}

TEST_F(LevelObjectsTest, TheCollectingObjectPlaysTheStarSoundOnlyForTheTagYildiz) {
    Object* player = object("Boy", "cibilik");
    auto* sound = player->add_component<AudioSource>();
    auto* sounds = player->add_component<game::cibilik_sesler>();
    sounds->yildizSesi = sound;
    e.frame();
    // The first object has the right name but the wrong tag, the second the right word in the
    // wrong case; neither may play the sound.
    sounds->on_collision_enter(contact_with(*object("yildiz", "Untagged")));
    sounds->on_collision_enter(contact_with(*object("star", "Yildiz")));
    EXPECT_EQ(sound->plays(), 0);
    Object* star = object("star", "yildiz");
    sounds->on_collision_enter(contact_with(*star));
    sounds->on_trigger_enter(*star->add_component<SphereCollider>());
    // One play for the contact and one for the trigger entry. The sound component keeps no score,
    // as the next line confirms.
    EXPECT_EQ(sound->plays(), 2);
    EXPECT_FALSE(e.store().has("puan"));
}

// The collecting player is a character controller on the object tagged "cibilik"; it walks into
// a solid star and a trigger star standing in its way.
TEST_F(LevelObjectsTest, APlayerWalkingIntoSolidAndTriggerStarsCollectsBoth) {
    ground();
    Label* label = score_label();
    Object* player = object("Boy", "cibilik");
    auto* controller = player->add_component<CharacterController>();
    auto* sound = player->add_component<AudioSource>();
    // The sound sits on the player and the scoring on the stars, so one touch has to reach both
    // objects: the star counts it and the player plays the sound.
    player->add_component<game::cibilik_sesler>()->yildizSesi = sound;
    Ref<Object> solid = object("yildiz", "yildiz", Vec3(2.0f, 1.0f, 0.0f));
    solid->add_component<SphereCollider>()->radius = 0.4f;
    solid->add_component<game::puanal>();
    Ref<Object> trigger = object("yildiz", "yildiz", Vec3(6.0f, 1.0f, 0.0f));
    auto* zone = trigger->add_component<SphereCollider>();
    zone->radius = 0.4f;
    zone->is_trigger = true;
    trigger->add_component<game::puan_yazi5>();
    // A hundred steps of 0.1 offer 10 units of travel, enough to pass the second star at x = 6
    // even if the solid one holds the walker up for some frames.
    for (int i = 0; i < 100; ++i) {
        controller->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_FALSE(alive(solid));
    EXPECT_FALSE(alive(trigger));
    EXPECT_GT(player->transform().position().x, 7.0f) << "neither star stops the walk for good";
    EXPECT_EQ(score(), 60);
    EXPECT_EQ(label->text, "60");
    // The totals appear in walking order: 10 from the solid star, then 10 + 50 = 60 from the
    // trigger.
    EXPECT_EQ(info, (std::vector<std::string>{"10", "60"}));
    // One play per star, so walking through the trigger over several frames does not repeat the
    // sound.
    EXPECT_EQ(sound->plays(), 2);
}

// The shell components that need no network: level icons, chest room, level exits, settings.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/game_classes.h"
#include "game/shell/ayardegis.h"
#include "game/shell/bolum.h"
#include "game/shell/bolum_gec.h"
#include "game/shell/bolumac.h"

using namespace engine;

namespace {

// Drives the shell components by hand: a test builds a small scene in code, calls a component's
// handler directly, runs a frame and reads the result from the icons, the label, the settings
// store or the scene's build index. The build index reads -1 as long as no numbered scene has been
// loaded, which is how a test shows that nothing was loaded. Scene loads are checked after a
// frame, while stored scores are checked straight after the call. Level select tests go through a
// helper that returns copies of the icon states, because its engine is gone by then.
struct Painted {
    std::vector<std::string> sprites;
    std::vector<bool> enabled;
};

// Starts a level select with the stored current level `v` (absent when nullopt).
Painted paint(std::optional<int32_t> v) {
    Engine e;
    game::register_game_classes(e.classes());
    // The level has to be stored before the first frame, when the icons get painted. With nullopt
    // the key stays absent, a separate case from a stored 0.
    if (v)
        e.store().set_int("mevcut_bolum", *v);
    std::array<Object*, 5> icons{};
    for (int i = 0; i < 5; ++i) {
        icons[i] = e.scene().create_object("icon" + std::to_string(i + 1));
        icons[i]->add_component<Image>()->sprite = "as-drawn";
        // Buttons start as on, off, on, off, on, so a repaint shows in both directions: with level
        // 2 the second button turns on and the third turns off, and with no repaint the pattern
        // survives.
        icons[i]->add_component<Button>()->interactable = i % 2 == 0;
    }
    auto* b = e.scene().create_object("select")->add_component<game::bolumac>();
    b->kapali_ikon = "locked";
    b->acik_ikon = "open";
    b->aktif_ikon = "current";
    b->bolum_ikon1 = icons[0];
    b->bolum_ikon2 = icons[1];
    b->bolum_ikon3 = icons[2];
    b->bolum_ikon4 = icons[3];
    b->bolum_ikon5 = icons[4];
    e.frame();
    e.store().set_int("mevcut_bolum", 5);
    e.frame(); // painted once, at start: a later change shows nothing
    Painted p;
    for (Object* o : icons) {
        p.sprites.push_back(o->get_component<Image>()->sprite);
        p.enabled.push_back(o->get_component<Button>()->interactable);
    }
    return p;
}

class Shell : public ::testing::Test {
protected:
    Shell() { game::register_game_classes(e.classes()); }
    // The collider is what the tests hand to on_trigger_enter, so every object made here can act
    // as the one entering.
    Object* tagged(const std::string& name, const std::string& tag) {
        Object* o = e.scene().create_object(name);
        o->tag = tag;
        o->add_component<BoxCollider>();
        return o;
    }
    Engine e;
};

} // namespace

TEST(LevelSelect, PaintsLockedOpenAndCurrentFromTheStoredLevel) {
    Painted two = paint(2);
    EXPECT_EQ(two.sprites,
              (std::vector<std::string>{"open", "current", "locked", "locked", "locked"}));
    EXPECT_EQ(two.enabled, (std::vector<bool>{true, true, false, false, false}));
    Painted five = paint(5);
    EXPECT_EQ(five.sprites, (std::vector<std::string>{"open", "open", "open", "open", "current"}));
    EXPECT_EQ(five.enabled, (std::vector<bool>(5, true)));
}

TEST(LevelSelect, AnyOtherLevelLeavesTheIconsAsTheSceneHasThem) {
    for (std::optional<int32_t> v : {std::optional<int32_t>(0), std::optional<int32_t>(6),
                                     std::optional<int32_t>(-3), std::optional<int32_t>()}) {
        Painted p = paint(v);
        EXPECT_EQ(p.sprites, std::vector<std::string>(5, "as-drawn"));
        EXPECT_EQ(p.enabled, (std::vector<bool>{true, false, true, false, true}));
    }
}

TEST_F(Shell, ChestRoomCountsDownMovesTheDoorOnceAndCountsBelowZero) {
    // The room is given no pointer to this label or to the door; the test supplies them through
    // the object name and the tag.
    Object* label = e.scene().create_object("sandikyazi");
    label->add_component<Label>();
    Object* door = tagged("kapi", "kapi");
    door->transform().set_position(Vec3(1, 2, 3));
    auto* room = e.scene().create_object("room")->add_component<game::bolum>();
    e.frame();
    EXPECT_EQ(label->get_component<Label>()->text, "5");
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        Object* chest = tagged("chest", "sandik");
        // Watches the chest's lifetime: it tests false once the object is gone, where the raw
        // pointer could not be checked.
        Ref<Object> chest_ref(chest);
        // The door already moved at the fifth chest, so it is put elsewhere first; a second move
        // would bring it back and show up.
        if (i == 5)
            door->transform().set_position(Vec3(9, 9, 9));
        room->on_trigger_enter(*chest->get_component<BoxCollider>());
        e.frame();
        EXPECT_FALSE(chest_ref) << "a taken chest is removed";
        shown.push_back(label->get_component<Label>()->text);
        // The fifth chest takes the count from 1 to 0, and that is the step that moves the door.
        if (i == 4) {
            Vec3 p = door->transform().position();
            EXPECT_EQ(p, Vec3(-18.46f, 1.98f, -1.7f));
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0", "-1"}));
    EXPECT_EQ(door->transform().position(), Vec3(9, 9, 9)) << "the sixth chest moves nothing";
    EXPECT_EQ(e.scene().build_index(), -1);
}

TEST_F(Shell, ChestRoomDoorLoadsLevelOneWhateverTheCount) {
    // No label and no chests exist here, so the door has to work with the count still at its
    // start.
    e.scene().create_object("room")->add_component<game::bolum>();
    Object* door = tagged("door", "kapi");
    Object* other = tagged("wall", "Kapi");
    e.frame();
    auto* room = e.scene().find_component<game::bolum>();
    room->on_trigger_enter(*other->get_component<BoxCollider>());
    e.frame();
    EXPECT_EQ(e.scene().build_index(), -1) << "tags are case-sensitive";
    room->on_trigger_enter(*door->get_component<BoxCollider>());
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 1);
}

TEST_F(Shell, LevelExitLoadsOnlyForTheBodyNamedBoy) {
    auto* exit = e.scene().create_object("exit")->add_component<game::bolum_gec>();
    exit->bolumno = 4;
    // Near misses in case, trailing space, clone suffix and emptiness: the name must match "Boy"
    // exactly.
    for (const char* name : {"boy", "Boy ", "Boy(Clone)", "BOY", ""}) {
        Object* o = e.scene().create_object(name);
        Collision c;
        c.object = o;
        exit->on_collision_enter(c);
        e.frame();
        EXPECT_EQ(e.scene().build_index(), -1) << '"' << name << '"';
        exit = e.scene().find_component<game::bolum_gec>();
    }
    Collision c;
    c.object = e.scene().create_object("Boy");
    exit->on_collision_enter(c);
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 4);
}

TEST_F(Shell, SettingsScreenStoresOnlyValidTypedScoresAndClearsEverything) {
    auto* field = e.scene().create_object("input")->add_component<InputField>();
    auto* screen = e.scene().create_object("settings")->add_component<game::ayardegis>();
    screen->yazi = field;
    struct Case {
        const char* typed;
        // With nullopt the key must remain absent after the call.
        std::optional<int32_t> stored;
    };
    // 2147483648 is one above the largest int32_t, so it is rejected, not wrapped; surrounding
    // spaces and a plus sign are accepted.
    const Case cases[] = {{"1500", 1500},          {" -42 ", -42},
                          {"12abc", std::nullopt}, {"2147483648", std::nullopt},
                          {"", std::nullopt},      {"+0", 0}};
    for (const Case& c : cases) {
        // Without this, the -42 stored by the second case would still be there when "12abc" is
        // checked for storing nothing.
        e.store().delete_all();
        field->text = c.typed;
        screen->puan();
        // The fallback 77 matches none of the cases, so a missing key cannot pass for a stored 0.
        if (c.stored)
            EXPECT_EQ(e.store().get_int("puan", 77), *c.stored) << c.typed;
        else
            EXPECT_FALSE(e.store().has("puan")) << c.typed;
    }
    // Together with the score left by the "+0" case, the store now holds three keys of two kinds,
    // and all must go.
    e.store().set_text("oyuncu", "ali");
    e.store().set_int("mevcut_bolum", 3);
    screen->temzle();
    EXPECT_TRUE(e.store().values().empty());
    EXPECT_EQ(field->text, "+0") << "clearing changes nothing on screen";
    e.frame();
    EXPECT_EQ(e.scene().build_index(), -1) << "and loads no scene";
    screen->geri();
    e.frame();
    EXPECT_EQ(e.scene().build_index(), 0);
}

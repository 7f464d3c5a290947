// An arena built in code: the stage with its ground, light, labels, bar and panel, player and
// enemy templates made in the scene, a tilted main camera under a shaker under a rig. The
// class-wide stage state is reset around each test.
#pragma once

#include "engine/input/input.h"
#include "engine/render/text_mesh.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/arena/camera_behaviour.h"
#include "game/arena/demo_stage.h"
#include "tests/game/characters_fixture.h"

namespace characters_testing {

// Assembles a scene in code in which a DemoStage can run, and keeps plain pointers to its parts so
// that a test can read labels, fill and camera after stepping frames. build_stage makes the
// ground, light, templates and camera chain first, then creates the widgets and the stage in one
// batch and wires them field by field. Those pointers stay null until build_stage has run. press
// drives a key through one frame, and enemies_alive and named count what is active in the scene
// afterwards.
class ArenaTest : public CharacterTest {
protected:
    ArenaTest() { reset_stage(); }
    ~ArenaTest() override { reset_stage(); }

    // Playing and CurrentEnemyNum are static and outlive the fixture, so the constructor clears
    // what an earlier test left and the destructor clears what this one leaves.
    static void reset_stage() {
        DemoStage::Playing = false;
        DemoStage::CurrentEnemyNum = 0;
    }

    template <typename W> W* widget(const std::string& name, Transform* parent = nullptr) {
        Object* o = scene().create_object(name, parent);
        return o->add_component<W>();
    }

    // Templates made in the engine's template store, where nothing runs.
    Object* player_template(const std::string& name) {
        Object& root = e.templates().create(name);
        return &character_in<PlayerBehaviour>(e.templates().scene(), &root)->object();
    }

    Object* enemy_template(const std::string& name) {
        Object& root = e.templates().create(name);
        // enemies_alive searches by this tag, so without it spawned enemies would not be counted.
        root.tag = "Enemy";
        return &character_in<EnemyBehaviour>(e.templates().scene(), &root,
                                             hero_setting(CharacterType::_2L))
                    ->object();
    }

    // `enemies` templates of enemies, three players; the stage wakes last, with every field set.
    template <typename S = DemoStage> S* build_stage(int enemies = 3, int32_t dead_end = 100) {
        Object* g = ground(40.0f);
        g->transform().set_local_scale(Vec3(40.0f, 1.0f, 40.0f));
        // A unit collider under a scale of 40, 1, 40 spans 40 by 1 by 40 in the world; a larger
        // size left here would be multiplied by that scale.
        g->get_component<BoxCollider>()->size = Vec3(1.0f);
        Object* light_object = scene().create_object("Light");
        light = light_object->add_component<Light>();
        light->color = Color(1.0f, 0.9f, 0.8f, 1.0f);
        std::vector<Ref<Object>> players{player_template("Swordsman"), player_template("Axeman"),
                                         player_template("Hammerman")};
        // With the default of 3 the templates are named Enemy0, Enemy1 and Enemy2; 0 leaves the
        // list empty.
        std::vector<Ref<Object>> enemy_templates;
        for (int i = 0; i < enemies; ++i)
            enemy_templates.push_back(enemy_template("Enemy" + std::to_string(i)));
        rig = scene().create_object("Rig");
        shaker = scene().create_object("Shaker", &rig->transform());
        camera = main_camera(Vec3(0, 20, -20), Vec3(45, 0, 0));
        // The camera hangs under two parents, so motion of the rig and of the shaker add up
        // instead of overwriting each other.
        camera->transform().set_parent(&shaker->transform());
        cam = camera->get_component<Camera>();
        rig->add_component<CameraBehaviour>();

        // The stage component is added before its fields are assigned, so the batch holds back
        // waking until end_batch; without it the stage could wake with null labels and no
        // templates.
        scene().begin_batch();
        kills = widget<Label>("KillNum");
        best = widget<Label>("HighScore");
        Object* bar = scene().create_object("Bar");
        fill = widget<Image>("Fill", &bar->transform());
        bar_text = widget<Label>("BarText", &bar->transform());
        combo = widget<Label>("Combo", &bar->transform());
        panel = scene().create_object("GameOver");
        panel->add_component<Image>();
        message = widget<Label>("Message", &panel->transform());
        message->text = "Press Return";
        Object* so = scene().create_object("Stage");
        S* made = so->add_component<S>();
        // The member keeps the base pointer while the return value keeps the type S, so a test
        // with a derived stage needs no cast.
        stage = made;
        stage->MainLight = light;
        stage->MainGround = g;
        stage->KillNum = kills;
        stage->HighScore = best;
        stage->HPBarIMG = fill;
        stage->HPBarTXT = bar_text;
        stage->GameOverUI = panel;
        stage->GameOverMSG = message;
        stage->MainBar = bar;
        stage->_1 = combo;
        stage->DeadEnd = dead_end;
        stage->Enemys = enemy_templates;
        stage->Players = players;
        scene().end_batch();
        return made;
    }

    void press(Key key) {
        e.input().queue_key(key, true);
        e.frame();
        // The release is only queued, so it arrives with the next frame the test runs; the key
        // counts as down for the frame above.
        e.input().queue_key(key, false);
    }

    // Active enemies (templates are inactive and do not count).
    size_t enemies_alive() { return scene().find_with_tag("Enemy").size(); }
    size_t named(const std::string& name) {
        size_t n = 0;
        // Empty slots, objects being destroyed and inactive objects are skipped, and the name must
        // match exactly.
        for (const auto& o : scene().objects())
            if (o && !o->destroying() && o->name == name && o->active_in_hierarchy())
                ++n;
        return n;
    }

    DemoStage* stage = nullptr;
    Light* light = nullptr;
    Label *kills = nullptr, *best = nullptr, *bar_text = nullptr, *combo = nullptr,
          *message = nullptr;
    Image* fill = nullptr;
    Object *panel = nullptr, *rig = nullptr, *shaker = nullptr, *camera = nullptr;
    Camera* cam = nullptr;
};

} // namespace characters_testing

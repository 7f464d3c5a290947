// Level exits met through real contacts: the object that carries the touching collider must be
// named "Boy", whichever object carries the body.
#include "game/shell/bolum_gec.h"
#include "level_objects_fixture.h"

using namespace level_objects_testing;

namespace {

struct Shape {
    const char* body;     // carries the Rigidbody
    const char* collider; // carries the collider: the body itself or its child
    bool loads;
};

} // namespace

TEST_F(LevelObjectsTest, AFallingBodyLeavesByTheExitOnlyWhenItsColliderSitsOnBoy) {
    const Shape shapes[] = {{"Player", "Boy", true}, {"Boy", "Mesh", false}, {"Boy", "Boy", true}};
    for (const Shape& s : shapes) {
        Engine fresh;
        game::register_game_classes(fresh.classes());
        fresh.log().set_sink([](LogLevel, std::string_view) {});
        Scene& where = fresh.scene();
        Object* exit = where.create_object("exit");
        exit->add_component<BoxCollider>()->size = Vec3(4.0f, 1.0f, 4.0f);
        exit->add_component<game::bolum_gec>()->bolumno = 3;
        Object* body = where.create_object(s.body);
        body->transform().set_position(Vec3(0.0f, 2.0f, 0.0f));
        Object* holder = body;
        if (std::string(s.collider) != s.body)
            holder = where.create_object(s.collider, &body->transform());
        holder->add_component<BoxCollider>()->size = Vec3(1.0f);
        body->add_component<Rigidbody>();
        for (int i = 0; i < 60 && fresh.scene().build_index() != 3; ++i)
            fresh.frame();
        EXPECT_EQ(fresh.scene().build_index() == 3, s.loads) << s.body << '/' << s.collider;
    }
}

TEST_F(LevelObjectsTest, ThePlayersControllerOnBoyWalkingIntoTheExitLoadsItsScene) {
    ground();
    Object* exit = object("exit", "", Vec3(3.0f, 1.0f, 0.0f));
    exit->add_component<BoxCollider>()->size = Vec3(1.0f, 2.0f, 4.0f);
    exit->add_component<game::bolum_gec>()->bolumno = 2;
    auto* walker = object("Boy", "cibilik")->add_component<CharacterController>();
    // Stops with the load: the scene and the walker go at the end of that frame.
    for (int i = 0; i < 40 && e.scene().build_index() != 2; ++i) {
        walker->move(Vec3(0.1f, -0.1f, 0.0f));
        e.frame();
    }
    EXPECT_EQ(e.scene().build_index(), 2);
}

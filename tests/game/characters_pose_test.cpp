// The character pose: organ nodes turned from the animation parameters (stride, attack swings,
// dash lean, air tuck) on top of their rest rotations, and never anything gameplay reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/template_store.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/characters/character_pose.h"
#include "game/game_classes.h"
#include "tests/game/characters_fixture.h"

using namespace engine;
using TarkelVoxel::CharacterPose;

namespace {

// Degrees in (-180, 180].
float signed_deg(float d) {
    return d > 180.0f ? d - 360.0f : d;
}

// The turn of a node away from its rest, in degrees, whatever its axis.
float turn_from(const Quat& rest, const Object& node) {
    Quat d = glm::inverse(rest) * node.transform().local_rotation();
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(d.w))));
}

// The node's turn from its rest about its own x axis (a positive one swings a limb forward).
float pitch_from(const Quat& rest, const Object& node) {
    return signed_deg(to_euler(glm::inverse(rest) * node.transform().local_rotation()).x);
}

const char* const kFloats[] = {"Speed",        "RunWalkID",    "AttackID",    "MovementID",
                               "AttackSpeed1", "AttackSpeed2", "AttackRandom"};
const char* const kBools[] = {"OnGround", "Attack1", "Attack2", "Dash"};

// A hero body laid out as the playground's, with an animator the tests set by hand and no
// character, so nothing but the test writes the parameters.
struct Body {
    Object* root = nullptr;
    Object *head = nullptr, *body = nullptr, *arm_l = nullptr, *arm_r = nullptr, *hand_l = nullptr,
           *hand_r = nullptr, *leg_l = nullptr, *leg_r = nullptr, *foot_l = nullptr,
           *foot_r = nullptr;
    Animator* anim = nullptr;
    CharacterPose* pose = nullptr;
    // LegL starts turned, so coming back to rest means coming back to that turn.
    Quat leg_l_rest = euler(0.0f, 0.0f, 6.0f);

    std::vector<std::pair<Object*, Quat>> rests() const {
        return {{head, quat_identity()},  {body, quat_identity()},   {arm_l, quat_identity()},
                {arm_r, quat_identity()}, {hand_l, quat_identity()}, {hand_r, quat_identity()},
                {leg_l, leg_l_rest},      {leg_r, quat_identity()},  {foot_l, quat_identity()},
                {foot_r, quat_identity()}};
    }
};

Object* node(Scene& scene, const char* name, Object* parent, const Vec3& at) {
    Object* o = scene.create_object(name, &parent->transform());
    o->transform().set_local_position(at);
    return o;
}

Body build_body(Scene& scene) {
    Body b;
    b.root = scene.create_object("Hero");
    b.anim = b.root->add_component<Animator>();
    for (const char* name : kFloats)
        b.anim->declare_float(name);
    for (const char* name : kBools)
        b.anim->declare_bool(name);
    b.anim->set_bool("OnGround", true);
    b.anim->set_float("AttackSpeed1", 3.0f);
    b.anim->set_float("AttackSpeed2", 2.4f);
    b.body = node(scene, "Body", b.root, {0, 0.65f, 0});
    b.head = node(scene, "Head", b.body, {0, 0.75f, 0});
    b.arm_l = node(scene, "ArmL", b.body, {0.45f, 0.7f, 0});
    b.arm_r = node(scene, "ArmR", b.body, {-0.45f, 0.7f, 0});
    b.hand_l = node(scene, "HandL", b.arm_l, {0, -0.5f, 0});
    b.hand_r = node(scene, "HandR", b.arm_r, {0, -0.5f, 0});
    b.leg_l = node(scene, "LegL", b.root, {0.18f, 0.65f, 0});
    b.leg_r = node(scene, "LegR", b.root, {-0.18f, 0.65f, 0});
    b.foot_l = node(scene, "FootL", b.leg_l, {0, -0.45f, 0});
    b.foot_r = node(scene, "FootR", b.leg_r, {0, -0.45f, 0});
    b.leg_l->transform().set_local_rotation(b.leg_l_rest);
    b.pose = b.root->add_component<CharacterPose>();
    auto& o = b.pose->organ;
    o.Head = b.head;
    o.Body = b.body;
    o.ArmL = b.arm_l;
    o.ArmR = b.arm_r;
    o.HandL = b.hand_l;
    o.HandR = b.hand_r;
    o.LegL = b.leg_l;
    o.LegR = b.leg_r;
    o.FootL = b.foot_l;
    o.FootR = b.foot_r;
    return b;
}

class PoseTest : public ::testing::Test {
protected:
    PoseTest() { game::register_game_classes(e.classes()); }

    Body body() { return build_body(e.scene()); }

    void expect_at_rest(const Body& b, const char* when) {
        for (auto [n, rest] : b.rests())
            EXPECT_EQ(n->transform().local_rotation(), rest) << n->name << " " << when;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }

    Engine e;
};

} // namespace

TEST_F(PoseTest, LegsAndArmsSwingInOppositionWhileRunningAndComeBackToRest) {
    Body b = body();
    frames(2);
    expect_at_rest(b, "standing");
    b.anim->set_float("Speed", 1.0f);
    float widest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        e.frame();
        float left = pitch_from(b.leg_l_rest, *b.leg_l);
        float right = pitch_from(quat_identity(), *b.leg_r);
        float arm = pitch_from(quat_identity(), *b.arm_l);
        EXPECT_NEAR(left, -right, 1e-3f) << "frame " << i;
        EXPECT_LE(left * arm, 0.0f) << "the left arm goes back as the left leg comes forward";
        widest = std::max(widest, std::abs(left));
    }
    EXPECT_GT(widest, 30.0f);

    // Stopping eases back: no frame jumps far, and the rest pose comes back exactly.
    b.anim->set_float("Speed", 0.0f);
    float prev = pitch_from(b.leg_l_rest, *b.leg_l);
    for (int i = 0; i < 50; ++i) {
        e.frame();
        float now = pitch_from(b.leg_l_rest, *b.leg_l);
        EXPECT_LT(std::abs(now - prev), 12.0f) << "frame " << i;
        EXPECT_LE(std::abs(now), std::abs(prev) + 1e-4f) << "settling, not swinging on";
        prev = now;
    }
    expect_at_rest(b, "after stopping");
}

TEST_F(PoseTest, TheStrideWidensWithSpeedUpToARun) {
    // Speed as a fraction of the running speed; a dash's 4 is not a wider stride, a nonsense
    // value is standing.
    const float speeds[] = {0.0f, 0.2f, 0.5f, 1.0f, 4.0f, -1.0f, NAN};
    for (float speed : speeds) {
        Body b = body();
        b.anim->set_float("Speed", speed);
        float widest = 0.0f;
        for (int i = 0; i < 100; ++i) {
            e.frame();
            widest = std::max(widest, std::abs(pitch_from(quat_identity(), *b.leg_r)));
        }
        float full = b.pose->stride.legSwing;
        float expected = std::isnan(speed) ? 0.0f : full * std::clamp(speed, 0.0f, 1.0f);
        EXPECT_NEAR(widest, expected, 0.02f * full) << "Speed " << speed;
    }
}

TEST(PoseFrameStep, TheSameTimeGivesTheSamePoseAtAnyFrameStep) {
    // Half a second of running and a quarter of stopping, then the same again at another step.
    auto run = [](float dt) {
        Engine e;
        game::register_game_classes(e.classes());
        e.set_delta_time(dt);
        Body b = build_body(e.scene());
        b.anim->set_float("Speed", 1.0f);
        for (int i = 0; i < int(std::lround(0.5f / dt)); ++i)
            e.frame();
        b.anim->set_float("Speed", 0.0f);
        for (int i = 0; i < int(std::lround(0.25f / dt)); ++i)
            e.frame();
        return std::pair{pitch_from(b.leg_l_rest, *b.leg_l), pitch_from(quat_identity(), *b.arm_r)};
    };
    auto [leg_fine, arm_fine] = run(0.01f);
    auto [leg_coarse, arm_coarse] = run(0.05f);
    EXPECT_GT(std::abs(leg_fine), 0.5f) << "still settling, so the comparison means something";
    EXPECT_NEAR(leg_fine, leg_coarse, 0.05f);
    EXPECT_NEAR(arm_fine, arm_coarse, 0.05f);
}

TEST_F(PoseTest, EachWeaponClassAndVariantSwingsItsArms) {
    // Without a character there is no weapon hand, so swings lead with the right arm.
    struct Case {
        float movement, variant;
        bool left, right; // the arms that swing
    };
    const Case cases[] = {
        {1, 0, false, true}, {1, 1, true, false}, // bare hands: a punch with each
        {2, 0, false, true}, {2, 1, false, true}, // one weapon: overhead, side swing
        {3, 0, false, true}, {3, 1, true, false}, // one in each hand: they take turns
        {4, 0, true, true},  {4, 1, true, true},  // two-handed: both arms
        {0, 0, false, true},                      // no class yet: as bare hands
    };
    for (const Case& c : cases) {
        Body b = body();
        b.anim->set_float("MovementID", c.movement);
        b.anim->set_float("AttackRandom", c.variant);
        e.frame();
        b.anim->set_bool("Attack1", true);
        float widest_l = 0.0f, widest_r = 0.0f, body_turn = 0.0f;
        for (int i = 0; i < 16; ++i) { // the 1/3 s window at 0.02 s a frame
            e.frame();
            widest_l = std::max(widest_l, turn_from(quat_identity(), *b.arm_l));
            widest_r = std::max(widest_r, turn_from(quat_identity(), *b.arm_r));
            body_turn = std::max(body_turn, turn_from(quat_identity(), *b.body));
        }
        std::string what = "class " + std::to_string(int(c.movement)) + " variant " +
                           std::to_string(int(c.variant));
        EXPECT_EQ(widest_l > 45.0f, c.left) << what << ": " << widest_l;
        EXPECT_EQ(widest_r > 45.0f, c.right) << what << ": " << widest_r;
        EXPECT_LT(std::min(widest_l, widest_r), c.left && c.right ? 180.0f : 1e-3f) << what;
        EXPECT_GT(body_turn, 5.0f) << what << ": the body goes with the swing";
        // The window's end clears the flag, as the character's delayed BreakAttack does.
        b.anim->set_bool("Attack1", false);
        frames(50);
        expect_at_rest(b, what.c_str());
    }
}

TEST_F(PoseTest, TheTwoVariantsOfOneWeaponAreDifferentSwings) {
    auto swing = [&](float variant) {
        Body b = body();
        b.anim->set_float("MovementID", 2);
        b.anim->set_float("AttackRandom", variant);
        b.anim->set_bool("Attack2", true);
        std::vector<Quat> path;
        for (int i = 0; i < 20; ++i) { // 1/2.4 s
            e.frame();
            path.push_back(b.arm_r->transform().local_rotation());
        }
        return path;
    };
    std::vector<Quat> overhead = swing(0), side = swing(1);
    float apart = 0.0f;
    for (size_t i = 0; i < overhead.size(); ++i)
        apart = std::max(apart, glm::degrees(glm::angle(glm::inverse(overhead[i]) * side[i])));
    EXPECT_GT(apart, 60.0f);
}

TEST_F(PoseTest, ASwingEndsAtRestAndAFlagStillUpAWindowLaterIsTheNextSwing) {
    Body b = body();
    b.anim->set_float("MovementID", 2);
    e.frame();
    b.anim->set_bool("Attack1", true); // "AttackSpeed1" 3: a window of 1/3 s
    std::vector<float> turn;
    for (int i = 0; i < 34; ++i) {
        e.frame();
        turn.push_back(turn_from(quat_identity(), *b.arm_r));
    }
    // Frames 0 to 16 are the first window (it ends at 0.333 s), 17 to 33 the second.
    EXPECT_LT(turn[0], 1e-3f) << "the swing starts from rest";
    EXPECT_LT(turn[16], 8.0f) << "and is nearly back by the window's last frame";
    EXPECT_LT(turn[17], 1e-3f) << "the next one starts from rest";
    for (int i : {4, 8, 12})
        EXPECT_NEAR(turn[17 + i], turn[i], 1e-3f) << "frame " << i << " of each swing";
    EXPECT_GT(*std::max_element(turn.begin(), turn.end()), 90.0f);
}

TEST_F(PoseTest, ASwingBrokenOffFadesBackInsteadOfSnapping) {
    Body b = body();
    b.anim->set_float("MovementID", 2);
    b.anim->set_bool("Attack1", true);
    frames(7);
    float mid = turn_from(quat_identity(), *b.arm_r);
    ASSERT_GT(mid, 60.0f);
    b.anim->set_bool("Attack1", false); // a jump, a dash or a new direction ends it early
    e.frame();
    float next = turn_from(quat_identity(), *b.arm_r);
    EXPECT_GT(next, 0.5f * mid);
    EXPECT_LT(next, mid);
    frames(50);
    expect_at_rest(b, "after the fade");
}

TEST_F(PoseTest, ADashLeansTheBodyForwardAndSweepsTheArmsBackWithoutRunning) {
    Body b = body();
    b.anim->set_bool("Dash", true);
    b.anim->set_float("Speed", 4.0f); // a dash's speed is four runs
    frames(40);
    // The character faces -z: leaning forward tips the body's up axis that way, and arms swept
    // back point their hands (down their -y) toward +z.
    EXPECT_LT(b.body->transform().up().z, -std::sin(glm::radians(20.0f)));
    EXPECT_GT((b.arm_l->transform().rotation() * Vec3(0, -1, 0)).z, 0.5f);
    EXPECT_GT((b.arm_r->transform().rotation() * Vec3(0, -1, 0)).z, 0.5f);
    Quat leg = b.leg_r->transform().local_rotation();
    frames(5);
    EXPECT_LT(glm::degrees(glm::angle(glm::inverse(leg) * b.leg_r->transform().local_rotation())),
              0.01f)
        << "the legs hold their split, they do not run";
    b.anim->set_bool("Dash", false);
    b.anim->set_float("Speed", 0.0f);
    frames(50);
    expect_at_rest(b, "after the dash");
}

TEST_F(PoseTest, OffTheGroundTheLegsTuckAndTheArmsGoOut) {
    Body b = body();
    b.anim->set_bool("OnGround", false);
    b.anim->set_float("Speed", 1.0f); // running off a ledge: the tuck replaces the stride
    frames(25);
    const auto& air = b.pose->air;
    EXPECT_NEAR(pitch_from(b.leg_l_rest, *b.leg_l), air.legTuck, 0.5f);
    EXPECT_NEAR(pitch_from(quat_identity(), *b.leg_r), air.legTuck, 0.5f);
    EXPECT_NEAR(pitch_from(quat_identity(), *b.foot_l), -air.footTuck, 0.5f);
    // Out to each side: the left hand toward +x, the right toward -x.
    EXPECT_GT((b.arm_l->transform().rotation() * Vec3(0, -1, 0)).x, 0.3f);
    EXPECT_LT((b.arm_r->transform().rotation() * Vec3(0, -1, 0)).x, -0.3f);
    b.anim->set_bool("OnGround", true);
    b.anim->set_float("Speed", 0.0f);
    frames(50);
    expect_at_rest(b, "after landing");
}

TEST_F(PoseTest, WithoutOrganNodesItDoesNothingAndSaysNothing) {
    std::vector<std::string> logged;
    e.log().set_sink([&](LogLevel, std::string_view m) { logged.emplace_back(m); });
    // A bare object whose animator declares nothing...
    Object* bare = e.scene().create_object("Bare");
    bare->add_component<Animator>();
    bare->add_component<CharacterPose>();
    Object* child = e.scene().create_object("Child", &bare->transform());
    const Quat turned = euler(10, 20, 30);
    child->transform().set_local_rotation(turned);
    // ...and a character whose body references are all empty, attacking and moving.
    Object* hero = e.scene().create_object("Hero");
    auto* c = hero->add_component<TarkelVoxel::CharacterBehaviour>();
    c->behaviourSetting = characters_testing::hero_setting();
    hero->add_component<CharacterPose>();
    Object* limb = e.scene().create_object("ArmL", &hero->transform());
    limb->transform().set_local_rotation(turned);
    e.frame();
    c->Attack1();
    c->Run(Vec2(0, 1));
    frames(20);
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(child->transform().local_rotation(), turned);
    EXPECT_EQ(limb->transform().local_rotation(), turned);
}

namespace {

// One frame of what gameplay sees: the player's place, turn and parameters, and the thrown
// hammers' places.
std::string gameplay_state(Scene& scene, Object& player) {
    nlohmann::json j;
    Transform& t = player.transform();
    j["position"] = {t.position().x, t.position().y, t.position().z};
    j["rotation"] = {t.rotation().x, t.rotation().y, t.rotation().z, t.rotation().w};
    player.get_component<Animator>()->inspect(j);
    for (Object* h : scene.find_with_tag("cekic"))
        j["hammers"].push_back({h->transform().position().x, h->transform().position().y,
                                h->transform().position().z});
    return j.dump();
}

struct PlayerRun {
    std::vector<std::string> states;
    float widest_arm_l = 0.0f, widest_arm_r = 0.0f; // during the first attack
    float widest_leg = 0.0f;                        // while running
};

// The playground's player driven through a run, an attack with a throw, a dash, a jump and held
// second attacks, with its pose on or off.
PlayerRun drive_player(bool posed) {
    Engine e;
    game::register_game_classes(e.classes());
    Scene& scene = e.scene();
    Object* ground = scene.create_object("Ground");
    ground->transform().set_position(Vec3(0, -0.5f, 0));
    ground->add_component<BoxCollider>()->size = Vec3(60, 1, 60);
    Object* cam = scene.create_object("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position(Vec3(0, 8, -13.856f));
    cam->transform().set_rotation(euler(30, 0, 0));
    cam->add_component<Camera>();
    Object* player = scene.instantiate(e.templates().get("player"));
    auto* pose = player->get_component<CharacterPose>();
    EXPECT_NE(pose, nullptr) << "the template carries a pose";
    if (pose != nullptr)
        pose->enabled = posed;
    Object* arm_l = &player->transform().find("Body/ArmL")->object();
    Object* arm_r = &player->transform().find("Body/ArmR")->object();
    Object* leg_l = &player->transform().find("LegL")->object();

    struct Step {
        int frame;
        Key key;
        bool down;
    };
    const Step steps[] = {
        {5, Key::W, true},        {35, Key::W, false},      {40, Key::O, true},
        {41, Key::O, false},      {70, Key::L, true},       {71, Key::L, false},
        {100, Key::Space, true},  {101, Key::Space, false}, {130, Key::P, true},
        {180, Key::P, false},     {185, Key::D, true},      {190, Key::Space, true},
        {191, Key::Space, false}, {215, Key::D, false}};
    PlayerRun run;
    for (int f = 0; f < 240; ++f) {
        for (const Step& s : steps)
            if (s.frame == f)
                e.input().queue_key(s.key, s.down);
        e.frame();
        run.states.push_back(gameplay_state(scene, *player));
        if (f >= 41 && f < 58) {
            run.widest_arm_l = std::max(run.widest_arm_l, turn_from(quat_identity(), *arm_l));
            run.widest_arm_r = std::max(run.widest_arm_r, turn_from(quat_identity(), *arm_r));
        }
        if (f >= 10 && f < 35)
            run.widest_leg = std::max(run.widest_leg, turn_from(quat_identity(), *leg_l));
    }
    return run;
}

} // namespace

TEST(PosedPlayer, PlaysExactlyAsWithoutItsPose) {
    PlayerRun posed = drive_player(true);
    PlayerRun plain = drive_player(false);
    ASSERT_EQ(posed.states.size(), plain.states.size());
    for (size_t i = 0; i < posed.states.size(); ++i)
        ASSERT_EQ(posed.states[i], plain.states[i]) << "frame " << i;
    // The run went through everything the pose shows.
    auto ever = [&](const char* what) {
        return std::any_of(plain.states.begin(), plain.states.end(),
                           [&](const std::string& s) { return s.find(what) != std::string::npos; });
    };
    for (const char* what :
         {"\"Attack1\":true", "\"Attack2\":true", "\"Dash\":true", "\"OnGround\":false", "hammers"})
        EXPECT_TRUE(ever(what)) << what;

    // And the pose did show: the war hammer's arm (the left) swung, the legs ran.
    EXPECT_GT(posed.widest_arm_l, 90.0f);
    EXPECT_LT(posed.widest_arm_r, 30.0f);
    EXPECT_GT(posed.widest_leg, 20.0f);
    EXPECT_EQ(plain.widest_arm_l, 0.0f);
}

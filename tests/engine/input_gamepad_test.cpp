// A gamepad standing in for the keyboard: the stick's sectors and dead zone, the d-pad, the
// buttons' keys, and keys held from two sources at once.
#include <gtest/gtest.h>

#include "engine/input/gamepad_keys.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

KeySet keys(std::initializer_list<Key> list) {
    KeySet s;
    for (Key k : list)
        s.set(size_t(k));
    return s;
}

PadState stick(float x, float y) {
    PadState p;
    p.left_stick = {x, y};
    return p;
}

} // namespace

TEST(GamepadKeys, TheStickHoldsMovementKeysByEighthsOutsideTheDeadZone) {
    const PadBinding b = default_pad_binding();
    struct Case {
        Vec2 stick;
        KeySet expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {}},
        {{0.2f, 0.1f}, {}},              // inside the dead zone (0.25)
        {{0.0f, 0.26f}, keys({Key::W})}, // just outside it
        {{0.0f, 1.0f}, keys({Key::W})},
        {{0.0f, -1.0f}, keys({Key::S})},
        {{-1.0f, 0.0f}, keys({Key::A})},
        {{1.0f, 0.0f}, keys({Key::D})},
        {{0.7f, 0.7f}, keys({Key::W, Key::D})}, // a diagonal holds two
        {{-0.7f, -0.7f}, keys({Key::S, Key::A})},
        {{0.3f, 0.95f}, keys({Key::W})},          // 17.5 degrees off straight: one
        {{0.45f, 0.89f}, keys({Key::W, Key::D})}, // 27 degrees: the diagonal's sector
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad_keys(stick(c.stick.x, c.stick.y), b), c.expected)
            << c.stick.x << ", " << c.stick.y;
}

TEST(GamepadKeys, TheDpadAndButtonsHoldTheirKeysAndOverlapsCountOnce) {
    const PadBinding b = default_pad_binding();
    PadState p = stick(0.0f, 1.0f);
    p[PadButton::DpadUp] = true;    // the same key as the stick
    p[PadButton::DpadRight] = true; // and one more
    p[PadButton::South] = true;
    p[PadButton::West] = true;
    EXPECT_EQ(pad_keys(p, b), keys({Key::W, Key::D, Key::Space, Key::O}));

    struct Case {
        PadButton button;
        Key key;
    };
    // The player's default binding: jump, attack and throw, second attack, dash; the arena's
    // start, restart and next character.
    const Case cases[] = {{PadButton::South, Key::Space},       {PadButton::West, Key::O},
                          {PadButton::North, Key::P},           {PadButton::East, Key::L},
                          {PadButton::Start, Key::Return},      {PadButton::Back, Key::Escape},
                          {PadButton::RightShoulder, Key::Tab}, {PadButton::RightTrigger, Key::P},
                          {PadButton::LeftTrigger, Key::L},     {PadButton::DpadDown, Key::S},
                          {PadButton::DpadLeft, Key::A}};
    for (const Case& c : cases) {
        PadState one;
        one[c.button] = true;
        EXPECT_EQ(pad_keys(one, b), keys({c.key})) << int(c.button);
    }
    PadState unbound;
    unbound[PadButton::LeftShoulder] = true;
    EXPECT_EQ(pad_keys(unbound, b), KeySet{});
}

TEST(GamepadKeys, ABindingAndDeadZoneOfItsOwnAndAStickThatIsNotANumber) {
    PadBinding b = default_pad_binding();
    b.up = Key::Up;
    b.dead_zone = 0.5f;
    EXPECT_EQ(pad_keys(stick(0.0f, 0.4f), b), KeySet{});
    EXPECT_EQ(pad_keys(stick(0.0f, 0.6f), b), keys({Key::Up}));
    EXPECT_EQ(pad_keys(stick(std::nanf(""), 1.0f), b), KeySet{});
}

TEST(InputSources, AKeyHeldFromTwoSourcesStaysHeldUntilBothLetGo) {
    Input in;
    in.queue_key(Key::W, true);                     // the keyboard
    in.queue_key(Key::W, true, KeySource::Gamepad); // and the stick
    in.begin_frame();
    EXPECT_TRUE(in.pressed(Key::W));
    EXPECT_TRUE(in.held(Key::W));

    in.queue_key(Key::W, false, KeySource::Gamepad);
    in.begin_frame();
    EXPECT_TRUE(in.held(Key::W)); // the keyboard still holds it
    EXPECT_FALSE(in.released(Key::W));

    in.queue_key(Key::W, true, KeySource::Gamepad); // no second press while held
    in.begin_frame();
    EXPECT_FALSE(in.pressed(Key::W));

    in.queue_key(Key::W, false);
    in.queue_key(Key::W, false, KeySource::Gamepad);
    in.begin_frame();
    EXPECT_TRUE(in.released(Key::W));
    EXPECT_FALSE(in.held(Key::W));

    // A release from a source that held nothing changes nothing.
    in.queue_key(Key::Space, true);
    in.queue_key(Key::Space, false, KeySource::Gamepad);
    in.begin_frame();
    EXPECT_TRUE(in.held(Key::Space));
    in.reset();
    EXPECT_FALSE(in.held(Key::Space));
}

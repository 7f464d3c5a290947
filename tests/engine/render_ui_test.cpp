// UI placement on real screens and pointer input into it: which element a point hits, and the
// press, release, click and focus that follow.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_pointer.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Only the anchor and size are set here. Offset, scale and the other fields keep their defaults,
// so a test that needs them sets them on the returned widget, which belongs to the object.
template <typename W> W* add_widget(Object& o, Vec2 anchor, Vec2 size) {
    W* w = o.add_component<W>();
    w->anchor = anchor;
    w->size = size;
    return w;
}

// Tests feed events to pointer and then call frame() to run the engine and collect the handler
// calls that result. The widgets hang under canvas, so switching that one object off hides them
// all at once.
class UiInput : public ::testing::Test {
protected:
    // The recorder is labelled "r", which is why a handler bound as "Recorder.Ping" is expected in
    // the journal as "r.Ping".
    UiInput() {
        engine.classes().add<Recorder>("Recorder");
        Object* r = engine.scene().create_object("Recorder");
        recorder = testing_support::add_recorder(*r, "r", journal);
        canvas = engine.scene().create_object("Canvas");
    }
    // A button of `size` at `anchor`, bound to the recorder.
    Button* button(const std::string& name, Vec2 anchor, Vec2 size, const char* click,
                   const char* down = "", const char* up = "") {
        // Image and Button sit on one object with the same rectangle, so a hit inside it can
        // report both the object and its button.
        Object* o = engine.scene().create_object(name, &canvas->transform());
        add_widget<Image>(*o, anchor, size);
        Button* b = add_widget<Button>(*o, anchor, size);
        b->on_click = click;
        b->on_down = down;
        b->on_up = up;
        return b;
    }
    std::vector<std::string> frame() {
        // Clearing comes before the engine runs, so the result holds this frame's calls alone.
        // Tests call down() and up() before frame() and still see the handlers, so these run
        // during the engine's frame and not inside the pointer call.
        journal.lines.clear();
        engine.frame();
        std::vector<std::string> calls;
        // The recorder also logs its own start and update. Without this filter no frame would
        // compare equal to an empty list.
        for (const std::string& l : journal.lines)
            if (l != "r.update" && l != "r.start")
                calls.push_back(l);
        return calls;
    }

    // Declared before engine and therefore destroyed after it, since the recorder living in the
    // engine's scene was handed this journal.
    Journal journal;
    Engine engine;
    Recorder* recorder = nullptr;
    Object* canvas = nullptr;
    // At this size one widget unit is one pixel, so expected rectangles can be worked out directly
    // from anchors and sizes.
    ScreenSize screen{1280, 720};
    UiPointer pointer;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(UiLayout, RectsScaleWithTheScreenAndTheObject) {
    Engine engine;
    Object* o = engine.scene().create_object("W");
    Image* w = add_widget<Image>(*o, {0.25f, 0.5f}, {200, 100});
    w->offset = {10, -20};
    struct Case {
        ScreenSize screen;
        Vec3 scale;
        ScreenRect expected;
    };
    // The first case puts the centre at 0.25 * 1280 + 10 = 330 and 0.5 * 720 - 20 = 340, then goes
    // 100 and 50 to each side. The 640 wide screen takes the smaller ratio, 640 / 1280 = 0.5, for
    // sizes and offsets on both axes: centre (165, 350), half size 50 by 25.
    const Case cases[] = {
        {{1280, 720}, {1, 1, 1}, {{230, 290}, {430, 390}}},
        // Twice the reference: anchors follow the screen, sizes and offsets double.
        {{2560, 1440}, {1, 1, 1}, {{460, 580}, {860, 780}}},
        // A narrow screen scales by its width so nothing leaves it.
        {{640, 720}, {1, 1, 1}, {{115, 325}, {215, 375}}},
        // The object's scale stretches the rect about its centre.
        {{1280, 720}, {0.5f, 2, 1}, {{280, 240}, {380, 440}}},
    };
    for (const Case& c : cases) {
        // One object serves all the cases, so its scale is set on each pass, even to 1, to keep
        // the previous case from leaking in.
        o->transform().set_local_scale(c.scale);
        ScreenRect r = widget_rect(*w, c.screen);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f);
    }
}

TEST_F(UiInput, TheTopmostElementTakesThePointerAndLabelsDoNot) {
    // Under spans x 440 to 840, Cover 590 to 690 and Text 718 to 818. So x = 640 lies on Under and
    // Cover, and x = 768 on Under and Text.
    Button* under = button("Under", {0.5f, 0.5f}, {400, 200}, "Recorder.Ping");
    Object* cover = engine.scene().create_object("Cover", &canvas->transform());
    add_widget<Image>(*cover, {0.5f, 0.5f}, {100, 100});
    Object* text = engine.scene().create_object("Text", &canvas->transform());
    add_widget<Label>(*text, {0.6f, 0.5f}, {100, 100});

    // Cover was created after Under and lies on top. It has no button, yet it still takes the hit:
    // the search stops there instead of passing on to the button below.
    EXPECT_EQ(ui_hit(engine.scene(), {640, 360}, screen).object, cover);
    EXPECT_EQ(ui_hit(engine.scene(), {640, 360}, screen).button, nullptr);
    EXPECT_EQ(ui_hit(engine.scene(), {768, 360}, screen).button, under); // through the label
    EXPECT_EQ(ui_hit(engine.scene(), {10, 10}, screen).object, nullptr);
    // A hidden panel hides its children from the pointer too.
    cover->set_active(false);
    EXPECT_EQ(ui_hit(engine.scene(), {640, 360}, screen).button, under);
    canvas->set_active(false);
    EXPECT_EQ(ui_hit(engine.scene(), {640, 360}, screen).object, nullptr);
    // An invisible picture does not block.
    canvas->set_active(true);
    cover->set_active(true);
    cover->get_component<Image>()->color.a = 0.0f;
    EXPECT_EQ(ui_hit(engine.scene(), {640, 360}, screen).button, under);
}

TEST_F(UiInput, DownPressesUpReleasesAndClicksOnlyOverTheSameButton) {
    button("Hold", {0.25f, 0.5f}, {200, 100}, "", "Recorder.Ping", "Recorder.Pong");
    button("Go", {0.75f, 0.5f}, {200, 100}, "Recorder.Ping");
    // The first two points are the button centres, 0.25 and 0.75 of 1280. The third misses both,
    // as the buttons reach only from y 310 to 410.
    Vec2 hold{320, 360}, go{960, 360}, away{640, 700};

    pointer.down(engine, 0, hold, screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"});
    EXPECT_EQ(frame(), Calls{}); // held: nothing more until it comes up
    pointer.up(engine, 0, away, screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"}); // released wherever the pointer went

    // Press and release both arrive before the next frame, and the click must still come through.
    pointer.down(engine, 0, go, screen);
    pointer.up(engine, 0, go, screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"}); // the click
    pointer.down(engine, 0, go, screen);
    pointer.up(engine, 0, away, screen);
    EXPECT_EQ(frame(), Calls{}); // dragged off: no click
}

TEST_F(UiInput, ATapOnAButtonBoundBothWaysPressesReleasesAndClicksOnceEach) {
    // Press and release share Ping while the click has Pong, so the expected list also fixes the
    // order: the click comes last.
    button("Both", {0.5f, 0.5f}, {200, 100}, "Recorder.Pong", "Recorder.Ping", "Recorder.Ping");
    pointer.down(engine, 0, {640, 360}, screen);
    pointer.up(engine, 0, {640, 360}, screen);
    EXPECT_EQ(frame(), (Calls{"r.Ping", "r.Ping", "r.Pong"}));
}

TEST_F(UiInput, TwoFingersHoldTwoButtonsAndDisabledButtonsIgnoreBoth) {
    Button* left = button("L", {0.25f, 0.5f}, {200, 100}, "", "Recorder.Ping", "Recorder.Pong");
    button("R", {0.75f, 0.5f}, {200, 100}, "", "Recorder.Ping", "Recorder.Pong");
    // The second argument tells the fingers apart. Each holds its own button, so lifting finger 2
    // must leave finger 1's button pressed.
    pointer.down(engine, 1, {320, 360}, screen);
    pointer.down(engine, 2, {960, 360}, screen);
    EXPECT_EQ(frame(), (Calls{"r.Ping", "r.Ping"}));
    EXPECT_TRUE(pointer.highlight().is_pressed(left)); // both show as held
    EXPECT_TRUE(pointer.highlight().is_pressed(ui_hit(engine.scene(), {960, 360}, screen).button));
    pointer.up(engine, 2, {960, 360}, screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"});
    pointer.release_all(engine); // focus lost: the other finger's button comes up
    EXPECT_EQ(frame(), Calls{"r.Pong"});

    // A press that a disabled button ignores leaves nothing held, so the release that follows
    // calls nothing either.
    left->interactable = false;
    pointer.down(engine, 1, {320, 360}, screen);
    pointer.up(engine, 1, {320, 360}, screen);
    EXPECT_EQ(frame(), Calls{});
}

TEST_F(UiInput, AButtonGoneWhileHeldIsForgotten) {
    Button* b = button("Hold", {0.5f, 0.5f}, {200, 100}, "", "Recorder.Ping", "Recorder.Pong");
    pointer.down(engine, 0, {640, 360}, screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"});
    // The button is destroyed between press and release, so the release finds no handler to call.
    // From here on b dangles and may be compared as an address but not read through.
    engine.scene().destroy_immediate(b->object());
    pointer.up(engine, 0, {640, 360}, screen);
    EXPECT_EQ(frame(), Calls{});
    EXPECT_FALSE(pointer.highlight().is_pressed(b));
}

TEST_F(UiInput, ClickingAFieldFocusesItAndClickingElsewhereTakesTheFocusAway) {
    Object* a = engine.scene().create_object("A", &canvas->transform());
    auto* field_a = add_widget<InputField>(*a, {0.25f, 0.5f}, {200, 50});
    Object* b = engine.scene().create_object("B", &canvas->transform());
    auto* field_b = add_widget<InputField>(*b, {0.75f, 0.5f}, {200, 50});

    pointer.down(engine, 0, {320, 360}, screen);
    EXPECT_EQ(pointer.focused_field(), field_a);
    EXPECT_TRUE(field_a->focused);
    // No up() comes between these presses: the press alone moves the focus, and the old field's
    // flag must drop in the same step.
    pointer.down(engine, 0, {960, 360}, screen);
    EXPECT_EQ(pointer.focused_field(), field_b);
    EXPECT_FALSE(field_a->focused);
    pointer.down(engine, 0, {640, 100}, screen);
    EXPECT_EQ(pointer.focused_field(), nullptr);
    EXPECT_FALSE(field_b->focused);
    // A field whose panel closes loses the keyboard.
    pointer.down(engine, 0, {320, 360}, screen);
    canvas->set_active(false);
    // Neither a pointer event nor a frame follows the closing of the panel, so the answer must
    // already be right when asked.
    EXPECT_EQ(pointer.focused_field(), nullptr);
}

// Several fingers on the on-screen controls at once: each finger holds the button it went down
// on until it lifts, whatever the other fingers do and wherever it slid in between.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_pointer.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::Journal;

namespace {

// A left and a right control bound press -> Ping and release -> Pong, and a jump control that
// clicks (Ping) as well; which control a call came from shows in which is still held.
class Multitouch : public ::testing::Test {
protected:
    Multitouch() {
        engine.classes().add<testing_support::Recorder>("Recorder");
        testing_support::add_recorder(*engine.scene().create_object("Recorder"), "r", journal);
        left = control("Left", {0.1f, 0.2f}, "", "Recorder.Ping", "Recorder.Pong");
        right = control("Right", {0.3f, 0.2f}, "", "Recorder.Ping", "Recorder.Pong");
        jump = control("Jump", {0.9f, 0.2f}, "Recorder.Ping", "", "");
    }
    Button* control(const std::string& name, Vec2 anchor, const char* click, const char* down,
                    const char* up) {
        Object* o = engine.scene().create_object(name);
        for (Widget* w : {static_cast<Widget*>(o->add_component<Image>()),
                          static_cast<Widget*>(o->add_component<Button>())}) {
            w->anchor = anchor;
            w->size = {120, 120};
        }
        Button* b = o->get_component<Button>();
        b->on_click = click;
        b->on_down = down;
        b->on_up = up;
        return b;
    }
    Vec2 at(const Button* b) const { return widget_rect(*b, screen).center(); }
    std::vector<std::string> frame() {
        journal.lines.clear();
        engine.frame();
        std::vector<std::string> calls;
        for (const std::string& l : journal.lines)
            if (l != "r.update" && l != "r.start")
                calls.push_back(l);
        return calls;
    }
    bool held(const Button* b) const { return pointer.highlight().is_pressed(b); }

    Journal journal;
    Engine engine;
    Button *left = nullptr, *right = nullptr, *jump = nullptr;
    ScreenSize screen{1280, 720};
    UiPointer pointer;
    const Vec2 nowhere{640, 600};
    using Calls = std::vector<std::string>;
};

} // namespace

TEST_F(Multitouch, TwoFingersHoldTwoButtonsAndLiftingOneReleasesOnlyItsOwn) {
    pointer.down(engine, 7, at(left), screen);  // thumb on the left control
    pointer.down(engine, 9, at(right), screen); // a second finger on the right one
    EXPECT_EQ(frame(), (Calls{"r.Ping", "r.Ping"}));
    EXPECT_TRUE(held(left));
    EXPECT_TRUE(held(right));

    pointer.up(engine, 9, at(right), screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"});
    EXPECT_TRUE(held(left)); // the other finger's button stays down
    EXPECT_FALSE(held(right));
    EXPECT_EQ(frame(), Calls{}); // and nothing more happens while it is held

    // A third finger taps jump while the thumb still holds: a click of its own.
    pointer.down(engine, 11, at(jump), screen);
    pointer.up(engine, 11, at(jump), screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"});
    EXPECT_TRUE(held(left));

    pointer.up(engine, 7, at(left), screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"});
    EXPECT_FALSE(held(left));
    // A finger lifted twice, or one never down, releases nothing.
    pointer.up(engine, 7, at(left), screen);
    pointer.up(engine, 3, at(right), screen);
    EXPECT_EQ(frame(), Calls{});
}

TEST_F(Multitouch, AFingerKeepsItsButtonWhileItSlidesAndClicksOnlyIfLiftedBackOnIt) {
    // Slid off and back before lifting: held all along (no release in between), and a click.
    pointer.down(engine, 1, at(jump), screen);
    EXPECT_EQ(frame(), Calls{}); // jump is bound to its click only
    EXPECT_TRUE(held(jump));
    pointer.up(engine, 1, at(jump), screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"});

    // Slid off and lifted elsewhere: released, not clicked.
    pointer.down(engine, 1, at(jump), screen);
    pointer.up(engine, 1, nowhere, screen);
    EXPECT_EQ(frame(), Calls{});
    EXPECT_FALSE(held(jump));

    // Slid from one control onto another and lifted there: the first is released, the second
    // was never pressed (a finger presses only where it comes down).
    pointer.down(engine, 1, at(left), screen);
    EXPECT_EQ(frame(), Calls{"r.Ping"});
    pointer.up(engine, 1, at(right), screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"});
    EXPECT_FALSE(held(left));
    EXPECT_FALSE(held(right));
}

TEST_F(Multitouch, AFingerComingDownAgainWithoutLiftingMovesItsHold) {
    // A finger id seen down twice (a lost lift): its new button is held, its old one is not
    // stuck under it for good.
    pointer.down(engine, 4, at(left), screen);
    pointer.down(engine, 4, at(right), screen);
    EXPECT_EQ(frame(), (Calls{"r.Ping", "r.Pong", "r.Ping"})); // left released, right pressed
    EXPECT_FALSE(held(left));
    EXPECT_TRUE(held(right));
    pointer.up(engine, 4, at(right), screen);
    EXPECT_EQ(frame(), Calls{"r.Pong"});
    EXPECT_FALSE(held(right));
}

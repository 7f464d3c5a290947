// A shown ad and the pointer: while it covers the screen a press reaches none of the game's
// buttons, only its own close control (once its countdown is over); the frames go on under it.
#include <gtest/gtest.h>

#include "engine/ads/ad_layout.h"
#include "engine/ads/local_ad_sdk.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_pointer.h"
#include "support/recorder.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

class AdOverlayInput : public ::testing::Test {
protected:
    AdOverlayInput() : engine(options()) {
        engine.classes().add<Recorder>("Recorder");
        testing_support::add_recorder(*engine.scene().create_object("Recorder"), "r", journal);
        // One button over the whole screen, close control's corner included.
        Object* o = engine.scene().create_object("Everywhere");
        for (Widget* w : std::initializer_list<Widget*>{o->add_component<Image>(),
                                                        o->add_component<Button>()}) {
            w->anchor = {0.5f, 0.5f};
            w->size = {1280, 720};
        }
        o->get_component<Button>()->on_click = "Recorder.Ping";
    }
    static EngineOptions options() {
        EngineOptions o;
        o.default_delta = 0.5f;
        o.ads_wait_for_close = true;
        o.config["ads"] = "test";
        return o;
    }
    LocalAdSdk& sdk() { return dynamic_cast<LocalAdSdk&>(engine.ads()); }
    int pings() {
        int n = 0;
        for (const std::string& l : journal.lines)
            n += l == "r.Ping";
        journal.lines.clear();
        return n;
    }
    void tap(Vec2 p) {
        pointer.down(engine, 0, p, screen);
        pointer.up(engine, 0, p, screen);
        engine.frame();
    }
    void show_interstitial() {
        InterstitialAd ad = engine.ads().create_interstitial("i");
        engine.ads().load_interstitial(ad, engine.ads().build_request());
        for (int i = 0; i < 5; ++i)
            engine.frame();
        engine.ads().show_interstitial(ad);
        ASSERT_TRUE(engine.ads().overlay_showing());
    }

    // Declared ahead of engine, so it is destroyed after it and the Recorder in the scene has a
    // journal to write to until the end.
    Journal journal;
    Engine engine;
    ScreenSize screen{1280, 720};
    UiPointer pointer;
};

} // namespace

TEST_F(AdOverlayInput, TheOverlayEatsPressesUntilItsCloseControlClosesIt) {
    const Vec2 middle{640, 360};
    const Vec2 close = ad_close_rect(screen).center();
    tap(middle);
    EXPECT_EQ(pings(), 1);

    show_interstitial();
    tap(middle);
    tap(close); // the countdown still runs: refused, and the button under it is not reached
    EXPECT_EQ(pings(), 0);
    EXPECT_TRUE(engine.ads().overlay_showing());
    // With the frame in each of the two taps above, 14 frames or 7 s have passed since the ad came
    // up.
    for (int i = 0; i < 12; ++i)
        engine.frame();
    EXPECT_TRUE(engine.ads().overlay_showing()) << "in a window it waits for its close";
    tap(middle);
    EXPECT_EQ(pings(), 0);
    EXPECT_EQ(journal.lines.size(), 0u);
    tap(close);
    EXPECT_FALSE(engine.ads().overlay_showing());
    EXPECT_EQ(pings(), 0) << "the closing press is the ad's";
    tap(middle);
    EXPECT_EQ(pings(), 1);
}

TEST_F(AdOverlayInput, AButtonHeldWhenAnAdComesUpIsReleasedWithoutAClick) {
    const Vec2 middle{640, 360};
    engine.scene().find("Everywhere")->get_component<Button>()->on_up = "Recorder.Pong";
    pointer.down(engine, 0, middle, screen);
    show_interstitial(); // its frames apply the press
    // Discards what the press and the ad's frames wrote, so the list below holds the release
    // alone: on_up and no Recorder.Ping.
    journal.lines.clear();
    pointer.up(engine, 0, middle, screen);
    engine.frame();
    std::vector<std::string> calls;
    for (const std::string& l : journal.lines)
        if (l != "r.update")
            calls.push_back(l);
    EXPECT_EQ(calls, std::vector<std::string>{"r.Pong"});
}

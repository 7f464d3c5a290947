// The ad placements of the game: the level controller's rewarded video at the start and on each
// reload, its interstitial, the banner of AdManager and the stand-alone reklamlar, all against the
// engine's local ad SDK; and that a gone component is never reached by a late load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ads/local_ad_sdk.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/ads/ad_manager.h"
#include "game/ads/reklamlar.h"
#include "game/ads/reload_countdown.h"
#include "game/game_classes.h"
#include "game/shell/baslangic_kontroller.h"

using namespace engine;

namespace {

// Both ends are excluded, and NaN is never due because every comparison with it is false.
TEST(ReloadCountdown, FiresOnlyStrictlyBetweenMinusOneAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float remaining;
        bool due;
    } cases[] = {{1.0f, false},   {0.99f, true},  {0.5f, true},   {0.0f, true},
                 {-0.0f, true},   {-0.99f, true}, {-1.0f, false}, {-1.5f, false},
                 {360.0f, false}, {3e9f, false},  {-3e9f, false}, {nan, false}};
    for (const auto& c : cases)
        EXPECT_EQ(game::ads::reload_due(c.remaining), c.due) << c.remaining;
}

TEST(ReloadCountdown, FromTheFullCountdownFiresOnThe719thHalfSecondStepAndRestartsAtFull) {
    float remaining = game::ads::kRewardedReloadSeconds;
    // 360 - 718 * 0.5 is exactly 1, which is still outside the window; the next step reaches 0.5
    // and fires. Halves are exact in a float, so the test can compare for equality.
    for (int i = 1; i <= 718; ++i)
        ASSERT_FALSE(game::ads::run_reload_countdown(remaining, 0.5f)) << "step " << i;
    EXPECT_EQ(remaining, 1.0f);
    EXPECT_TRUE(game::ads::run_reload_countdown(remaining, 0.5f));
    EXPECT_EQ(remaining, 360.0f) << "whatever the overshoot";
    // A step that jumps over the window never fires: the countdown is not clamped.
    remaining = 1.5f;
    // 1.5 - 3 = -1.5 lands below the window without ever being inside it.
    EXPECT_FALSE(game::ads::run_reload_countdown(remaining, 3.0f));
    EXPECT_EQ(remaining, -1.5f);
}

class AdPlacements : public ::testing::Test {
protected:
    AdPlacements() : e(options()) {
        game::register_game_classes(e.classes());
        e.log().set_sink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Error)
                errors.emplace_back(m);
        });
    }
    static EngineOptions options() {
        EngineOptions o;
        o.default_delta = 0.5f;
        o.config["ads"] = "test";
        o.config["ad_rewarded_unit"] = "unit-rewarded";
        o.config["ad_interstitial_unit"] = "unit-inter";
        return o;
    }
    LocalAdSdk& sdk() { return dynamic_cast<LocalAdSdk&>(e.ads()); }

    // A level controller with the labels and slider its frame step needs.
    game::baslangic_kontroller* level() {
        // The fields are filled in before the test runs a frame, because the component's start,
        // which runs in the first frame, already uses them.
        Scene& s = e.scene();
        auto* score = s.create_object("puanSayi")->add_component<Label>();
        score->text = "0";
        auto* c = s.create_object("level")->add_component<game::baslangic_kontroller>();
        c->puanYazi = score;
        c->oyuncuYazi = s.create_object("oyuncu")->add_component<Label>();
        c->puanSlider = s.create_object("slider")->add_component<Slider>();
        c->mevcutBolum = 1;
        c->playprefsBolumNo = "bolum1";
        return c;
    }
    // The calls from `from` on, as "name" or "name:unit".
    std::vector<std::string> calls(size_t from = 0) {
        // Tests note calls().size() first and pass it as `from`, to look only at what happened
        // after that point.
        std::vector<std::string> out;
        const auto& all = sdk().calls();
        for (size_t i = from; i < all.size(); ++i)
            out.push_back(all[i].unit.empty() ? all[i].call : all[i].call + ":" + all[i].unit);
        return out;
    }
    // The match is exact, so a call made with a unit has to be asked for as "name:unit".
    int count(const std::string& call, size_t from = 0) {
        int n = 0;
        for (const std::string& c : calls(from))
            n += c == call;
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.frame();
    }
    // Stops after 100 frames so that a load that never completes fails the test's later checks
    // instead of hanging it. That is at most 50 s of countdown, too little to set off a reload by
    // itself.
    void until_loaded() {
        for (int i = 0; i < 100 && sdk().pending_loads() > 0; ++i)
            e.frame();
    }
    Engine e;
    std::vector<std::string> errors;
};

} // namespace

TEST_F(AdPlacements, ALevelRequestsTheRewardedVideoAtItsStartBeforeTheFirstCountdownStep) {
    game::baslangic_kontroller* c = level();
    e.frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "initialise", "fetch_rewarded", "load_rewarded:unit-rewarded",
                           "subscribe_rewarded_loaded", "subscribe_rewarded_reward"}));
    // The start's request and the first step of 0.5 s both happen in this frame: 360 - 0.5.
    EXPECT_EQ(c->countdownTo, 359.5f);
    EXPECT_EQ(c->_rewardBasedVideoAd.id, sdk().rewarded_video().id);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AdPlacements, TheCountdownReloadsOnThe719thFrameNotThe718th) {
    game::baslangic_kontroller* c = level();
    frames(718);
    EXPECT_EQ(c->countdownTo, 1.0f);
    EXPECT_EQ(count("load_rewarded:unit-rewarded"), 1);
    const size_t before = sdk().calls().size();
    e.frame();
    // The reload sets the full 360 again and does not subtract the overshoot. The calls below
    // match those of the start except for "initialise", which is not repeated.
    EXPECT_EQ(c->countdownTo, 360.0f);
    EXPECT_EQ(calls(before),
              (std::vector<std::string>{"fetch_rewarded", "load_rewarded:unit-rewarded",
                                        "subscribe_rewarded_loaded", "subscribe_rewarded_reward"}));
}

TEST_F(AdPlacements, EachCompletedLoadAsksToShowOncePerRequestTheComponentMade) {
    game::baslangic_kontroller* c = level();
    e.frame(); // the start's request
    c->requestRewardedAd();
    c->requestRewardedAd();
    until_loaded(); // three loads, delivered in one pump: three handlers each
    // Every request adds a load and also one more handler on the shared video, and handlers are
    // not removed after use. Three loads times three handlers make nine calls; the fourth request
    // below brings one load to four handlers, hence four.
    EXPECT_EQ(count("show_rewarded"), 9);
    ASSERT_TRUE(sdk().overlay());
    EXPECT_EQ(sdk().overlay()->kind, AdOverlayKind::Rewarded);
    const size_t before = sdk().calls().size();
    c->requestRewardedAd();
    until_loaded();
    EXPECT_EQ(count("show_rewarded", before), 4);
}

TEST_F(AdPlacements, ASecondFullScreenRequestBeforeTheFirstLoadShowsTheSecondInterstitial) {
    game::baslangic_kontroller* c = level();
    // 20 frames are 10 s. The rewarded overlay has to be gone first, or it would still be up when
    // the interstitials arrive.
    frames(20); // the start's rewarded video has loaded, shown and closed
    ASSERT_FALSE(sdk().overlay());
    c->requestFullScreenAd();
    // The id is kept because the second request replaces _fullscreenAd, and the handlers read that
    // field when they run, not when they were subscribed.
    const uint32_t first = c->_fullscreenAd.id;
    e.frame();
    c->requestFullScreenAd();
    const uint32_t second = c->_fullscreenAd.id;
    ASSERT_NE(first, second);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 10; ++i) {
        // The log is read frame by frame from its earlier length, so each show is recorded once
        // and in order.
        const size_t before = sdk().calls().size();
        e.frame();
        for (size_t k = before; k < sdk().calls().size(); ++k)
            if (sdk().calls()[k].call == "show_interstitial")
                shown.push_back(sdk().calls()[k].ad);
    }
    // The first load's handler shows the one then held (not yet loaded: nothing shows); the
    // second's shows it again, now loaded.
    EXPECT_EQ(shown, (std::vector<uint32_t>{second, second}));
    EXPECT_EQ(count("create_interstitial:unit-inter"), 2);
    ASSERT_TRUE(sdk().overlay());
    EXPECT_EQ(sdk().overlay()->ad, second);
}

TEST_F(AdPlacements, EarningARewardLeavesTheStoreAndTheScoreUnchanged) {
    // Stored before the level starts, so the label's "0" becomes "1234" from the store. A reward
    // added to the score would change that text.
    e.store().set_int("puan", 1234);
    game::baslangic_kontroller* c = level();
    e.frame();
    until_loaded();
    ASSERT_TRUE(sdk().overlay());
    // A copy taken while the video is still up, to compare with the store once the reward has been
    // paid.
    const auto stored = e.store().values();
    frames(20); // the overlay's countdown runs out and the reward is paid
    EXPECT_FALSE(sdk().overlay());
    EXPECT_EQ(e.store().values(), stored);
    EXPECT_EQ(c->puanYazi->text, "1234");
}

TEST_F(AdPlacements, LeavingALevelWithALoadPendingReachesNothingOfTheGoneController) {
    level();
    e.scene().create_object("ads")->add_component<game::reklamlar>();
    e.frame();
    e.scene().find_component("reklamlar");
    static_cast<game::reklamlar*>(e.scene().find_component("reklamlar"))->requestRewardedAd();
    static_cast<game::baslangic_kontroller*>(e.scene().find_component("baslangic_kontroller"))
        ->requestFullScreenAd();
    // Without a load in flight the rest of the test would pass and prove nothing.
    ASSERT_GT(sdk().pending_loads(), 0u);
    e.open_scene(-5); // the level goes, its loads still pending
    // Counted after the scene change, so calls made while leaving the level do not matter, only
    // those that the late loads cause.
    const size_t before = sdk().calls().size();
    until_loaded();
    frames(3);
    EXPECT_TRUE(calls(before).empty()) << "no handler of the gone components ran";
    EXPECT_FALSE(sdk().overlay());
}

TEST_F(AdPlacements, AdManagerPutsUpTheBannerBeforeInitialisingTheSdk) {
    e.scene().create_object("Menu")->add_component<game::AdManager>();
    e.frame();
    // The options name no banner unit, so the local test unit is used.
    EXPECT_EQ(calls(), (std::vector<std::string>{"create_banner:local-test-banner", "load_banner",
                                                 "show_banner", "initialise"}));
    until_loaded();
    ASSERT_TRUE(sdk().banner());
    // The unit is read when an AdManager starts, so the new value reaches the one in the next
    // scene and not the banner already up.
    e.set_config("ad_banner_unit", "unit-banner");
    e.open_scene(-5);
    e.scene().create_object("Menu")->add_component<game::AdManager>();
    e.frame();
    until_loaded();
    EXPECT_EQ(sdk().banner()->unit, "unit-banner") << "each start makes a new banner";
    // Both units together give two creations, one per start; loading or showing a banner makes no
    // further one.
    EXPECT_EQ(count("create_banner:local-test-banner") + count("create_banner:unit-banner"), 2);
}

TEST_F(AdPlacements, ReklamlarFetchesTheSharedVideoAndRequestsOnlyWhenAsked) {
    auto* r = e.scene().create_object("ads")->add_component<game::reklamlar>();
    e.frame();
    EXPECT_EQ(calls(), (std::vector<std::string>{"initialise", "fetch_rewarded"}));
    r->requestRewardedAd();
    // Skips the two calls of the start. Unlike the level controller, this component loads nothing
    // until it is asked.
    EXPECT_EQ(calls(2),
              (std::vector<std::string>{"load_rewarded:unit-rewarded", "subscribe_rewarded_loaded",
                                        "subscribe_rewarded_reward"}));
    game::baslangic_kontroller* c = level();
    e.frame();
    // Entry 1 of the log is the fetch made by reklamlar, so equal ids mean that the level was
    // handed the same video and not one of its own.
    EXPECT_EQ(c->_rewardBasedVideoAd.id, sdk().calls()[1].ad) << "one shared object";
    until_loaded();
    // Two loads delivered: reklamlar's one handler and the level's one, each per load.
    EXPECT_EQ(count("show_rewarded"), 4);
}

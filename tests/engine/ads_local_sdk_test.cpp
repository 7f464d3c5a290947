// The local ad SDK through the engine: loads complete on a later frame and their events come from
// the frame; the one shared rewarded-video object; handlers of a gone component are never called;
// the overlay's countdown, reward and close; and swapping the SDK.
#include <gtest/gtest.h>

#include "engine/ads/local_ad_sdk.h"
#include "engine/runtime/engine.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

class LocalAds : public ::testing::Test {
protected:
    explicit LocalAds(bool wait_for_close = false) : e(options(wait_for_close)) {}
    static EngineOptions options(bool wait_for_close) {
        EngineOptions o;
        o.default_delta = 0.5f;
        o.ads_wait_for_close = wait_for_close;
        o.config["ads"] = "test";
        return o;
    }
    LocalAdSdk& sdk() { return dynamic_cast<LocalAdSdk&>(e.ads()); }
    Component* owner(const std::string& name = "owner") {
        return e.scene().create_object(name)->add_component<Label>();
    }
    std::vector<std::string> call_names() const {
        std::vector<std::string> out;
        for (const AdCall& c : const_cast<LocalAds*>(this)->sdk().calls())
            out.push_back(c.call);
        return out;
    }
    // Frames until the pending loads are done; how many it took.
    int frames_until_loaded() {
        int n = 0;
        while (sdk().pending_loads() > 0 && n < 100) {
            e.frame();
            ++n;
        }
        return n;
    }
    Engine e;
};

EngineOptions test_layer() {
    EngineOptions o;
    o.config["ads"] = "test";
    return o;
}

// gtest builds a fixture with its default constructor, so the other close mode needs a class of
// its own.
class LocalAdsWaitingForClose : public LocalAds {
protected:
    LocalAdsWaitingForClose() : LocalAds(true) {}
};

} // namespace

TEST_F(LocalAds, RewardedLoadCompletesOnALaterFrameAndRunsEachHandlerOnce) {
    AdSdk& ads = e.ads();
    Component* c = owner();
    RewardedVideo video = ads.rewarded_video();
    int loaded = 0;
    for (int i = 0; i < 2; ++i)
        ads.on_rewarded_loaded(video, c, [&](const AdSender& s) {
            EXPECT_EQ(s.id, video.id);
            ++loaded;
        });
    ads.load_rewarded(video, ads.build_request(), "unit-r");
    EXPECT_EQ(loaded, 0); // never within the call
    e.frame();
    EXPECT_EQ(loaded, 0) << "a load takes more than one frame";
    // One frame has already run, so a load takes three in all: 1 + 2.
    EXPECT_EQ(frames_until_loaded(), 2);
    EXPECT_EQ(loaded, 2); // one completed load: each subscription once
    for (int i = 0; i < 5; ++i)
        e.frame();
    EXPECT_EQ(loaded, 2);
    ads.load_rewarded(video, ads.build_request(), "unit-r");
    frames_until_loaded();
    // Subscriptions outlast a load: the second one runs both handlers again, 2 + 2 = 4.
    EXPECT_EQ(loaded, 4);
    EXPECT_EQ(sdk().calls().front().call, "fetch_rewarded");
    // The log holds subscriptions too: fetch_rewarded is entry 0, the two handlers are 1 and 2,
    // and the first load with its unit is 3.
    EXPECT_EQ(sdk().calls()[3].unit, "unit-r");
}

TEST_F(LocalAds, TheRewardedObjectIsOneForTheProcessAndOutlivesScenes) {
    RewardedVideo first = e.ads().rewarded_video();
    e.open_scene(-5); // no such scene: a new, empty one all the same
    RewardedVideo again = e.ads().rewarded_video();
    EXPECT_NE(first.id, 0u);
    EXPECT_EQ(first.id, again.id);
    EXPECT_NE(e.ads().create_interstitial("i").id, first.id);
}

TEST_F(LocalAds, AGoneComponentsHandlersAreDroppedNotCalled) {
    AdSdk& ads = e.ads();
    RewardedVideo video = ads.rewarded_video();
    Component* gone = owner("gone");
    Component* stays = owner("stays");
    std::vector<std::string> calls;
    ads.on_rewarded_loaded(video, gone, [&](const AdSender&) { calls.push_back("gone"); });
    ads.on_rewarded_loaded(video, stays, [&](const AdSender&) { calls.push_back("stays"); });
    InterstitialAd inter = ads.create_interstitial("i");
    ads.on_interstitial_loaded(inter, gone, [&](const AdSender&) { calls.push_back("gone-i"); });
    ads.load_rewarded(video, ads.build_request(), "r");
    ads.load_interstitial(inter, ads.build_request());
    // Both loads are still pending here. They go on to finish, but the rewarded one reaches the
    // handler of stays alone and the interstitial one reaches nobody.
    e.scene().destroy(gone->object());
    frames_until_loaded();
    EXPECT_EQ(calls, (std::vector<std::string>{"stays"}));

    // A whole scene going while a load is pending: nothing of it is reached.
    ads.load_rewarded(video, ads.build_request(), "r");
    e.open_scene(-5);
    // Drops the entry left by the first load, so whatever is in the list afterwards came from the
    // second.
    calls.clear();
    frames_until_loaded();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LocalAds, OnlyALoadedAdShowsOncePerLoadAndTheRewardIsPaidAtTheCountdownsEnd) {
    AdSdk& ads = e.ads();
    Component* c = owner();
    RewardedVideo video = ads.rewarded_video();
    int rewards = 0;
    ads.on_rewarded_reward(video, c, [&](const AdSender&, const AdReward& r) {
        EXPECT_GT(r.amount, 0.0);
        ++rewards;
    });
    ads.show_rewarded(video); // nothing loaded yet
    EXPECT_FALSE(ads.overlay_showing());
    ads.load_rewarded(video, ads.build_request(), "r");
    frames_until_loaded();
    ads.show_rewarded(video);
    ads.show_rewarded(video); // the same load: no second showing
    ASSERT_TRUE(sdk().overlay());
    EXPECT_EQ(sdk().overlay()->kind, AdOverlayKind::Rewarded);
    EXPECT_EQ(sdk().overlay()->unit, "r");
    for (int i = 0; i < 9; ++i) // 4.5 s of the 5 s countdown
        e.frame();
    EXPECT_TRUE(ads.overlay_showing());
    EXPECT_EQ(rewards, 0);
    // The tenth frame brings the countdown to 5.0 s; the reward is paid and the overlay closes
    // within that same frame.
    e.frame();
    EXPECT_FALSE(ads.overlay_showing()) << "headless: closes itself";
    EXPECT_EQ(rewards, 1);
    ads.show_rewarded(video); // that load was used
    EXPECT_FALSE(ads.overlay_showing());

    InterstitialAd inter = ads.create_interstitial("i");
    ads.show_interstitial(inter);
    EXPECT_FALSE(ads.overlay_showing());
    ads.load_interstitial(inter, ads.build_request());
    frames_until_loaded();
    ads.show_interstitial(inter);
    ASSERT_TRUE(sdk().overlay());
    EXPECT_EQ(sdk().overlay()->kind, AdOverlayKind::Interstitial);
    EXPECT_EQ(sdk().overlay()->ad, inter.id);
}

TEST_F(LocalAdsWaitingForClose, TheOverlayWaitsForItsCloseControlAfterTheCountdown) {
    AdSdk& ads = e.ads();
    InterstitialAd inter = ads.create_interstitial("i");
    ads.load_interstitial(inter, ads.build_request());
    frames_until_loaded();
    ads.show_interstitial(inter);
    EXPECT_FALSE(sdk().close_overlay()) << "not during the countdown";
    // 30 frames are 15 s, well past the countdown, and seconds_left must stand at exactly 0 rather
    // than run on below it.
    for (int i = 0; i < 30; ++i)
        e.frame(); // frames go on under the overlay
    EXPECT_TRUE(ads.overlay_showing());
    EXPECT_EQ(sdk().overlay()->seconds_left, 0.0f);
    EXPECT_TRUE(sdk().close_overlay());
    EXPECT_FALSE(ads.overlay_showing());
    EXPECT_FALSE(sdk().close_overlay());
}

TEST_F(LocalAds, ABannerShowsOnceLoadedAndStays) {
    AdSdk& ads = e.ads();
    BannerAd b = ads.create_banner(LocalAdSdk::kTestBannerUnit, BannerSize::Standard,
                                   BannerPosition::Bottom);
    ads.load_banner(b, ads.build_request());
    // Asked for before the load is done, the banner is not dropped: it comes up when the load
    // finishes, with no second show_banner.
    ads.show_banner(b);
    EXPECT_FALSE(sdk().banner());
    frames_until_loaded();
    ASSERT_TRUE(sdk().banner());
    EXPECT_EQ(sdk().banner()->unit, LocalAdSdk::kTestBannerUnit);
    e.open_scene(-5);
    EXPECT_TRUE(sdk().banner());
    EXPECT_EQ(call_names(),
              (std::vector<std::string>{"create_banner", "load_banner", "show_banner"}));
    EXPECT_FALSE(ads.overlay_showing()) << "a banner takes no input";
}

TEST(LocalAdsSwap, TheEngineTakesTheSdkFromItsOptionsOrASetter) {
    LocalAdSdk* made = nullptr;
    EngineOptions o;
    // The factory runs inside the Engine constructor, so made is set by the check below. That raw
    // pointer just observes; the returned unique_ptr hands ownership to the engine.
    o.ads = [&](Engine& e) {
        LocalAdOptions quick;
        quick.load_frames = 1;
        auto sdk = std::make_unique<LocalAdSdk>(&e.log(), quick);
        made = sdk.get();
        return sdk;
    };
    Engine e(std::move(o));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&e.ads(), made);
    Component* c = e.scene().create_object("o")->add_component<Label>();
    int loaded = 0;
    RewardedVideo v = e.ads().rewarded_video();
    e.ads().on_rewarded_loaded(v, c, [&](const AdSender&) { ++loaded; });
    e.ads().load_rewarded(v, e.ads().build_request(), "r");
    // load_frames = 1 makes this single frame enough, where the default load needs three.
    e.frame();
    EXPECT_EQ(loaded, 1);

    auto other = std::make_unique<LocalAdSdk>();
    LocalAdSdk* raw = other.get();
    e.set_ads(std::move(other));
    EXPECT_EQ(&e.ads(), raw);
}

TEST(LocalAdsHandlers, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    Engine e(test_layer());
    std::vector<std::string> errors;
    e.log().set_sink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error)
            errors.emplace_back(m);
    });
    Component* c = e.scene().create_object("o")->add_component<Label>();
    InterstitialAd a = e.ads().create_interstitial("i");
    InterstitialAd b = e.ads().create_interstitial("j");
    int ran = 0;
    e.ads().on_interstitial_loaded(a, c, [](const AdSender&) { throw std::runtime_error("boom"); });
    e.ads().on_interstitial_loaded(b, c, [&](const AdSender&) { ++ran; });
    e.ads().load_interstitial(a, e.ads().build_request());
    e.ads().load_interstitial(b, e.ads().build_request());
    for (int i = 0; i < 5; ++i)
        e.frame();
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

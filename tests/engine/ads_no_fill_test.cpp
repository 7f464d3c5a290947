// With no ad network configured the game's ad calls are all taken, every load fails with no
// fill a frame later, and nothing ever covers the game; the local test layer is a setting.
#include <gtest/gtest.h>

#include "engine/ads/local_ad_sdk.h"
#include "engine/ads/no_fill_ad_sdk.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// The calls a level's start and the menu's banner make, in their order.
void place_ads(AdSdk& sdk, Ref<Component> owner, int& loaded) {
    sdk.initialise([] {});
    RewardedVideo video = sdk.rewarded_video();
    sdk.load_rewarded(video, sdk.build_request(), "unit-rewarded");
    sdk.on_rewarded_loaded(video, owner, [&](const AdSender&) { ++loaded; });
    sdk.on_rewarded_reward(video, owner, [&](const AdSender&, const AdReward&) { ++loaded; });
    BannerAd banner =
        sdk.create_banner("unit-banner", BannerSize::Standard, BannerPosition::Bottom);
    sdk.load_banner(banner, sdk.build_request());
    sdk.show_banner(banner);
    InterstitialAd ad = sdk.create_interstitial("unit-inter");
    sdk.load_interstitial(ad, sdk.build_request());
    sdk.on_interstitial_loaded(ad, owner, [&](const AdSender&) { ++loaded; });
    sdk.show_rewarded(video);
    sdk.show_interstitial(ad);
}

std::vector<std::tuple<std::string, std::string, uint32_t>> listed(const RecordingAdSdk& sdk) {
    std::vector<std::tuple<std::string, std::string, uint32_t>> out;
    for (const AdCall& c : sdk.calls())
        out.emplace_back(c.call, c.unit, c.ad);
    return out;
}

} // namespace

TEST(NoFillAds, TakeTheSameCallsAsTheTestLayerAndFailEveryLoadAFrameLater) {
    Engine e;
    Object* o = e.scene().create_object("Owner");
    Component* owner = o->add_component<Label>();
    LocalAdSdk local;
    NoFillAdSdk none;
    int local_loaded = 0, none_loaded = 0;
    place_ads(local, owner, local_loaded);
    place_ads(none, owner, none_loaded);
    EXPECT_EQ(listed(none), listed(local)) << "the same calls, the same ids";

    EXPECT_TRUE(none.failures().empty()) << "a load never ends within its call";
    EXPECT_EQ(none.pending_loads(), 3u);
    none.pump(0.02f);
    ASSERT_EQ(none.failures().size(), 3u);
    const std::vector<std::string> units{"unit-rewarded", "unit-banner", "unit-inter"};
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(none.failures()[i].unit, units[i]);
        EXPECT_EQ(none.failures()[i].error, NoFillAdSdk::kNoFill);
    }
    for (int i = 0; i < 600; ++i) {
        none.pump(0.02f);
        EXPECT_FALSE(none.overlay_showing());
    }
    none.show_rewarded(none.rewarded_video());
    EXPECT_FALSE(none.overlay_showing()) << "nothing ever covers the game";
    EXPECT_FALSE(none.back_pressed());
    EXPECT_EQ(none_loaded, 0) << "no handler runs: no load completes, no reward is paid";
    EXPECT_EQ(none.failures().size(), 3u);
}

TEST(NoFillAds, AreTheEnginesDefaultAndTheTestLayerIsASetting) {
    const struct {
        const char* ads; // nullptr: not set
        bool test_layer;
    } cases[] = {{nullptr, false}, {"none", false}, {"", false}, {"test", true}};
    for (const auto& c : cases) {
        EngineOptions o;
        if (c.ads != nullptr)
            o.config["ads"] = c.ads;
        Engine e(std::move(o));
        EXPECT_EQ(dynamic_cast<LocalAdSdk*>(&e.ads()) != nullptr, c.test_layer) << c.ads;
        EXPECT_EQ(dynamic_cast<NoFillAdSdk*>(&e.ads()) != nullptr, !c.test_layer) << c.ads;
    }
}

TEST(NoFillAds, EscapeClosesAShownTestAdOnceItsCountdownHasEnded) {
    LocalAdOptions options;
    options.load_frames = 1;
    options.overlay_seconds = 1.0f;
    options.close_by_itself = false;
    LocalAdSdk sdk(nullptr, options);
    InterstitialAd ad = sdk.create_interstitial("unit");
    sdk.load_interstitial(ad, sdk.build_request());
    sdk.pump(0.0f);
    sdk.show_interstitial(ad);
    ASSERT_TRUE(sdk.overlay_showing());
    EXPECT_FALSE(sdk.back_pressed()) << "not while it counts down";
    EXPECT_TRUE(sdk.overlay_showing());
    sdk.pump(1.0f);
    EXPECT_TRUE(sdk.back_pressed());
    EXPECT_FALSE(sdk.overlay_showing());
}

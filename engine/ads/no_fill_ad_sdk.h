// The ad SDK when no ad network is configured (the default on the desktop and in the browser):
// it answers as a network with no ad to give. Every call is taken and recorded as the test layer
// records it, each load fails a frame later with a no-fill error, and nothing ever covers the
// game. The game subscribes to no failure event, so a failed load is only seen in failures().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ads/recording_ad_sdk.h"

namespace engine {

struct AdLoadFailure {
    uint32_t ad = 0;
    std::string unit;
    std::string error;
};

class NoFillAdSdk : public RecordingAdSdk {
public:
    // What a network says when it has no ad for a request.
    static constexpr const char* kNoFill = "no fill";

    void initialise(std::function<void()> done) override;
    AdRequest build_request() override { return AdRequest{}; }
    BannerAd create_banner(const std::string& unit, BannerSize size,
                           BannerPosition position) override;
    void load_banner(BannerAd banner, const AdRequest& request) override;
    void show_banner(BannerAd banner) override;
    RewardedVideo rewarded_video() override;
    void load_rewarded(RewardedVideo video, const AdRequest& request,
                       const std::string& unit) override;
    void on_rewarded_loaded(RewardedVideo video, Ref<Component> owner,
                            AdLoadedHandler handler) override;
    void on_rewarded_reward(RewardedVideo video, Ref<Component> owner,
                            AdRewardHandler handler) override;
    void show_rewarded(RewardedVideo video) override;
    InterstitialAd create_interstitial(const std::string& unit) override;
    void load_interstitial(InterstitialAd ad, const AdRequest& request) override;
    void on_interstitial_loaded(InterstitialAd ad, Ref<Component> owner,
                                AdLoadedHandler handler) override;
    void show_interstitial(InterstitialAd ad) override;
    void pump(float dt) override;
    bool overlay_showing() const override { return false; }

    // Loads that have failed so far, in the order they failed.
    const std::vector<AdLoadFailure>& failures() const { return failures_; }
    size_t pending_loads() const { return pending_.size(); }

private:
    void fail_later(uint32_t ad, std::string unit);

    std::vector<AdLoadFailure> pending_; // answered at the next pump, never within the call
    std::vector<AdLoadFailure> failures_;
    std::map<uint32_t, std::string> units_; // of the banners and interstitials made
};

} // namespace engine

// The ad SDK of desktop and headless runs: no network, but it behaves like one. Loads complete a
// few frames later and their events arrive from the engine's frame; a shown interstitial or
// rewarded video is an overlay that counts down, pays the reward (rewarded video), and then waits
// for its close control, or closes itself where nobody can press it (headless runs). Every call
// is recorded, in order, for scripted runs and tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/owned_handlers.h"
#include "engine/ads/recording_ad_sdk.h"

namespace engine {

class Log;

struct LocalAdOptions {
    int load_frames = 3;          // frames from a load to its loaded event (at least 1)
    float overlay_seconds = 5.0f; // countdown of a shown interstitial or rewarded video
    bool close_by_itself = true;  // false: a shown ad waits for close_overlay() after its countdown
};

enum class AdOverlayKind { Interstitial, Rewarded };

struct AdOverlay {
    AdOverlayKind kind;
    uint32_t ad;
    std::string unit;
    float seconds_left; // of its countdown; 0 once it can be closed
};

struct ShownBanner {
    uint32_t id;
    std::string unit;
};

class LocalAdSdk : public RecordingAdSdk {
public:
    // The unit identifier the local layer serves as its test banner.
    static constexpr const char* kTestBannerUnit = "local-test-banner";

    explicit LocalAdSdk(Log* log = nullptr, LocalAdOptions options = {});

    void initialise(std::function<void()> done) override;
    AdRequest build_request() override;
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
    bool overlay_showing() const override { return overlay_.has_value(); }

    // The close control of the overlay; refused (false) while its countdown runs.
    bool close_overlay();
    // Escape closes a shown ad as its close control does.
    bool back_pressed() override { return close_overlay(); }

    const std::optional<AdOverlay>& overlay() const { return overlay_; }
    // The banner shown last, once its load has completed: it stays up for the rest of the process.
    std::optional<ShownBanner> banner() const;
    size_t pending_loads() const { return pending_.size(); }
    float overlay_seconds() const { return options_.overlay_seconds; }

private:
    struct Interstitial {
        std::string unit;
        bool loaded = false;
        OwnedHandlers<const AdSender&> loaded_handlers;
    };
    struct Banner {
        std::string unit;
        bool loaded = false;
    };
    enum class LoadKind { Banner, Interstitial, Rewarded };
    struct PendingLoad {
        LoadKind kind;
        uint32_t ad;
        std::string unit;
        int frames_left;
    };

    void complete(const PendingLoad& load);
    void run_overlay(float dt);
    void guarded(const char* what, const std::function<void()>& f);

    Log* log_;
    LocalAdOptions options_;
    std::map<uint32_t, Banner> banners_;
    std::map<uint32_t, Interstitial> interstitials_;
    uint32_t shown_banner_ = 0;
    std::string rewarded_unit_; // of the video loaded last
    bool rewarded_loaded_ = false;
    OwnedHandlers<const AdSender&> rewarded_loaded_handlers_;
    OwnedHandlers<const AdSender&, const AdReward&> reward_handlers_;
    std::vector<PendingLoad> pending_;
    std::optional<AdOverlay> overlay_;
    bool reward_paid_ = false;
};

} // namespace engine

// What the game asks of a mobile ad SDK: banners, interstitials and the one shared rewarded-video
// object, with their loaded and reward events. The engine owns one implementation (Engine::ads());
// the local one stands in for a network, and a phone build plugs its own SDK in behind this.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/handle.h"

namespace engine {

class Component;

// Ads are named by small ids the SDK hands out; an id the SDK does not know is ignored.
struct BannerAd {
    uint32_t id = 0;
};
struct InterstitialAd {
    uint32_t id = 0;
};
struct RewardedVideo {
    uint32_t id = 0;
};

// A request carries no options; it exists so that every load passes one.
struct AdRequest {};

enum class BannerSize { Standard };
enum class BannerPosition { Bottom };

// Who raised an event: the ad's id.
struct AdSender {
    uint32_t id = 0;
};
struct AdReward {
    std::string type;
    double amount = 0.0;
};

using AdLoadedHandler = std::function<void(const AdSender&)>;
using AdRewardHandler = std::function<void(const AdSender&, const AdReward&)>;

// Every event arrives on the main thread, from the engine's frame. A handler is bound to the
// component that registered it and is dropped, never called, once that component is gone.
class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void initialise(std::function<void()> done) = 0;
    virtual AdRequest build_request() = 0;

    virtual BannerAd create_banner(const std::string& unit, BannerSize size,
                                   BannerPosition position) = 0;
    virtual void load_banner(BannerAd banner, const AdRequest& request) = 0;
    virtual void show_banner(BannerAd banner) = 0;

    // The same object on every call, for the life of the SDK.
    virtual RewardedVideo rewarded_video() = 0;
    virtual void load_rewarded(RewardedVideo video, const AdRequest& request,
                               const std::string& unit) = 0;
    virtual void on_rewarded_loaded(RewardedVideo video, Ref<Component> owner,
                                    AdLoadedHandler handler) = 0;
    virtual void on_rewarded_reward(RewardedVideo video, Ref<Component> owner,
                                    AdRewardHandler handler) = 0;
    virtual void show_rewarded(RewardedVideo video) = 0;

    virtual InterstitialAd create_interstitial(const std::string& unit) = 0;
    virtual void load_interstitial(InterstitialAd ad, const AdRequest& request) = 0;
    virtual void on_interstitial_loaded(InterstitialAd ad, Ref<Component> owner,
                                        AdLoadedHandler handler) = 0;
    virtual void show_interstitial(InterstitialAd ad) = 0;

    // Once per frame on the main thread, with the frame's step: hands over the events that
    // arrived since the last frame.
    virtual void pump(float dt) = 0;
    // True while an ad covers the screen and takes the player's pointer.
    virtual bool overlay_showing() const = 0;
    // The platform's back key (Escape) while an ad covers the screen: true when it closed the ad.
    // A network's SDK that handles its own back key leaves this as it is.
    virtual bool back_pressed() { return false; }
};

} // namespace engine

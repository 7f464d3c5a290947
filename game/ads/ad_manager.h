// The banner placement: when it starts, puts up a banner at the bottom of the screen, then
// initialises the ad SDK. It never hides a banner; each start makes a new one.
#pragma once

#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class AdManager : public engine::Component {
public:
    static void describe(engine::ClassInfo<AdManager>& c);
    void start() override;
    void inspect(nlohmann::json& out) const override;

    // Makes a standard-size bottom banner with the banner unit, keeps it and loads it.
    void requestBannerAd();
    // requestBannerAd, then shows the banner at once, without waiting for its load.
    void showBannerAd();

private:
    engine::BannerAd _bannerAd;
    std::string _bannerAdId;
};

} // namespace game

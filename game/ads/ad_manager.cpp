// The banner placement's start-up and operations.
#include "game/ads/ad_manager.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/engine.h"
#include "game/ads/ad_units.h"

namespace game {

void AdManager::describe(engine::ClassInfo<AdManager>& c) {
    c.op("requestBannerAd", &AdManager::requestBannerAd)
        .op("showBannerAd", &AdManager::showBannerAd);
}

void AdManager::start() {
    _bannerAdId = engine().config(ads::kBannerUnitSetting, ads::kDefaultBannerUnit);
    // The banner goes up before the SDK is initialised, in that order.
    showBannerAd();
    engine().ads().initialise([] {});
}

void AdManager::requestBannerAd() {
    engine::AdSdk& sdk = engine().ads();
    _bannerAd = sdk.create_banner(_bannerAdId, engine::BannerSize::Standard,
                                  engine::BannerPosition::Bottom);
    sdk.load_banner(_bannerAd, sdk.build_request());
}

void AdManager::showBannerAd() {
    requestBannerAd();
    engine().ads().show_banner(_bannerAd);
}

void AdManager::inspect(nlohmann::json& out) const {
    out["banner_unit"] = _bannerAdId;
}

} // namespace game

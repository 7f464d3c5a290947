// The settings that name the game's three ad units, and their defaults.
#pragma once

#include "engine/ads/local_ad_sdk.h"

namespace game::ads {

inline constexpr const char* kBannerUnitSetting = "ad_banner_unit";
inline constexpr const char* kRewardedUnitSetting = "ad_rewarded_unit";
inline constexpr const char* kInterstitialUnitSetting = "ad_interstitial_unit";

// The banner defaults to the local SDK's test unit; the others to the game's own units.
inline constexpr const char* kDefaultBannerUnit = engine::LocalAdSdk::kTestBannerUnit;
inline constexpr const char* kDefaultRewardedUnit = "voxelhammer-rewarded";
inline constexpr const char* kDefaultInterstitialUnit = "voxelhammer-interstitial";

} // namespace game::ads

// The ad calls a recording SDK has received, as the JSON line of a scripted run's `print ads`.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/ads/recording_ad_sdk.h"

namespace app {

// {"ads": [{"call": NAME, "unit": ..., "ad": ...}, ...]}: "unit" for the calls that take a unit
// identifier, "ad" (the ad's id) for those that name an ad.
nlohmann::json ad_calls_json(const std::vector<engine::AdCall>& calls);
// The same for `sdk`; without a network (no fill) also "no_fill": [{"ad", "unit", "error"}, ...],
// the loads that failed so far.
nlohmann::json ad_calls_json(const engine::RecordingAdSdk& sdk);

} // namespace app

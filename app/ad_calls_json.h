// The ad calls the local SDK has received, as the JSON line of a scripted run's `print ads`.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "engine/ads/local_ad_sdk.h"

namespace app {

// {"ads": [{"call": NAME, "unit": ..., "ad": ...}, ...]}: "unit" for the calls that take a unit
// identifier, "ad" (the ad's id) for those that name an ad.
nlohmann::json ad_calls_json(const std::vector<engine::AdCall>& calls);

} // namespace app

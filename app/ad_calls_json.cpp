// Formatting the recorded ad calls.
#include "app/ad_calls_json.h"

#include <string>

#include "engine/ads/no_fill_ad_sdk.h"

namespace app {

namespace {

// Turns each recorded call into an object that has "call" every time and the other keys only where
// they apply; takes_unit picks the calls with a unit by exact name.
bool takes_unit(const std::string& call) {
    return call == "create_banner" || call == "load_rewarded" || call == "create_interstitial";
}

} // namespace

nlohmann::json ad_calls_json(const std::vector<engine::AdCall>& calls) {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::AdCall& c : calls) {
        nlohmann::json j{{"call", c.call}};
        if (takes_unit(c.call))
            j["unit"] = c.unit;
        // An id of 0 means no ad, so the key is left out.
        if (c.ad != 0)
            j["ad"] = c.ad;
        list.push_back(std::move(j));
    }
    return nlohmann::json{{"ads", std::move(list)}};
}

nlohmann::json ad_calls_json(const engine::RecordingAdSdk& sdk) {
    nlohmann::json out = ad_calls_json(sdk.calls());
    if (const auto* no_fill = dynamic_cast<const engine::NoFillAdSdk*>(&sdk)) {
        nlohmann::json failed = nlohmann::json::array();
        for (const engine::AdLoadFailure& f : no_fill->failures())
            failed.push_back({{"ad", f.ad}, {"unit", f.unit}, {"error", f.error}});
        out["no_fill"] = std::move(failed);
    }
    return out;
}

} // namespace app

// The stand-alone rewarded placement's start-up and request.
#include "game/ads/reklamlar.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/engine.h"
#include "game/ads/ad_units.h"
#include "game/ads/rewarded_request.h"

namespace game {

// The string is the name under which a scene binding reaches the request, so it must stay the same
// even if the method is renamed.
void reklamlar::describe(engine::ClassInfo<reklamlar>& c) {
    c.op("requestRewardedAd", &reklamlar::requestRewardedAd);
}

// The unit falls back to the game's own default when the setting is absent. The video object is
// fetched once and kept, so start must run before the first request.
void reklamlar::start() {
    _rewardedAdID = engine().config(ads::kRewardedUnitSetting, ads::kDefaultRewardedUnit);
    engine().ads().initialise([] {});
    _rewardBasedVideoAd = engine().ads().rewarded_video();
}

void reklamlar::requestRewardedAd() {
    // The request helper keeps a pointer to the video member instead of a copy, so that member
    // must live as long as its handlers. Passing this component as owner ties them to its life,
    // which also covers the captured this.
    ads::request_rewarded_video(*this, _rewardBasedVideoAd, _rewardedAdID,
                                [this](const engine::AdSender& sender, const engine::AdReward& r) {
                                    HandleRewardBasedVideoRewarded(sender, r);
                                });
}

void reklamlar::HandleRewardBasedVideoRewarded(const engine::AdSender&, const engine::AdReward&) {}

// The unit is empty until start has read it.
void reklamlar::inspect(nlohmann::json& out) const {
    out["rewarded_unit"] = _rewardedAdID;
}

} // namespace game

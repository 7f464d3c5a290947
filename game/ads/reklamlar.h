// The stand-alone rewarded placement: when it starts it initialises the ad SDK and fetches the
// shared rewarded-video object; a scene control may bind its load-and-show request.
#pragma once

#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace game {

class reklamlar : public engine::Component {
public:
    static void describe(engine::ClassInfo<reklamlar>& c);
    void start() override;
    void inspect(nlohmann::json& out) const override;

    // Loads the rewarded video and shows it as soon as it has loaded.
    void requestRewardedAd();
    // The reward changes nothing in the game.
    void HandleRewardBasedVideoRewarded(const engine::AdSender& sender,
                                        const engine::AdReward& reward);

private:
    engine::RewardedVideo _rewardBasedVideoAd;
    std::string _rewardedAdID;
};

} // namespace game

// The rewarded video's load-and-show request.
#include "game/ads/rewarded_request.h"

#include "engine/core/component.h"
#include "engine/runtime/engine.h"

namespace game::ads {

void request_rewarded_video(engine::Component& owner, const engine::RewardedVideo& held,
                            const std::string& unit, engine::AdRewardHandler on_reward) {
    engine::AdSdk& sdk = owner.engine().ads();
    const engine::AdRequest request = sdk.build_request();
    sdk.load_rewarded(held, request, unit);
    // The SDK drops the handler with its owner, so `held` (a member of the owner) is alive here.
    const engine::RewardedVideo* video = &held;
    sdk.on_rewarded_loaded(held, &owner,
                           [&sdk, video](const engine::AdSender&) { sdk.show_rewarded(*video); });
    sdk.on_rewarded_reward(held, &owner, std::move(on_reward));
}

} // namespace game::ads

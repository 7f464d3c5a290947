// Loading the shared rewarded video so that it shows as soon as it has loaded: what the rewarded
// placements of the level controller and of `reklamlar` have in common.
#pragma once

#include <string>

#include "engine/ads/ad_sdk.h"

namespace game::ads {

// Builds an empty request, loads the video held in `held` with `unit`, subscribes a loaded
// handler that shows the video `held` holds when it runs, and subscribes `on_reward`. Both
// handlers belong to `owner` (which holds `held`) and stay for its life; each request adds two.
void request_rewarded_video(engine::Component& owner, const engine::RewardedVideo& held,
                            const std::string& unit, engine::AdRewardHandler on_reward);

} // namespace game::ads

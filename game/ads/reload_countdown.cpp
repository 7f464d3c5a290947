// The reload countdown's step and its firing test.
#include "game/ads/reload_countdown.h"

#include <cstdint>
#include <string>

namespace game::ads {

bool reload_due(float remaining) {
    // Truncation toward zero to a 32-bit integer, read as text: only values in (-1, 1) give "0".
    // Values outside the 32-bit range (or NaN) would not convert; none of them reads "0".
    if (!(remaining > -2147483648.0f && remaining < 2147483648.0f))
        return false;
    return std::to_string(static_cast<int32_t>(remaining)) == "0";
}

bool run_reload_countdown(float& remaining, float frame_step) {
    remaining -= frame_step;
    if (!reload_due(remaining))
        return false;
    remaining = kRewardedReloadSeconds;
    return true;
}

} // namespace game::ads

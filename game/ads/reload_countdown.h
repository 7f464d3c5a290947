// The level's rewarded-video reload countdown: it fires when the time left, truncated to a whole
// number of seconds, reads "0", that is strictly between -1 and 1 second. It is not clamped, so a
// countdown that jumped to -1 or below never fires.
#pragma once

namespace game::ads {

inline constexpr float kRewardedReloadSeconds = 360.0f;

// Takes the frame's step off `remaining`; true when the reload is due, and then `remaining`
// starts again from the full countdown.
bool run_reload_countdown(float& remaining, float frame_step);

// Whether a time left of `remaining` seconds fires the reload.
bool reload_due(float remaining);

} // namespace game::ads

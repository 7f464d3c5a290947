// Where the local ad SDK's banner and overlay controls sit on the screen, shared by the drawing
// and by the pointer that presses the overlay's close control.
#pragma once

#include "engine/ui/ui_layout.h"

namespace engine {

// The banner strip along the bottom edge, the whole width; the ad itself is a standard banner
// (320 x 50 reference units) in its middle.
ScreenRect banner_strip_rect(const ScreenSize& screen);
ScreenRect banner_ad_rect(const ScreenSize& screen);
// The close control of a shown interstitial or rewarded video, top right.
ScreenRect ad_close_rect(const ScreenSize& screen);

} // namespace engine

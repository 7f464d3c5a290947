// Drawing what the local ad SDK shows, over the scene's UI: the banner strip at the bottom, and a
// shown interstitial or rewarded video covering the whole screen with its countdown or its close
// control. A real SDK draws its own views; this draws nothing for it.
#pragma once

#include "engine/render/quad_batch.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class AdSdk;

void build_ad_quads(const AdSdk& sdk, const ScreenSize& screen, UiBuilder& ui, QuadBatch& out);

} // namespace engine

// A fingerprint of what the next drawn frame would show, so the window can skip drawing a frame
// that would look exactly like the one on screen: a still menu then costs almost nothing, on a
// phone's battery as on a software renderer. It covers the scene's drawn components (their
// scene fields, their objects' world matrices and active flags, in creation order), the
// screen's size, the pointer's highlight, a focused field's caret phase and the local ads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/render/ui_builder.h"
#include "engine/render/ui_layout.h"

namespace engine {
class Scene;
}

namespace app {

// Above this many drawn components, a scene is taken to be changing anyway and no fingerprint
// is made: hashing would cost more than it saves.
constexpr size_t kSignatureLimit = 600;

// Nothing when the frame must be drawn regardless: a full-screen ad is counting down, or the
// scene has more drawn components than `limit`.
std::optional<uint64_t> frame_signature(const engine::Scene& scene,
                                        const engine::ScreenSize& screen,
                                        const engine::UiHighlight& highlight,
                                        size_t limit = kSignatureLimit);

} // namespace app

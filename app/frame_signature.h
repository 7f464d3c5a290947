// Fingerprints of what the next drawn frame would show, so the window can skip drawing a frame
// that would look exactly like the one on screen: a still menu then costs almost nothing, on a
// phone's battery as on a software renderer. Two of them, so a moving scene pays little:
// - the placement: which objects with drawn components exist, whether they show and where
//   (world matrices), the screen's size, the pointer's highlight, a focused field's caret phase
//   and the local ads; cheap and without allocation;
// - the content: the drawn components' scene fields, through the class registry's field lists
//   (so a field a drawn class gains later is covered); dearer, made only when the placement
//   has not changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_layout.h"

namespace engine {
class Scene;
}

namespace app {

// Above this many drawn components, a scene is taken to be changing anyway and no fingerprint
// is made: hashing would cost more than it saves.
constexpr size_t kSignatureLimit = 600;

// Nothing when the frame must be drawn regardless: a full-screen ad is counting down, or the
// scene has more drawn components than `limit`.
std::optional<uint64_t> placement_signature(const engine::Scene& scene,
                                            const engine::ScreenSize& screen,
                                            const engine::UiHighlight& highlight,
                                            size_t limit = kSignatureLimit);
uint64_t content_signature(const engine::Scene& scene);

// Frame by frame, whether to draw: not when both fingerprints match the frame on screen. The
// content of the drawn frame is fingerprinted only once its placement has held still for a
// frame, so a scene in motion never pays for it.
class RedrawFilter {
public:
    // `content()` gives the content fingerprint; it is called only when needed. `forced` draws
    // whatever the fingerprints say (the window was exposed, the overlay is up, the screen
    // has not been drawn for a while).
    template <typename Content>
    bool should_draw(std::optional<uint64_t> placement, Content&& content, bool forced) {
        if (!placement || !drawn_placement_ || *placement != *drawn_placement_ || forced) {
            drawn_placement_ = placement;
            drawn_content_.reset();
            return true;
        }
        const uint64_t now = content();
        if (drawn_content_ && *drawn_content_ == now)
            return false;
        drawn_content_ = now; // drawn now, so known from now on
        return true;
    }

private:
    std::optional<uint64_t> drawn_placement_, drawn_content_;
};

} // namespace app

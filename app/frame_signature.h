// Whether to draw the next frame: not when it would look exactly like the one on screen, so a
// still menu costs almost nothing, on a phone's battery as on a software renderer. The renderer
// fingerprints what it is about to draw (engine::Renderer::placement_fingerprint and
// content_fingerprint), so whatever it draws counts, whatever the class that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace app {

// Above this many drawn boxes, models and UI elements, a scene is taken to be changing anyway
// and no fingerprint is made: hashing would cost more than it saves.
constexpr size_t kSignatureLimit = 600;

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

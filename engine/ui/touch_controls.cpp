// The touch controls' rule, applied to the children's active flags only when it changes them.
#include "engine/ui/touch_controls.h"

#include "engine/core/object.h"
#include "engine/runtime/engine.h"

namespace engine {

bool TouchControls::wanted() const {
    // The player may choose: always shown, never shown, or (anything else) by the input seen.
    const std::string mode = engine().config(kModeSetting);
    if (mode == "always")
        return true;
    if (mode == "never")
        return false;
    const Input& input = engine().input();
    return input.touch_seen() || !input.keyboard_seen();
}

void TouchControls::apply() {
    const bool show = wanted();
    for (Object* child : transform().children())
        if (child->active_self() != show)
            child->set_active(show);
}

} // namespace engine

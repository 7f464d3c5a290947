// On-screen controls that stand aside for a keyboard: the children of this component's object
// (the buttons) show until a key is used with no touch seen, and show again, for good, at the
// first touch. The object itself stays active so that it keeps watching. The game setting
// "touch_controls" may say "always" or "never" instead.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {

class TouchControls : public Component {
public:
    static constexpr const char* kModeSetting = "touch_controls";

    static void describe(ClassInfo<TouchControls>&) {}

    // Whether the controls show for the input seen so far.
    bool wanted() const;
    void start() override { apply(); }
    void update() override { apply(); }

private:
    void apply();
};

} // namespace engine

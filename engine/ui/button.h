// A button bound to named operations: "Class.operation" calls the first such component of the
// scene, or of the object at `target` when that path is set. Press and release serve hold-down
// controls; a click is a press and release over the button.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Button : public Widget {
public:
    bool interactable = true;
    std::string target;
    std::string on_click;
    std::string on_down;
    std::string on_up;

    static void describe(ClassInfo<Button>& c) {
        describe_widget(c);
        c.field("interactable", &Button::interactable)
            .field("target", &Button::target)
            .field("onClick", &Button::on_click)
            .field("onDown", &Button::on_down)
            .field("onUp", &Button::on_up);
    }
    void inspect(nlohmann::json& out) const override;

    // Each does nothing when the button is disabled, inactive or unbound.
    void press();
    void release();
    void click();
    bool usable() const { return interactable && is_active(); }

private:
    void call(const std::string& binding);
};

// Calls a "Class.operation" binding; false when nothing answers to it.
bool call_binding(Scene& scene, const std::string& binding, const std::string& target_path);

} // namespace engine

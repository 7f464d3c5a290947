// What a scripted run's "print" shows of each UI element, as JSON.
#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace engine {

// Adds to the caller's JSON; keys not named here stay as they were.
void Label::inspect(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = FieldTraits<Color>::save(color);
}

void Image::inspect(nlohmann::json& out) const {
    out["sprite"] = sprite;
    out["color"] = FieldTraits<Color>::save(color);
}

// The raw value, not a fraction of the range: 5 in 0..10 gives 5.
void Slider::inspect(nlohmann::json& out) const {
    out["value"] = value;
}

void InputField::inspect(nlohmann::json& out) const {
    out["text"] = text;
}

// The button's own flag, not usable(), so it can be true on an inactive button.
void Button::inspect(nlohmann::json& out) const {
    out["interactable"] = interactable;
}

} // namespace engine

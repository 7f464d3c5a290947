// A progress slider; the game sets its value, the player does not drag it.
#pragma once

#include "engine/ui/widget.h"

namespace engine {

class Slider : public Widget {
public:
    float value = 0.0f;
    float min_value = 0.0f;
    float max_value = 1.0f;

    static void describe(ClassInfo<Slider>& c) {
        describe_widget(c);
        c.field("value", &Slider::value)
            .field("minValue", &Slider::min_value)
            .field("maxValue", &Slider::max_value);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine

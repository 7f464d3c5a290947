// A picture on screen: a sprite name from assets, tinted by a colour.
#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {

class Image : public Widget {
public:
    std::string sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    static void describe(ClassInfo<Image>& c) {
        describe_widget(c);
        c.field("sprite", &Image::sprite).field("color", &Image::color);
    }
    void inspect(nlohmann::json& out) const override;
};

} // namespace engine

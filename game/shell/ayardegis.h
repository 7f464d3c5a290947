// The settings screen: deletes all stored progress, sets the score from a typed number, and
// returns to the menu.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/ui/input_field.h"

namespace game {

class ayardegis : public engine::Component {
public:
    engine::Ref<engine::InputField> yazi; // where a score is typed

    static void describe(engine::ClassInfo<ayardegis>& c);
    void temzle();
    void geri();
    void puan();
};

} // namespace game

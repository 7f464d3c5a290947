// Counts score by the name of what its object touches: "yildiz" 10, "hazine2" to "hazine5" 20 to
// 50, every time, removing nothing. Like the tag pickups it counts contacts and trigger entries.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/level_objects/touch_reaction.h"

namespace game {

class puan_yaz : public TouchReaction {
public:
    engine::Ref<engine::Label> puanyazi; // the score label, assigned in the scene

    static void describe(engine::ClassInfo<puan_yaz>& c) {
        c.field("puanyazi", &puan_yaz::puanyazi);
    }

private:
    void touched_by(const engine::Object& other) override;
};

} // namespace game

// On the collecting object: plays the star sound when it touches an object tagged "yildiz"
// (contact or trigger, as the pickups count).
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/level_objects/touch_reaction.h"

namespace game {

class cibilik_sesler : public TouchReaction {
public:
    engine::Ref<engine::AudioSource> yildizSesi; // assigned in the scene

    static void describe(engine::ClassInfo<cibilik_sesler>& c) {
        c.field("yildizSesi", &cibilik_sesler::yildizSesi);
    }

private:
    void touched_by(const engine::Object& other) override;
};

} // namespace game

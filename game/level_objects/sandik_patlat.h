// The bursting chest: hit by the thrown hammer (tag "cekic") it plays its sound, puts a new chest
// at one of six spawn points, drops three random treasures in a row beside itself and goes.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class sandik_patlat : public engine::Component {
public:
    engine::Ref<engine::Object> sandik1; // copied to a spawn point; origin of the treasure row
    engine::Ref<engine::Object> nokta1;  // spawn points
    engine::Ref<engine::Object> nokta2;
    engine::Ref<engine::Object> nokta3;
    engine::Ref<engine::Object> nokta4;
    engine::Ref<engine::Object> nokta5;
    engine::Ref<engine::Object> nokta6;
    engine::Ref<engine::AudioSource> sandikSesi;
    engine::Ref<engine::Object> hazine1; // treasure templates
    engine::Ref<engine::Object> hazine2;
    engine::Ref<engine::Object> hazine3;
    engine::Ref<engine::Object> hazine4;
    engine::Ref<engine::Object> hazine5;
    engine::Ref<engine::Object> rotationgenel; // whose world rotation each treasure takes
    engine::Ref<engine::Object> klon;          // the chest copy made by the last burst

    static void describe(engine::ClassInfo<sandik_patlat>& c);
    void on_collision_enter(const engine::Collision& collision) override;

private:
    void burst(int spawn_point);
    void drop_treasure(int row_place);

    // The chest goes at the end of the frame; a second hammer contact before then bursts
    // nothing.
    bool burst_ = false;
};

} // namespace game

// What the star and treasure pickups share: the collecting object (tagged "cibilik") touching one
// adds the pickup's amount to the stored score, shows the total in the "puanSayi" label and
// removes the pickup. Each pickup class differs only in its amount.
//
// A pickup counts on contact begin and on trigger entry alike: a star that is a trigger lets the
// player run through it, while a treasure dropped from a chest needs a solid collider to land on
// the ground, and both have to count when the player touches them.
#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "game/level_objects/touch_reaction.h"

namespace game {

class TagPickup : public TouchReaction {
public:
    engine::Ref<engine::Label> puanyazi;         // the score label, found at start
    engine::Ref<engine::AudioSource> yildizSesi; // star sound; the collecting object plays it

    void start() override;

    int32_t amount() const { return amount_; }

protected:
    explicit TagPickup(int32_t amount) : amount_(amount) {}

    template <typename T> static void describe_pickup(engine::ClassInfo<T>& c) {
        c.field("puanyazi", &TagPickup::puanyazi).field("yildizSesi", &TagPickup::yildizSesi);
    }

private:
    void touched_by(const engine::Object& other) override;

    int32_t amount_;
    // Set by the counting contact: the pickup goes at the end of the frame, and a second contact
    // arriving before then (another collider of the player, the next physics step) must not
    // count again.
    bool counted_ = false;
};

} // namespace game

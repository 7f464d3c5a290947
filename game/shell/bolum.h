// The chest room: counts down the chests the player takes, moves the door when the last one is
// taken, and loads level 1 when the player reaches the door.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"

namespace game {

class bolum : public engine::Component {
public:
    engine::Ref<engine::Label> my_text; // found at start
    int32_t sayi = 5;                   // chests left; the scene may start it elsewhere

    static void describe(engine::ClassInfo<bolum>& c);
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void show_count();
};

} // namespace game

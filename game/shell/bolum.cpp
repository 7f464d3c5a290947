// The chest room: chests counted down, the door moved on the last, the door loading level 1.
#include "game/shell/bolum.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "game/shell/progress.h"

namespace game {

namespace {
// Where the door goes once every chest is taken.
const engine::Vec3 kOpenDoorPosition{-18.46f, 1.98f, -1.7f};
} // namespace

void bolum::describe(engine::ClassInfo<bolum>& c) {
    c.field("sayi", &bolum::sayi);
}

void bolum::show_count() {
    if (engine::Label* label = my_text.get())
        label->text = std::to_string(sayi);
}

void bolum::start() {
    if (engine::Object* o = scene().find(progress::kChestCountLabel))
        my_text = o->get_component<engine::Label>();
    show_count();
}

void bolum::on_trigger_enter(engine::Collider& other) {
    engine::Object& entered = other.object();
    if (entered.tag == progress::kDoorTag)
        engine().load_scene(progress::kFirstLevel);
    if (entered.tag == progress::kChestTag) {
        --sayi;
        scene().destroy(entered);
        show_count();
        if (sayi == 0)
            if (engine::Object* door = scene().find(progress::kDoorTag))
                door->transform().set_position(kOpenDoorPosition);
    }
}

} // namespace game

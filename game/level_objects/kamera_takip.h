// The follow camera: keeps its object at the offset from `kure` it had when it started. Position
// only; the camera's rotation is never touched.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace game {

class kameraTakip : public engine::Component {
public:
    engine::Ref<engine::Object> kure; // the followed object
    engine::Vec3 aradakifark{0.0f};   // this object minus `kure`, measured at start

    static void describe(engine::ClassInfo<kameraTakip>& c) {
        c.field("kure", &kameraTakip::kure).field("aradakifark", &kameraTakip::aradakifark);
    }
    void start() override;
    void update() override;
};

} // namespace game

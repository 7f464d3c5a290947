// A component that reacts alike to a contact beginning and a trigger being entered: either way
// it is told the other collider's own object. The pickups and the collecting object's sounds
// work on solid and trigger colliders both.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"

namespace game {

class TouchReaction : public engine::Component {
public:
    void on_collision_enter(const engine::Collision& collision) override {
        if (collision.object != nullptr)
            touched_by(*collision.object);
    }
    void on_trigger_enter(engine::Collider& other) override { touched_by(other.object()); }

protected:
    virtual void touched_by(const engine::Object& other) = 0;
};

} // namespace game

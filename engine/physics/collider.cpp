// Colliders join their scene's physics world when they wake and leave when they go.
#include "engine/physics/collider.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &object().transform(); t != nullptr; t = t->parent())
        if (Rigidbody* b = t->object().get_component<Rigidbody>())
            return b;
    return nullptr;
}

void Collider::awake() {
    scene().physics().add_collider(*this);
}

void Collider::on_destroy() {
    if (collider_handle != nullptr)
        scene().physics().remove_collider(*this);
}

} // namespace engine

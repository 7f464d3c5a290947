// Registers the physics and animation components by their scene-file names.
#include "engine/physics/physics_classes.h"

#include "engine/anim/animator.h"
#include "engine/core/class_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Ties each component type to a fixed name string in the registry passed in. The strings are
// independent of the C++ class names, so a class can be renamed freely, but a changed string no
// longer matches scene files that use it.
void register_physics_classes(ClassRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<CharacterController>("CharacterController");
    registry.add<PhysicsLayers>("PhysicsLayers");
    registry.add<Animator>("Animator");
}

} // namespace engine

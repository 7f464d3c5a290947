#include "engine/physics/physics_classes.h"

#include "engine/physics/collider.h"

namespace engine {

void register_physics_classes(ClassRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
}

} // namespace engine

// A scene's physics world is one of the scene's services: made on first use, gone with the scene.
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld& Scene::physics() {
    return service<PhysicsWorld>();
}

} // namespace engine

// Placeholder until bodies are simulated: stepping does nothing.
#include "engine/physics/physics_world.h"

namespace engine {

void PhysicsWorld::step(float) {
    (void)scene_;
}

} // namespace engine

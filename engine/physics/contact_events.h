// Contact-begin and trigger-enter events collected after a physics step, and their delivery to
// the components of both objects. Events hold handles only: a callback may destroy anything, and
// each delivery first checks that both sides still exist.
#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/math/types.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;
class Scene;

struct ContactSide {
    Ref<Collider> collider;
    Ref<Object> object; // the collider's object
    Ref<Object> owner;  // the body's object when the collider has a body, else the collider's
    Ref<Rigidbody> body;
    Vec3 velocity{0.0f}; // before the step
};

struct ContactEvent {
    bool trigger = false;
    ContactSide a;
    ContactSide b;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f}; // from b toward a
};

// Side a's objects hear of b first, then side b's of a; events in the order given.
void deliver_contact_events(Scene& scene, const std::vector<ContactEvent>& events);

} // namespace engine

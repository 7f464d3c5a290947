// Delivery of contact and trigger events through Scene::run_hook, one component at a time, each
// checked alive and active just before its call.
#include "engine/physics/contact_events.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Copies the components into Refs before any hook runs, so hooks can change the object's component
// list during delivery. A null object gives an empty list.
std::vector<Ref<Component>> listeners(Object* object) {
    std::vector<Ref<Component>> out;
    if (object == nullptr)
        return out;
    for (const auto& c : object->components())
        if (!c->destroying())
            out.emplace_back(c.get());
    return out;
}

void tell(Scene& scene, Object* receiver, const ContactSide& other, const ContactEvent& e,
          const Vec3& normal, const Vec3& receiver_velocity) {
    for (Ref<Component>& ref : listeners(receiver)) {
        Component* c = ref.get();
        Collider* other_collider = other.collider.get();
        // Repeated before each call, because the previous listener's hook may have destroyed the
        // other collider or this component.
        if (c == nullptr || other_collider == nullptr || !c->is_active())
            continue;
        if (e.trigger) {
            scene.run_hook(*c, "on_trigger_enter", [&] { c->on_trigger_enter(*other_collider); });
            continue;
        }
        Collision collision;
        collision.collider = other_collider;
        collision.object = other.object.get();
        // Falls back to the collider's own object when the owner no longer exists.
        collision.body_object = other.owner.get() != nullptr ? other.owner.get() : collision.object;
        collision.rigidbody = other.body.get();
        collision.point = e.point;
        collision.normal = normal;
        // With the other side at 3 along x and the receiver at 5, the receiver is given -2.
        collision.relative_velocity = other.velocity - receiver_velocity;
        scene.run_hook(*c, "on_collision_enter", [&] { c->on_collision_enter(collision); });
    }
}

// The collider's own object hears first, then the body's object if it is a different one; without
// that comparison, a collider on the same object as its body would report each event twice.
void tell_side(Scene& scene, const ContactSide& self, const ContactSide& other,
               const ContactEvent& e, const Vec3& normal) {
    Object* object = self.object.get();
    Object* owner = self.owner.get();
    tell(scene, object, other, e, normal, self.velocity);
    if (owner != nullptr && owner != object)
        tell(scene, owner, other, e, normal, self.velocity);
}

} // namespace

void deliver_contact_events(Scene& scene, const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        // The event's normal points from b toward a, so a takes it as it is and b takes it
        // negated: each receiver sees a normal pointing toward itself.
        tell_side(scene, e.a, e.b, e, e.normal);
        tell_side(scene, e.b, e.a, e, -e.normal);
    }
}

} // namespace engine

// The scene's physics world on Bullet. Every collider, body and character controller is a record
// (world_records.h) with its Bullet object(s); the records are built lazily (at the next step or
// query), kept in step with the game's transforms before each step, and write dynamic bodies'
// poses back after it. Contact events come from the dispatcher's manifolds through the
// ContactTracker. The work is cut by step across the world_*.cpp files (see world_impl.h).
#include "engine/physics/world_impl.h"

#include <string>

#include "engine/core/engine_core.h"
#include "engine/core/scene.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene), impl_(std::make_unique<Impl>(*this)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(to_bt(g));
    // Bullet passes new gravity on only to awake bodies in its own world, so sleepers and loose
    // bodies are set here. Waking them lets a resting body respond, for instance when gravity
    // turns upward.
    for (auto& r : impl_->records)
        if (r->dynamic() && r->bt_object && r->params.gravity) {
            r->rigid()->setGravity(to_bt(g));
            impl_->wake(*r);
        }
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
        scene_->core().log().error("set_layers_collide: layers " + std::to_string(a) + " and " +
                                   std::to_string(b) + " must be within 0..31; nothing changed");
        return;
    }
    Impl& w = *impl_;
    uint32_t bit_a = 1u << a, bit_b = 1u << b;
    if (collide) {
        w.masks[size_t(a)] |= bit_b;
        w.masks[size_t(b)] |= bit_a;
    } else {
        w.masks[size_t(a)] &= ~bit_b;
        w.masks[size_t(b)] &= ~bit_a;
    }
    w.refilter();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers)
        return false;
    return (impl_->masks[size_t(a)] & (1u << b)) != 0;
}

size_t PhysicsWorld::collision_object_count() {
    impl_->prepare();
    // A controller counts as two objects, sensor and solid, and a loose body as none.
    return size_t(impl_->world.getNumCollisionObjects());
}

size_t PhysicsWorld::broadphase_pair_count() {
    impl_->prepare();
    return size_t(impl_->world.getPairCache()->getNumOverlappingPairs());
}

} // namespace engine

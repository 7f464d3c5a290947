// Collider shapes. A trigger reports entries and does not block. A collider moves with the
// Rigidbody on its object or nearest ancestor; without one it is static (game code may still move
// it, and the world follows). Its layer (0..31) decides, with the world's layer table, what it
// collides with (see PhysicsWorld::set_layers_collide and PhysicsLayers).
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    bool is_trigger = false;
    Vec3 center{0.0f}; // in the object's own axes, before its scale
    // 0..31; a value outside is logged as an error when the world builds it and clamped.
    int32_t layer = 0;

    template <typename T> static void describe_collider(ClassInfo<T>& c) {
        c.field("isTrigger", &Collider::is_trigger)
            .field("center", &Collider::center)
            .field("layer", &Collider::layer);
    }

    // The body this collider moves with: a Rigidbody on its object or the nearest ancestor's;
    // null for a static collider.
    Rigidbody* attached_rigidbody() const;

    void awake() override;
    void on_destroy() override;

    // Owned by the physics world; opaque to everything else.
    void* collider_handle = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    static void describe(ClassInfo<BoxCollider>& c) {
        describe_collider(c);
        c.field("size", &BoxCollider::size);
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(ClassInfo<SphereCollider>& c) {
        describe_collider(c);
        c.field("radius", &SphereCollider::radius);
    }
};

// Upright capsule (along y).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    static void describe(ClassInfo<CapsuleCollider>& c) {
        describe_collider(c);
        c.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
    }
};

} // namespace engine

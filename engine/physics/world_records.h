// What the physics world keeps per collider, body and controller. Internal to the world: only
// its own files (world_*.cpp, physics_world.cpp) include it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/body_store.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_cache.h"

namespace engine::physics_detail {

// A manifold point this close (or closer) begins a touch; the touch lasts while Bullet keeps the
// manifold's points (up to its contact breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.005f;
// The sensor capsule of a character controller is this many skin widths larger than the capsule,
// so that what the capsule rests against (a skin away) registers as touching.
constexpr float kSensorSkins = 2.0f;
// Bullet's user index on a controller's blocking capsule; its sensor and every other object use 0.
// (User index 2 is 1 on objects that take part in the next step's narrow phase.)
constexpr int kSolidRole = 1;
// Bullet's user index 3 says how an object pairs, so that the pair filter decides the common pairs
// from the Bullet objects alone, without reading their records: a dynamic body pairs with every
// other dynamic body and static object, whatever their records hold (layers aside).
constexpr int kPairsByRecord = 0; // the records decide (so does any other value)
constexpr int kPairsDynamic = 1;  // a dynamic body
constexpr int kPairsStatic = 2;   // a static collider
// A sleeping body's transform and fields are looked at every this many steps (awake bodies, static
// and kinematic ones every step): a resting pile costs little, and a sleeping body that the game
// moves is caught within this many steps (at once if Bullet wakes it first).
constexpr uint32_t kSleeperPollSteps = 4;

inline btVector3 to_bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 to_vec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat to_quat(const btQuaternion& q) {
    return quat_xyzw(q.x(), q.y(), q.z(), q.w());
}
inline btTransform to_bt(const Vec3& p, const Quat& q) {
    return btTransform(to_bt(q), to_bt(p));
}

enum class Kind : uint8_t { Static, AttachedTrigger, Body, Controller };

struct Pose {
    Vec3 position{0.0f};
    Quat rotation = quat_identity();
    bool operator==(const Pose&) const = default;
};

inline Pose pose_of(const Object& o) {
    return Pose{o.transform().position(), o.transform().rotation()};
}

// What a collider's Bullet shape was built from; a change means a rebuild.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    bool active = false;
    bool trigger = false;
    Vec3 dims{0.0f};   // box: full size; sphere: x = radius; capsule: x = radius, y = height
    Vec3 offset{0.0f}; // the collider's centre in its object's axes, scaled
    Pose relative;     // the collider's object relative to its body's object
    int32_t layer = 0; // as set, before clamping
    bool operator==(const ShapeKey&) const = default;
};

inline ShapeKind kind_of(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c) != nullptr)
        return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c) != nullptr)
        return ShapeKind::Capsule;
    return ShapeKind::Box;
}

inline float largest(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// The fields a lone collider on a root object was built from: comparing them each step is
// cheaper than working out its key.
struct RawKey {
    Vec3 size{0.0f};
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    bool trigger = false;
    bool enabled = false;
    int32_t layer = 0;
    bool operator==(const RawKey&) const = default;
};

inline RawKey raw_key(const Collider& c, ShapeKind kind) {
    RawKey k;
    switch (kind) {
    case ShapeKind::Box:
        k.size = static_cast<const BoxCollider&>(c).size;
        break;
    case ShapeKind::Sphere:
        k.size.x = static_cast<const SphereCollider&>(c).radius;
        break;
    case ShapeKind::Capsule:
        k.size.x = static_cast<const CapsuleCollider&>(c).radius;
        k.size.y = static_cast<const CapsuleCollider&>(c).height;
        break;
    }
    k.center = c.center;
    k.scale = c.object().transform().local_scale();
    k.trigger = c.is_trigger;
    k.enabled = c.enabled;
    k.layer = c.layer;
    return k;
}

struct Entry;

// One collider's share in a record.
struct Part {
    Collider* collider = nullptr;
    ShapeKind kind = ShapeKind::Box;
    uint64_t seq = 0;
    Entry* owner = nullptr;
    ShapeKey key;
    bool pending = false; // waiting in the list of parts to (re)assign
    size_t index = 0;     // in Impl::parts
};

struct BodyParams {
    float mass = 1.0f;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0.0f;
    float angular_drag = 0.0f;
    bool freeze_rotation = false;
    bool continuous = true;
    float sleep_delay = 2.0f;
    bool operator==(const BodyParams&) const = default;
};

inline BodyParams params_of(const Rigidbody& b) {
    return BodyParams{b.mass,         b.is_kinematic,    b.use_gravity,          b.drag,
                      b.angular_drag, b.freeze_rotation, b.continuous_collision, b.sleep_delay};
}

// A kinematic body's target pose: Bullet reads it each step and derives the body's velocity.
class KinematicTarget : public btMotionState {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    btTransform target;
    explicit KinematicTarget(const btTransform& t) : target(t) {}
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

// One Bullet object (two for a character controller) and what it stands for. The fields each
// step reads come first, so that a resting body costs few cache lines; those the write-back of
// an awake body reads (up to `com`) fit in its first two.
struct Entry {
    Kind kind = Kind::Static;
    bool in_world = false;
    bool trigger = false;
    bool compound = false;
    bool queued = false;      // waiting in the build queue
    bool placed = false;      // a controller's Bullet objects stand at `pose`
    bool moved = false;       // a controller was placed anew since the last step
    Object* object = nullptr; // whose transform places it
    Rigidbody* body = nullptr;
    Collider* single = nullptr; // the only part's collider, when it sits on this root object
    ShapeKind single_kind = ShapeKind::Box;
    uint32_t synced_for = 0; // the step whose sync last took in a dynamic body's pose
    ObjectPtr bt_object;
    size_t index = 0; // in Impl::records
    BodyParams params;
    Pose pose;      // the transform pose last taken in or written back
    Vec3 com{0.0f}; // a body's centre of mass in its object's axes
    RawKey raw;     // what the single part was built from
    Vec3 velocity_before{0.0f};
    int layer = 0;         // clamped to 0..31
    int32_t set_layer = 0; // a controller's layer field when built
    bool collides = true;  // false for a body without colliders: it takes no broadphase pair
    bool loose = false;    // a dynamic body without colliders, stepped outside Bullet's world
    size_t loose_index = 0;

    uint64_t seq = 0;
    CharacterController* controller = nullptr;
    Entry* attached_to = nullptr;   // an attached trigger's body record
    std::vector<Part*> parts;       // a body's solid colliders; otherwise the one collider
    std::vector<Part*> shape_parts; // the parts in the shape, in compound child order
    Vec3 capsule{0.0f};             // a controller's radius, cylinder and skin when built
    std::vector<std::shared_ptr<btCollisionShape>> shapes; // from the world's ShapeCache
    std::unique_ptr<btCompoundShape> compound_shape;
    std::shared_ptr<btCollisionShape> solid_shape;
    std::unique_ptr<KinematicTarget> motion_state;
    std::unique_ptr<btCollisionObject> solid; // a controller's blocking capsule
    int riders = 0;                           // attached triggers riding on this body

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(bt_object.get()); }
    bool dynamic() const { return kind == Kind::Body && !params.kinematic; }
    // How it moves, for deciding which pairs matter.
    Kind pairing_kind() const { return attached_to != nullptr ? attached_to->kind : kind; }
    bool pairing_kinematic() const {
        const Entry* b = attached_to != nullptr ? attached_to : this;
        return b->kind == Kind::Body && b->params.kinematic;
    }
};

inline Entry* record_of(const btCollisionObject* o) {
    return o == nullptr ? nullptr : static_cast<Entry*>(o->getUserPointer());
}

inline bool is_solid(const btCollisionObject* o) {
    return o->getUserIndex() == kSolidRole;
}

inline ContactTracker::PairKey pair_key(const Entry& a, const Entry& b) {
    return a.seq < b.seq ? ContactTracker::PairKey{a.seq, b.seq}
                         : ContactTracker::PairKey{b.seq, a.seq};
}

inline bool fixed(const Entry& r) {
    return r.pairing_kind() == Kind::Static;
}

// Whether `o` is `root` or one of its descendants.
inline bool in_subtree(const Object& o, const Object& root) {
    for (const Transform* t = &o.transform(); t != nullptr; t = t->parent())
        if (&t->object() == &root)
            return true;
    return false;
}

// A character controller ignores the colliders of its own object and its descendants (a
// character may carry several, and a weapon on a child).
inline bool own_part_of_controller(const Entry& controller, const Entry& other) {
    return controller.kind == Kind::Controller && in_subtree(*other.object, *controller.object);
}

inline float volume_of(const ShapeKey& k) {
    constexpr float kPi = 3.14159265f;
    switch (k.kind) {
    case ShapeKind::Sphere:
        return 4.0f / 3.0f * kPi * k.dims.x * k.dims.x * k.dims.x;
    case ShapeKind::Capsule: {
        float r = k.dims.x;
        return kPi * r * r * std::max(0.0f, k.dims.y - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
    }
    case ShapeKind::Box:
        break;
    }
    return std::abs(k.dims.x * k.dims.y * k.dims.z);
}

// Bullet damps by (1 - d)^dt; a drag coefficient D damps by about exp(-D dt).
inline float damping_of(float drag) {
    return drag <= 0.0f ? 0.0f : 1.0f - std::exp(-drag);
}

} // namespace engine::physics_detail

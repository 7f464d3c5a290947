// The physics world's state: Bullet's world and the records of every collider, body and
// controller. Internal to the world; its work is cut by step into world_records.cpp (which record
// a collider belongs to), world_build.cpp (Bullet objects from records), world_sync.cpp (the
// game's transforms taken in), world_step.cpp (the step and the write-back), world_contacts.cpp,
// world_forces.cpp, world_controllers.cpp and world_queries.cpp.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/contact_events.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_cache.h"
#include "engine/physics/world_hooks.h"
#include "engine/physics/world_records.h"

namespace engine {

// Only the world's own files include this header.
using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner)
        : owner(owner), dispatcher(&config, tracker, in_step),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(to_bt(owner.gravity_));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        masks.fill(~0u);
    }
    ~Impl() {
        while (!records.empty())
            destroy_record(*records.back());
    }

    PhysicsWorld& owner;
    bool in_step = false;
    ContactTracker tracker;
    btDefaultCollisionConfiguration config;
    TrackingDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    SteppedWorld world;
    ShapeCache shape_cache; // before the records, which hold its shapes
    BodyStore body_store;   // before the records, which hold its bodies
    uint64_t next_seq = 1;
    uint32_t step_count = 0;
    // The records live side by side in `entry_store` (slots of destroyed ones reused), so that the
    // per-step walks over them read memory in order rather than one allocation each.
    std::deque<Entry> entry_store;
    std::vector<Entry*> free_entries;
    std::vector<Entry*> records;
    std::vector<uint8_t> sleeping; // by record index: a dynamic body asleep since the last step
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<Part*> pending_parts;
    std::vector<Entry*> pending_bodies;
    std::vector<Entry*> build_queue;
    std::vector<Entry*> loose_bodies; // dynamic bodies without colliders, outside Bullet's world
    std::vector<Entry*> moved_controllers;      // placed anew since the last step
    std::vector<std::pair<int, Entry*>> nested; // write-back of bodies under other objects
    std::vector<Vec3> scratch_centres;          // build_body's part centres
    std::vector<ContactEvent> events;
    // By layer: the layers it collides with.
    std::array<uint32_t, PhysicsWorld::kLayers> masks{};
    std::vector<ContactTracker::PairKey> event_keys;    // scan_contacts' scratch
    std::vector<Entry*> due;                            // sync_all's scratch
    std::vector<btPersistentManifold*> stepped_scratch; // scan_contacts' scratch
    // What one controller's sweeps may meet (shared_sweeps.cpp).
    struct SweepRegion {
        const Entry* controller = nullptr; // none: no region, each sweep walks the broadphase
        btVector3 min{0, 0, 0};
        btVector3 max{0, 0, 0};
        std::vector<const btCollisionObject*> candidates; // in the broadphase's walking order
    };
    SweepRegion sweep_region;

    // ----- records and parts (world_records.cpp)
    Entry& new_record(Kind kind, Object& object);
    void destroy_record(Entry& r);
    void queue_build(Entry& r);
    void queue_part(Part& p);
    void detach(Part& p);
    // The registered body a collider moves with: on its object or the nearest ancestor.
    static Rigidbody* registered_body(Object& start);
    void assign(Part& p);
    void adopt_subtree(Object& o);
    // Assigns new and orphaned colliders, then builds what changed. Cheap when nothing did.
    void prepare();
    Collider* collider_of(const Entry& r, int child) const;

    // ----- shapes and Bullet objects (world_build.cpp)
    ShapeKey key_of(const Part& p, const Entry& r) const;
    void unbuild(Entry& r);
    bool wanted(const Entry& r) const;
    void add_to_world(Entry& r);
    void remove_from_world(Entry& r);
    void build(Entry& r);
    // The layer of a record: its collider's, a body's first solid collider's, a controller's.
    int clamped_layer(Entry& r) const;
    // After the layer table changed: objects whose mask changed go out of the broadphase and
    // back in, so that their pairs are made afresh under the new masks.
    void refilter();
    void build_collider(Entry& r);
    btTransform collider_transform(const Entry& r) const;
    btTransform body_transform(const Entry& r) const;
    void build_body(Entry& r, const btVector3& velocity, const btVector3& spin);
    void apply_params(Entry& r, btRigidBody& body);
    // Small fast bodies (a thrown hammer) would pass through thin walls in one step.
    static void enable_ccd(btRigidBody& body);
    // A controller's capsule: its centre relative to the object's position, radius, cylinder.
    struct Capsule {
        Vec3 offset{0.0f};
        float radius = 0.5f;
        float cylinder = 1.0f;
    };
    static Capsule capsule_of(const CharacterController& c);
    static Vec3 capsule_key(const CharacterController& c);
    void build_controller(Entry& r);

    // ----- taking in the game's transforms (world_sync.cpp)
    // A changed shape or body setting: true when the record was queued for a rebuild.
    bool changed(Entry& r);
    // Every record due a look: the awake ones, and the sleeping ones whose turn it is.
    void sync_all();
    void sync_before_step(Entry& r);
    void sync_body(Entry& r, const Pose& now);
    void place_controller(Entry& r);
    void refresh_bounds(Entry& r);
    void wake(Entry& r);

    // ----- writing poses back after the step (world_step.cpp)
    void write_back(Entry& r);
    // A root object's body whose pose was taken in before this step: nothing but Bullet moved it
    // since, so its new pose is written without looking for a move by the game.
    void write_root_pose(Entry& r, Transform& tf);
    // Bullet puts a body to sleep after it has rested for one delay shared by the whole process
    // (2 s); a body with a shorter delay has its rest counted up to that point once it has
    // rested its own, so it sleeps at the next step as a body that rested 2 s would.
    static void hasten_sleep(const Entry& r, btRigidBody& body);
    // Every dynamic body that took part in the step (user index 2) or is awake after it writes its
    // pose back; the others slept through and are not touched. Parents before children, so that
    // a child body's pose is set under its parent's new one.
    void write_back_all();
    void write_back_if_moved(btRigidBody& body);
    static int depth_of(const Object& o);

    // ----- contacts (world_contacts.cpp)
    ContactSide side_of(const Entry& r, int child) const;
    void scan_contacts();
    void scan_manifold(btPersistentManifold& m);
    // A sleeping body resting on a character's capsule wakes when the character has moved.
    void wake_rider(const btPersistentManifold& m);

    // ----- bodies and forces (world_forces.cpp)
    Entry* body_record(const Rigidbody& b);
    // The world pose and size of each shape part of a record (for explosion forces).
    struct PartGeometry {
        const ShapeKey* key = nullptr;
        Vec3 center{0.0f};
        Quat rotation = quat_identity();
    };
    std::vector<PartGeometry> geometry_of(const Entry& r) const;

    // ----- controllers (world_controllers.cpp, shared_sweeps.cpp)
    // The sweep over the region's candidates, as Bullet's own would go over the broadphase; false
    // when the sweep leaves the region.
    bool sweep_in_region(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                         btCollisionWorld::ConvexResultCallback& cb) const;
    // Bullet's contact test of the probe (the controller's capsule, outside the world) over the
    // region's candidates; false when the probe is not within the region.
    bool contact_test_in_region(const Entry& controller, btCollisionObject& probe,
                                btCollisionWorld::ContactResultCallback& cb);
    // A build changes the broadphase: the region's walk is out of date.
    void drop_stale_region();
    // The most upward face of a box that the point lies on; other shapes are round, and their
    // contact normal is their surface's.
    Vec3 ground_normal(const Entry& r, int child, const Vec3& point, const Vec3& normal) const;
};

} // namespace engine

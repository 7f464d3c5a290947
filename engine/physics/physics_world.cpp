// The scene's physics world on Bullet. Every collider, body and character controller is a record
// (world_records.h) with its Bullet object(s); the records are built lazily (at the next step or
// query), kept in step with the game's transforms before each step, and write dynamic bodies'
// poses back after it. Contact events come from the dispatcher's manifolds through the
// ContactTracker.
#include "engine/physics/physics_world.h"

#include "engine/physics/loose_body.h"
#include "engine/physics/world_records.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/closest_point.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_events.h"
#include "engine/physics/contact_tracker.h"

namespace engine {

using namespace physics_detail;

// Keeps a record for each body, controller, trigger and bodiless collider and drives them through
// one cycle. Registration and game changes queue work; prepare() assigns colliders to records and
// builds their Bullet objects; step() copies moved transforms in, steps Bullet and the loose
// bodies, scans manifolds for new contacts, writes poses back and delivers the events. Public
// calls that need built objects run prepare() first, so they see additions made since the last
// step. Records, parts and queues name one another by raw pointer, so a removal has to clear the
// links to what it frees.
struct PhysicsWorld::Impl {
    // The world is handed pointers to the config, dispatcher, broadphase and solver, and the
    // dispatcher gets the tracker and in_step, so those members are declared before their users.
    // Reordering the declarations would hand out objects not yet constructed.
    explicit Impl(PhysicsWorld& owner)
        : owner(owner), dispatcher(&config, tracker, in_step),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(to_bt(owner.gravity_));
        // With this off, Bullet's step refreshes the bounds of active objects only. Code that
        // moves a static or sleeping object must call updateSingleAabb itself, as sync_before_step
        // and place_controller do.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // All bits set: each layer collides with every layer, itself included, until
        // set_layers_collide clears a pair.
        masks.fill(~0u);
    }
    ~Impl() {
        // Taking a record down needs the world, so the records go here, while the other members
        // are still alive.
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
    // One counter numbers both records and parts, so their numbers can be compared with each
    // other. Sorting by them gives creation order, independent of pointer values.
    uint64_t next_seq = 1;
    uint32_t step_count = 0;
    // A record sits at records[r.index], and sleeping runs parallel to this vector, so adding and
    // removing must change both.
    std::vector<std::unique_ptr<Entry>> records;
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

    // ----- records and parts

    Entry& new_record(Kind kind, Object& object) {
        auto r = std::make_unique<Entry>();
        r->seq = next_seq++;
        r->kind = kind;
        r->object = &object;
        r->index = records.size();
        records.push_back(std::move(r));
        sleeping.push_back(0);
        return *records.back();
    }

    void destroy_record(Entry& r) {
        // unbuild() uses r.index to reach the sleeping flag, so it has to run before the slot is
        // refilled below.
        unbuild(r);
        if (r.attached_to != nullptr)
            --r.attached_to->riders;
        for (Part* p : r.parts)
            if (p->owner == &r)
                p->owner = nullptr;
        std::erase(build_queue, &r);
        std::erase(pending_bodies, &r);
        if (r.moved)
            std::erase(moved_controllers, &r);
        // The last record fills the gap. The index is copied first because the move destroys r,
        // unless r is itself the last, when unique_ptr survives the move onto itself. With records
        // 0 to 4 and i = 1, record 4 becomes record 1 and four remain.
        size_t i = r.index;
        records[i] = std::move(records.back());
        records[i]->index = i;
        records.pop_back();
        sleeping[i] = sleeping.back();
        sleeping.pop_back();
    }

    void queue_build(Entry& r) {
        // The flag keeps a record in the queue once, so a body with several changed colliders is
        // rebuilt once per pass.
        if (!r.queued) {
            r.queued = true;
            build_queue.push_back(&r);
        }
    }

    void queue_part(Part& p) {
        if (!p.pending) {
            p.pending = true;
            pending_parts.push_back(&p);
        }
    }

    void detach(Part& p) {
        // A body outlives its colliders and is only rebuilt without this one. Any other record
        // that owns a part exists for that part alone, so it is destroyed, and a pointer the
        // caller still holds to it is dead afterwards.
        Entry* r = p.owner;
        if (r == nullptr)
            return;
        p.owner = nullptr;
        std::erase(r->parts, &p);
        if (r->kind == Kind::Body)
            queue_build(*r);
        else
            destroy_record(*r);
    }

    // The registered body a collider moves with: on its object or the nearest ancestor.
    static Rigidbody* registered_body(Object& start) {
        // Walks from the collider's own object to the root, so the nearest body wins. Bodies
        // without a handle or being destroyed are passed over and the search goes on above them.
        for (Transform* t = &start.transform(); t != nullptr; t = t->parent())
            for (const auto& c : t->object().components())
                if (auto* b = dynamic_cast<Rigidbody*>(c.get()))
                    if (b->body_handle != nullptr && !b->destroying())
                        return b;
        return nullptr;
    }

    // Decides which record a collider belongs to. A solid collider under a body joins the body's
    // record, and one without a body gets a Static record. A trigger has a record of its own,
    // attached to the body if there is one, so it adds nothing to the body's shape or mass.
    void assign(Part& p) {
        Collider& c = *p.collider;
        Rigidbody* body = registered_body(c.object());
        Entry* body_record = body != nullptr ? static_cast<Entry*>(body->body_handle) : nullptr;
        bool trigger = c.is_trigger;
        Entry* current = p.owner;
        if (current != nullptr) {
            // The current record still fits when its kind, trigger flag and body match what a
            // fresh assignment would give; then a rebuild is enough. Otherwise the part leaves it
            // and is placed anew below.
            bool same = trigger ? (current->kind != Kind::Body && current->trigger &&
                                   current->attached_to == body_record)
                                : (body_record != nullptr
                                       ? current == body_record
                                       : current->kind == Kind::Static && !current->trigger);
            if (same) {
                queue_build(*current);
                return;
            }
            detach(p);
        }
        if (!trigger && body_record != nullptr) {
            p.owner = body_record;
            body_record->parts.push_back(&p);
            // Ordered by creation number so that the compound's child order, and the first
            // collider, which sets the body's layer, do not depend on the order of adoption.
            std::sort(body_record->parts.begin(), body_record->parts.end(),
                      [](const Part* a, const Part* b) { return a->seq < b->seq; });
            queue_build(*body_record);
            return;
        }
        Kind kind = trigger && body_record != nullptr ? Kind::AttachedTrigger : Kind::Static;
        Entry& r = new_record(kind, c.object());
        r.trigger = trigger;
        r.attached_to = kind == Kind::AttachedTrigger ? body_record : nullptr;
        // Counted so that remove_body can skip the search through all records when no trigger
        // rides on the body.
        if (r.attached_to != nullptr)
            ++r.attached_to->riders;
        r.body = kind == Kind::AttachedTrigger ? body : nullptr;
        r.parts.push_back(&p);
        p.owner = &r;
        queue_build(r);
    }

    // Queues the registered colliders at and below the object, including those under a nested
    // body. assign() looks up the nearest body again, so the nested body's colliders stay with it.
    void adopt_subtree(Object& o) {
        for (const auto& c : o.components())
            if (auto* col = dynamic_cast<Collider*>(c.get()))
                if (col->collider_handle != nullptr)
                    queue_part(*static_cast<Part*>(col->collider_handle));
        for (Object* child : o.transform().children())
            adopt_subtree(*child);
    }

    // Assigns new and orphaned colliders, then builds what changed. Cheap when nothing did.
    void prepare() {
        while (!pending_bodies.empty() || !pending_parts.empty() || !build_queue.empty()) {
            // Each queue is swapped into a local before it is walked, because the work fills the
            // later queues: bodies queue parts, and parts queue builds. In this order a record is
            // built after its parts are settled.
            std::vector<Entry*> bodies;
            bodies.swap(pending_bodies);
            for (Entry* b : bodies)
                adopt_subtree(*b->object);
            std::vector<Part*> todo;
            todo.swap(pending_parts);
            for (Part* p : todo) {
                p->pending = false;
                assign(*p);
            }
            // Swapped only now because assign() may destroy records, and destroy_record can take
            // them out of build_queue only while they are still in it.
            std::vector<Entry*> builds;
            builds.swap(build_queue);
            std::sort(builds.begin(), builds.end(),
                      [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
            for (Entry* r : builds) {
                r->queued = false;
                build(*r);
            }
        }
    }

    // ----- shapes and Bullet objects

    ShapeKey key_of(const Part& p, const Entry& r) const {
        // The key is the part's shape as Bullet will see it; changed() compares a fresh one with
        // the stored one to spot edits. Sizes use the absolute scale, so a mirrored object keeps
        // positive sizes, while the offset keeps the sign. A capsule of radius 0.5 and height 2
        // scaled by (1, 2, 3) gets dims.x = 1.5 and dims.y = 4.
        const Collider& c = *p.collider;
        const Object& o = c.object();
        Vec3 scale = o.transform().lossy_scale();
        Vec3 s = glm::abs(scale);
        ShapeKey k;
        k.kind = p.kind;
        k.active = c.is_active();
        k.trigger = c.is_trigger;
        switch (p.kind) {
        case ShapeKind::Box:
            k.dims = glm::abs(static_cast<const BoxCollider&>(c).size) * s;
            break;
        case ShapeKind::Sphere:
            k.dims.x = std::abs(static_cast<const SphereCollider&>(c).radius) * largest(s);
            break;
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims.x = std::abs(cap.radius) * std::max(s.x, s.z);
            k.dims.y = std::abs(cap.height) * s.y;
            break;
        }
        }
        k.offset = c.center * scale;
        k.layer = c.layer;
        // A collider on another object also needs its pose in the axes of the record's object.
        // With no rotation, a collider object at (3, 0, 0) and a record object at (1, 0, 0) give a
        // relative position of (2, 0, 0).
        if (&o != r.object) {
            Pose frame = pose_of(*r.object);
            Pose mine = pose_of(o);
            Quat inv = glm::inverse(frame.rotation);
            k.relative = Pose{inv * (mine.position - frame.position), inv * mine.rotation};
        }
        return k;
    }

    void unbuild(Entry& r) {
        // The objects leave the world while their shapes still exist, and the shapes are released
        // after the objects that point to them.
        if (r.in_world)
            remove_from_world(r);
        r.bt_object.reset();
        r.solid.reset();
        r.motion_state.reset();
        r.compound_shape.reset();
        r.shapes.clear();
        r.solid_shape.reset();
        r.shape_parts.clear();
        r.compound = false;
        r.placed = false;
    }

    bool wanted(const Entry& r) const {
        switch (r.kind) {
        case Kind::Static:
        case Kind::AttachedTrigger:
            // A Static or AttachedTrigger record has exactly one part, since detach() destroys the
            // record when that part leaves, so front() is valid.
            return r.parts.front()->collider->is_active();
        case Kind::Body:
            return r.body->is_active();
        case Kind::Controller:
            return r.controller->is_active();
        }
        return false;
    }

    void add_to_world(Entry& r) {
        if (r.in_world || !r.bt_object)
            return;
        // Bullet's group and mask: a pair of layers that do not collide never becomes a
        // broadphase pair. A body without colliders has neither and pairs with nothing.
        int group = r.collides ? int(1u << r.layer) : 0;
        int all = r.collides ? int(masks[size_t(r.layer)]) : 0;
        r.loose = r.dynamic() && !r.collides;
        if (r.loose) {
            // Not in Bullet's world at all: step_loose_body() moves it.
            r.loose_index = loose_bodies.size();
            loose_bodies.push_back(&r);
            sleeping[r.index] = 0;
            r.rigid()->setUserIndex2(1);
            // Bullet sets a body's gravity when the body is added to its world. A loose body never
            // is, so it is set here.
            r.rigid()->setGravity(r.params.gravity ? world.getGravity() : btVector3(0, 0, 0));
        } else if (r.kind == Kind::Body) {
            world.addRigidBody(r.rigid(), group, all);
            sleeping[r.index] = 0; // looked at in full at the next step
            r.rigid()->setUserIndex2(1);
        } else
            world.addCollisionObject(r.bt_object.get(), group, all);
        if (r.solid)
            world.addCollisionObject(r.solid.get(), group, all);
        r.in_world = true;
    }

    void remove_from_world(Entry& r) {
        if (!r.in_world)
            return;
        // A record outside the world must not count as a sleeper, or sync_before_step would look
        // at it only now and then and notice its reactivation late.
        sleeping[r.index] = 0;
        r.in_world = false;
        if (r.loose) {
            r.loose = false;
            // The last loose body fills the gap and has to learn its new index. If r is the last,
            // the two assignments change nothing.
            Entry* last = loose_bodies.back();
            loose_bodies[r.loose_index] = last;
            last->loose_index = r.loose_index;
            loose_bodies.pop_back();
            return;
        }
        world.removeCollisionObject(r.bt_object.get());
        if (r.solid)
            world.removeCollisionObject(r.solid.get());
        r.in_world = false;
    }

    void build(Entry& r) {
        // unbuild() destroys the rigid body, so its velocities are read first and given to the new
        // one: a moving crate whose collider is resized goes on moving.
        btVector3 keep_velocity(0, 0, 0), keep_spin(0, 0, 0);
        if (r.kind == Kind::Body && r.bt_object) {
            keep_velocity = r.rigid()->getLinearVelocity();
            keep_spin = r.rigid()->getAngularVelocity();
        }
        unbuild(r);
        r.pose = pose_of(*r.object);
        // A single collider on a record object without a parent: its world scale is its own scale,
        // so changed() can compare the raw fields instead of working out a full key.
        bool lone = r.parts.size() == 1 && &r.parts.front()->collider->object() == r.object &&
                    r.object->transform().parent() == nullptr;
        r.single = lone ? r.parts.front() : nullptr;
        if (lone)
            r.raw = raw_key(*r.single->collider, r.single->kind);
        switch (r.kind) {
        case Kind::Static:
        case Kind::AttachedTrigger:
            build_collider(r);
            break;
        case Kind::Body:
            build_body(r, keep_velocity, keep_spin);
            break;
        case Kind::Controller:
            build_controller(r);
            break;
        }
        // Needs the shape_parts that the build has just filled, and add_to_world() turns the
        // result into group and mask bits.
        r.layer = clamped_layer(r);
        if (wanted(r))
            add_to_world(r);
    }

    // The layer of a record: its collider's, a body's first solid collider's, a controller's.
    int clamped_layer(Entry& r) const {
        const Collider* c = nullptr;
        if (r.kind == Kind::Controller)
            c = r.controller;
        else if (!r.shape_parts.empty())
            c = r.shape_parts.front()->collider;
        if (c == nullptr)
            return 0;
        // The raw value is kept for changed() to compare. Comparing with the clamped layer would
        // make a controller set to layer 40 look changed at each step, with a rebuild and a logged
        // error every time.
        if (r.kind == Kind::Controller)
            r.set_layer = c->layer;
        int32_t layer = c->layer;
        if (layer >= 0 && layer < PhysicsWorld::kLayers)
            return int(layer);
        owner.scene_->engine().log().error("collider on \"" + c->object().name + "\": layer " +
                                           std::to_string(layer) + " is outside 0..31, clamped");
        return std::clamp(int(layer), 0, PhysicsWorld::kLayers - 1);
    }

    // After the layer table changed: objects whose mask changed go out of the broadphase and
    // back in, so that their pairs are made afresh under the new masks.
    void refilter() {
        for (auto& r : records) {
            if (!r->in_world || !r->collides)
                continue;
            // The broadphase holds the mask an object was added with, so a match means the table
            // change did not concern this layer. Skipping those objects spares their pairs and
            // contacts.
            const btBroadphaseProxy* proxy = r->bt_object->getBroadphaseHandle();
            if (proxy != nullptr &&
                uint32_t(proxy->m_collisionFilterMask) == masks[size_t(r->layer)])
                continue;
            remove_from_world(*r);
            add_to_world(*r);
        }
    }

    void build_collider(Entry& r) {
        Part& p = *r.parts.front();
        p.key = key_of(p, r);
        r.shapes.push_back(shape_cache.get(p.key.kind, p.key.dims));
        r.shape_parts.push_back(&p);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(r.shapes.back().get());
        o->setWorldTransform(collider_transform(r));
        int flags = r.kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                           : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r.trigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Static objects sleep, as Bullet's static rigid bodies do: a resting body against one
        // then needs no narrow phase until something wakes it.
        o->setActivationState(r.kind == Kind::AttachedTrigger ? DISABLE_DEACTIVATION
                                                              : ISLAND_SLEEPING);
        // With 0 for a static object, scan_contacts skips its manifolds against a sleeping body. A
        // trigger on a body is looked at in every scan.
        o->setUserIndex2(r.kind == Kind::AttachedTrigger ? 1 : 0); // takes part in steps
        o->setUserPointer(&r);
        r.bt_object = std::move(o);
    }

    btTransform collider_transform(const Entry& r) const {
        const Part& p = *r.parts.front();
        // key.offset is already scaled, so it only has to be turned into world axes. At (0, 5, 0),
        // turned 90 degrees about z, an offset of (1, 0, 0) puts the shape at (0, 6, 0).
        return to_bt(r.pose.position + r.pose.rotation * p.key.offset, r.pose.rotation);
    }

    btTransform body_transform(const Entry& r) const {
        // Bullet's origin for a body is its centre of mass, the game's is the object's position.
        // With com (0, 1, 0) and no rotation, an object at the world's origin has its Bullet body
        // at (0, 1, 0); write_back() undoes the shift.
        return to_bt(r.pose.position + r.pose.rotation * r.com, r.pose.rotation);
    }

    void build_body(Entry& r, const btVector3& velocity, const btVector3& spin) {
        r.params = params_of(*r.body);
        // Each active part's centre in the body's axes; the centre of mass weighs them by volume.
        std::vector<Vec3>& centres = scratch_centres; // no allocation per body built
        centres.clear();
        float total = 0.0f;
        Vec3 weighted{0.0f};
        for (Part* p : r.parts) {
            p->key = key_of(*p, r);
            // An inactive part still stores its fresh key, so that changed() sees it being
            // switched on, but it adds no shape and no weight.
            if (!p->key.active)
                continue;
            Vec3 c = p->key.relative.position + p->key.relative.rotation * p->key.offset;
            float v = volume_of(p->key);
            r.shape_parts.push_back(p);
            centres.push_back(c);
            weighted += c * v;
            total += v;
        }
        r.com = Vec3(0.0f);
        if (!centres.empty()) {
            Vec3 mean{0.0f};
            for (const Vec3& c : centres)
                mean += c;
            // Volumes 1 and 3 at x = 0 and x = 4 put the centre of mass at 12 / 4 = 3. When the
            // volumes add up to nothing, the plain mean avoids a division by zero.
            r.com = total > 0.0f ? weighted / total : mean / float(centres.size());
        }
        btCollisionShape* shape = nullptr;
        // A single shape can be used directly because its centre becomes the body's origin, which
        // leaves only its rotation to account for. A turned child needs a compound to carry that
        // rotation.
        bool turned_child = r.shape_parts.size() == 1 &&
                            r.shape_parts.front()->key.relative.rotation != quat_identity();
        if (r.shape_parts.empty()) {
            // The rigid body needs some shape to work out its inertia from. shape_parts stays
            // empty, so collider_of() never reports a collider for this sphere.
            r.shapes.push_back(shape_cache.get(ShapeKind::Sphere, Vec3(0.01f, 0.0f, 0.0f)));
            shape = r.shapes.back().get();
        } else if (r.shape_parts.size() == 1 && !turned_child) {
            const ShapeKey& k = r.shape_parts.front()->key;
            r.shapes.push_back(shape_cache.get(k.kind, k.dims));
            shape = r.shapes.back().get();
        } else {
            r.compound = true;
            r.compound_shape = std::make_unique<btCompoundShape>();
            // Child i of the compound is shape_parts[i]: collider_of() and geometry_of() index one
            // by the other, so both keep the same order. Positions are taken from the centre of
            // mass, the body's origin in Bullet.
            for (size_t i = 0; i < r.shape_parts.size(); ++i) {
                const ShapeKey& k = r.shape_parts[i]->key;
                r.shapes.push_back(shape_cache.get(k.kind, k.dims));
                btTransform t = to_bt(centres[i] - r.com, r.shape_parts[i]->key.relative.rotation);
                r.compound_shape->addChildShape(t, r.shapes.back().get());
            }
            shape = r.compound_shape.get();
        }
        bool kinematic = r.params.kinematic;
        // Bullet takes mass 0 as immovable, which suits a kinematic body. A dynamic body set to 0
        // or less gets 0.0001 instead, so that it still moves.
        float mass = kinematic ? 0.0f : std::max(r.params.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic)
            shape->calculateLocalInertia(mass, inertia);
        btTransform start = body_transform(r);
        btMotionState* ms = nullptr;
        if (kinematic) {
            // Bullet asks a kinematic body's motion state for its pose during the step, which is
            // how sync_body() moves it. Dynamic bodies have none: write_back() reads their
            // transform directly.
            r.motion_state = std::make_unique<KinematicTarget>(start);
            ms = r.motion_state.get();
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, ms, shape, inertia);
        info.m_startWorldTransform = start;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(&r);
        body->setUserIndex2(1);
        // A body without colliders touches nothing: no broadphase pair (see add_to_world), no
        // contact response, no continuous collision sweeps; it still falls and keeps its velocity.
        r.collides = !r.shape_parts.empty();
        if (!r.collides)
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            // The velocities and r.collides are set before apply_params(), which clears the spin
            // of a body with frozen rotation and reads collides to decide on continuous sweeps.
            body->setLinearVelocity(velocity);
            body->setAngularVelocity(spin);
            apply_params(r, *body);
        }
        r.bt_object = std::move(body);
    }

    // Runs on a fresh body and, from changed(), on a living one, so the settings are written both
    // ways: one that is switched off has to undo what it did while on.
    void apply_params(Entry& r, btRigidBody& body) {
        const BodyParams& p = r.params;
        float mass = std::max(p.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // setMassProps changes only the inertia in the body's own axes; the tensor in world axes
        // has to be derived from it again.
        body.updateInertiaTensor();
        body.setDamping(damping_of(p.drag), damping_of(p.angular_drag));
        body.setAngularFactor(p.freeze_rotation ? 0.0f : 1.0f);
        if (p.freeze_rotation)
            body.setAngularVelocity(btVector3(0, 0, 0));
        int flags = body.getFlags();
        // The flag stops Bullet from giving the body the world's gravity when it is added or when
        // that gravity changes. Without it, a body set not to fall would start falling.
        if (p.gravity) {
            body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        if (r.collides && p.continuous)
            enable_ccd(body);
        else
            body.setCcdMotionThreshold(0.0f);
    }

    // Small fast bodies (a thrown hammer) would pass through thin walls in one step.
    static void enable_ccd(btRigidBody& body) {
        // A box of 0.2 x 0.2 x 1 is swept once it moves more than 0.1 in a step, by a sphere of
        // radius 0.08, which fits inside its thinnest side.
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        float smallest = float(std::min(size.x(), std::min(size.y(), size.z())));
        body.setCcdMotionThreshold(0.5f * smallest);
        body.setCcdSweptSphereRadius(0.4f * smallest);
    }

    // A controller's capsule: its centre relative to the object's position, radius, cylinder.
    struct Capsule {
        Vec3 offset{0.0f};
        float radius = 0.5f;
        float cylinder = 1.0f;
    };

    static Capsule capsule_of(const CharacterController& c) {
        Vec3 scale = c.object().transform().lossy_scale();
        Vec3 s = glm::abs(scale);
        Capsule cap;
        // The capsule itself stays upright, but the offset of its centre turns with the object.
        cap.offset = c.object().transform().rotation() * (c.center * scale);
        cap.radius = std::max(std::abs(c.radius) * std::max(s.x, s.z), 1e-3f);
        // The height includes both round ends. Height 2 and radius 0.5 leave a cylinder of 1;
        // height 0.6 with the same radius would give -0.4, so it is held at 0 and the capsule
        // becomes a sphere.
        cap.cylinder = std::max(0.0f, std::abs(c.height) * s.y - 2.0f * cap.radius);
        return cap;
    }

    // The values both shapes are built from, packed into one vector so that changed() can compare
    // them with the stored r.capsule.
    static Vec3 capsule_key(const CharacterController& c) {
        Capsule cap = capsule_of(c);
        return Vec3(cap.radius, cap.cylinder, c.skin_width);
    }

    void build_controller(Entry& r) {
        const CharacterController& c = *r.controller;
        Capsule cap = capsule_of(c);
        r.capsule = capsule_key(c);
        // Two objects split the work. The wider sensor has no contact response and gives rise to
        // the contact events; the solid one, at the true size, is what bodies rest against and
        // what sweeps use. The radius grows and the cylinder does not, so the sensor's margin is
        // equal on all sides.
        float grow = kSensorSkins * std::max(c.skin_width, 0.0f);
        float sensor_radius = cap.radius + grow;
        r.shapes.push_back(shape_cache.get(
            ShapeKind::Capsule, Vec3(sensor_radius, cap.cylinder + 2.0f * sensor_radius, 0.0f)));
        r.solid_shape = shape_cache.get(ShapeKind::Capsule,
                                        Vec3(cap.radius, cap.cylinder + 2.0f * cap.radius, 0.0f));
        btTransform t = to_bt(r.pose.position + cap.offset, quat_identity());
        auto sensor = std::make_unique<btCollisionObject>();
        sensor->setCollisionShape(r.shapes.back().get());
        sensor->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        sensor->setActivationState(DISABLE_DEACTIVATION);
        sensor->setWorldTransform(t);
        sensor->setUserPointer(&r);
        sensor->setUserIndex2(1);
        auto solid = std::make_unique<btCollisionObject>();
        solid->setCollisionShape(r.solid_shape.get());
        solid->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        // Asleep, as a static object is: Bullet would otherwise wake every resting body whose
        // bounds come near a walking character. Loose bodies resting on it are woken when it moves
        // (see scan_contacts) or leaves them (TrackingDispatcher).
        solid->setActivationState(ISLAND_SLEEPING);
        solid->setWorldTransform(t);
        solid->setUserPointer(&r);
        solid->setUserIndex(kSolidRole);
        solid->setUserIndex2(1);
        r.bt_object = std::move(sensor);
        r.solid = std::move(solid);
        r.placed = true;
    }

    void place_controller(Entry& r) {
        Pose now = pose_of(*r.object);
        if (now == r.pose && r.placed)
            return;
        r.pose = now;
        if (!r.bt_object)
            return;
        r.placed = true;
        // The flag keeps the record in the list once, however often the game places it between
        // steps. step() clears both after scan_contacts, where wake_rider() reads the flag.
        if (!r.moved) {
            r.moved = true;
            moved_controllers.push_back(&r);
        }
        btTransform t = to_bt(r.pose.position + capsule_of(*r.controller).offset, quat_identity());
        r.bt_object->setWorldTransform(t);
        r.solid->setWorldTransform(t);
        if (r.in_world) {
            world.updateSingleAabb(r.bt_object.get());
            world.updateSingleAabb(r.solid.get());
        }
    }

    // ----- the step

    // A changed shape or body setting: true when the record was queued for a rebuild.
    bool changed(Entry& r) {
        // Comparing the raw fields spares a lone collider the full key. The parent is checked
        // again because the object may have been put under another one since the build.
        bool lone = r.single != nullptr && r.object->transform().parent() == nullptr &&
                    raw_key(*r.single->collider, r.single->kind) == r.raw;
        for (Part* p : r.parts) {
            if (lone)
                break;
            ShapeKey k = key_of(*p, r);
            if (k == p->key)
                continue;
            // A changed trigger flag changes which record the part belongs to, so it goes back
            // through assign(). Other differences only need this record rebuilt.
            if (k.trigger != p->key.trigger) {
                p->key.trigger = k.trigger;
                queue_part(*p);
            } else {
                queue_build(r);
            }
            return true;
        }
        if (r.kind == Kind::Controller) {
            if (capsule_key(*r.controller) == r.capsule && r.controller->layer == r.set_layer)
                return false;
            queue_build(r);
            return true;
        }
        if (r.kind != Kind::Body)
            return false;
        BodyParams now = params_of(*r.body);
        if (now == r.params)
            return false;
        // Kinematic and dynamic bodies differ in mass, flags and motion state, so this switch
        // takes a rebuild. The other settings can be applied to the living body.
        if (now.kinematic != r.params.kinematic) {
            queue_build(r);
            return true;
        }
        r.params = now;
        apply_params(r, *r.rigid());
        return false;
    }

    void sync_before_step(size_t i) {
        // A sleeping body gets its turn one step in kSleeperPollSteps, and adding i spreads the
        // turns over the records. A change made by the game may thus be noticed some steps late;
        // write_back() catches a move if the body wakes first.
        if (sleeping[i] != 0 && (i + step_count) % kSleeperPollSteps != 0)
            return;
        Entry& r = *records[i];
        if (!r.bt_object)
            return;
        bool want = wanted(r);
        if (want != r.in_world) {
            if (want) {
                // NaN equals nothing, so the pose comparison below is sure to differ and the
                // object is put wherever the game has moved it in the meantime.
                r.pose = Pose{Vec3(std::numeric_limits<float>::quiet_NaN()), quat_identity()};
                add_to_world(r);
            } else {
                remove_from_world(r);
            }
        }
        // A changed record is only queued here. The second prepare() in step() rebuilds it and
        // reads the current pose then, so nothing is left to sync.
        if (!r.in_world || changed(r))
            return;
        Pose now = pose_of(*r.object);
        switch (r.kind) {
        case Kind::Static:
        case Kind::AttachedTrigger:
            if (now != r.pose) {
                r.pose = now;
                r.bt_object->setWorldTransform(collider_transform(r));
                world.updateSingleAabb(r.bt_object.get());
            }
            break;
        case Kind::Body:
            sync_body(r, now);
            break;
        case Kind::Controller:
            if (now != r.pose)
                place_controller(r);
            break;
        }
    }

    void sync_body(Entry& r, const Pose& now) {
        btRigidBody& body = *r.rigid();
        if (now != r.pose) {
            r.pose = now;
            if (r.params.kinematic) {
                // The target is only noted. Bullet moves the body there during the step and
                // derives a velocity from the distance covered, so it can push other bodies.
                r.motion_state->target = body_transform(r);
            } else {
                // Moved by the game's code: a teleport that keeps the velocity.
                body.setCenterOfMassTransform(body_transform(r));
                wake(r);
                refresh_bounds(r);
            }
        }
        bool awake = body.isActive();
        sleeping[r.index] = awake ? 0 : 1;
        // Kept from before the step, because by the time contacts are scanned the solver has
        // already changed the velocity, and events should carry the speed of approach.
        r.velocity_before = awake ? to_vec(body.getLinearVelocity()) : Vec3(0.0f);
    }

    void refresh_bounds(Entry& r) {
        if (r.in_world && !r.loose)
            world.updateSingleAabb(r.bt_object.get());
    }

    void wake(Entry& r) {
        // The three marks belong together: Bullet's own state, the user index that makes
        // scan_contacts look at the body's manifolds, and the flag that has sync_before_step look
        // at it each step.
        r.rigid()->activate(true);
        r.rigid()->setUserIndex2(1);
        sleeping[r.index] = 0;
    }

    void write_back(Entry& r) {
        btRigidBody& body = *r.rigid();
        Pose now = pose_of(*r.object);
        if (now != r.pose) {
            // The game moved it while it slept, before its turn to be looked at: the game wins.
            r.pose = now;
            body.setCenterOfMassTransform(body_transform(r));
            wake(r);
            refresh_bounds(r);
            return;
        }
        const btTransform& t = body.getWorldTransform();
        Quat rotation = glm::normalize(to_quat(t.getRotation()));
        Transform& tf = r.object->transform();
        tf.set_rotation(rotation);
        // Undoes body_transform(): the centre of mass offset, turned by the new rotation, is taken
        // off again.
        tf.set_position(to_vec(t.getOrigin()) - rotation * r.com);
        // Read back rather than copied from the values just set. Under a parent the pose may come
        // back slightly rounded, and a stored pose that differed in the last bit would look like a
        // move by the game and teleport the body at the next step.
        r.pose = pose_of(*r.object);
    }

    // Every dynamic body that took part in the step (user index 2) or is awake after it writes its
    // pose back; the others slept through and are not touched. Parents before children, so that
    // a child body's pose is set under its parent's new one.
    // Bullet puts a body to sleep after it has rested for one delay shared by the whole process
    // (2 s); a body with a shorter delay has its rest counted up to that point once it has
    // rested its own, so it sleeps at the next step as a body that rested 2 s would.
    static void hasten_sleep(const Entry& r, btRigidBody& body) {
        // With a delay of 0.5 s the timer jumps to Bullet's limit once 0.5 s of rest have been
        // counted. A delay at or above that limit changes nothing, and a negative one counts as 0.
        float delay = std::max(r.params.sleep_delay, 0.0f);
        if (delay >= gDeactivationTime || body.getActivationState() != ACTIVE_TAG)
            return;
        if (body.getDeactivationTime() >= delay && body.getDeactivationTime() < gDeactivationTime)
            body.setDeactivationTime(gDeactivationTime);
    }

    void write_back_all() {
        nested.clear();
        btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
            if (!bodies[i]->isStaticOrKinematicObject())
                write_back_if_moved(*bodies[i]);
        for (Entry* r : loose_bodies)
            write_back_if_moved(*r->rigid());
        if (nested.empty())
            return;
        std::stable_sort(nested.begin(), nested.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [depth, r] : nested)
            write_back(*r);
    }

    void write_back_if_moved(btRigidBody& body) {
        // The user index is read, then rewritten for the next step. A body that has just fallen
        // asleep is inactive but took part, so it is written back one last time; after that the
        // index is 0 and it is passed over.
        bool active = body.isActive();
        bool took_part = body.getUserIndex2() != 0;
        body.setUserIndex2(active ? 1 : 0);
        if (!active && !took_part)
            return;
        Entry& r = *record_of(&body);
        if (active)
            hasten_sleep(r, body);
        sleeping[r.index] = active ? 0 : 1;
        // sync_before_step mostly skips sleepers, so the speed is cleared here; otherwise a
        // contact with the resting body could report its old one.
        if (!active)
            r.velocity_before = Vec3(0.0f);
        if (r.object->transform().parent() == nullptr)
            write_back(r);
        else
            nested.emplace_back(depth_of(*r.object), &r);
    }

    static int depth_of(const Object& o) {
        int d = 0;
        for (const Transform* t = o.transform().parent(); t != nullptr; t = t->parent())
            ++d;
        return d;
    }

    ContactSide side_of(const Entry& r, int child) const {
        ContactSide s;
        Collider* c = collider_of(r, child);
        s.collider = c;
        if (c != nullptr)
            s.object = &c->object();
        // An attached trigger speaks for the body it rides on: body, owner and velocity come from
        // that record, while collider and object stay the trigger's own.
        const Entry* b = r.attached_to != nullptr ? r.attached_to : &r;
        if (b->kind == Kind::Body) {
            s.body = b->body;
            s.owner = b->object;
            s.velocity = b->velocity_before;
        } else {
            s.owner = s.object;
            if (r.kind == Kind::Controller)
                s.velocity = r.controller->velocity();
        }
        return s;
    }

    void scan_contacts() {
        events.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // Contacts with the solid capsule never make events, since the sensor around it
            // reports them. They serve only to wake resting bodies.
            if (is_solid(o0) || is_solid(o1)) {
                wake_rider(*m);
                continue;
            }
            // Neither side took part in this step's narrow phase: the manifold is as it was.
            if (o0->getUserIndex2() == 0 && o1->getUserIndex2() == 0)
                continue;
            Entry* r0 = record_of(o0);
            Entry* r1 = record_of(o1);
            if (r0 == nullptr || r1 == nullptr || is_solid(o0) || is_solid(o1))
                continue;
            int points = m->getNumContacts();
            int deepest = -1;
            // The deepest point stands for the whole manifold, both in the touch test and as the
            // event's position.
            for (int k = 0; k < points; ++k)
                if (deepest < 0 ||
                    m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                    deepest = k;
            bool close =
                deepest >= 0 && m->getContactPoint(deepest).getDistance() <= kTouchDistance;
            ContactTracker::PairKey key = pair_key(*r0, *r1);
            // The index must be the manifold's place in the dispatcher's array, which the tracker
            // mirrors. A pair begins touching only with a point within the touch distance, so past
            // this line deepest is a valid index.
            if (!tracker.update(size_t(i), key, points > 0, close))
                continue;
            const btManifoldPoint& p = m->getContactPoint(deepest);
            ContactEvent e;
            e.trigger = r0->trigger || r1->trigger;
            e.point = (to_vec(p.getPositionWorldOnA()) + to_vec(p.getPositionWorldOnB())) * 0.5f;
            e.normal = to_vec(p.m_normalWorldOnB);
            e.a = side_of(*r0, p.m_index0);
            e.b = side_of(*r1, p.m_index1);
            // The older record becomes side a. Bullet's normal points from its second object
            // towards its first, so it is turned round with the swap and still points from b to a.
            if (r1->seq < r0->seq) {
                std::swap(e.a, e.b);
                e.normal = -e.normal;
            }
            events.push_back(std::move(e));
            event_keys.push_back(key);
        }
        tracker.end_scan();
        if (events.size() < 2) {
            event_keys.clear();
            return;
        }
        // Creation order of the two records, never the manifolds' or pointers' order.
        std::vector<size_t> order(events.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Indices are sorted rather than events, because the keys sit in a list of their own. Keys
        // (4, 9), (2, 7), (2, 5) give the order 2, 1, 0.
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return event_keys[a] < event_keys[b]; });
        std::vector<ContactEvent> sorted;
        sorted.reserve(events.size());
        for (size_t i : order)
            sorted.push_back(std::move(events[i]));
        events.swap(sorted);
        event_keys.clear();
    }
    std::vector<ContactTracker::PairKey> event_keys;

    // A sleeping body resting on a character's capsule wakes when the character has moved.
    void wake_rider(const btPersistentManifold& m) {
        bool first_solid = is_solid(m.getBody0());
        Entry* controller = record_of(first_solid ? m.getBody0() : m.getBody1());
        Entry* rider = record_of(first_solid ? m.getBody1() : m.getBody0());
        // The rider must be a sleeping dynamic body with actual contact points; a manifold without
        // points only says that the two were near each other.
        if (controller == nullptr || rider == nullptr || !controller->moved || !rider->dynamic() ||
            rider->rigid()->isActive() || m.getNumContacts() == 0)
            return;
        wake(*rider);
    }

    // ----- lookups

    Collider* collider_of(const Entry& r, int child) const {
        if (r.kind == Kind::Controller)
            return r.controller;
        if (r.shape_parts.empty())
            return nullptr;
        // A child index names a shape only in a compound. For a single shape, or an index out of
        // range such as -1, the first collider is the answer.
        if (r.compound && child >= 0 && size_t(child) < r.shape_parts.size())
            return r.shape_parts[size_t(child)]->collider;
        return r.shape_parts.front()->collider;
    }

    // The world pose and size of each shape part of a record (for explosion forces).
    struct PartGeometry {
        const ShapeKey* key = nullptr;
        Vec3 center{0.0f};
        Quat rotation = quat_identity();
    };

    std::vector<PartGeometry> geometry_of(const Entry& r) const {
        // Children of a compound are placed relative to the body; a lone shape shares the body's
        // transform. The key pointers lead into the record's parts, so the list must not be kept
        // after a part is removed.
        std::vector<PartGeometry> out;
        const btTransform& t = r.bt_object->getWorldTransform();
        for (size_t i = 0; i < r.shape_parts.size(); ++i) {
            btTransform child = r.compound ? t * r.compound_shape->getChildTransform(int(i)) : t;
            out.push_back(PartGeometry{&r.shape_parts[i]->key, to_vec(child.getOrigin()),
                                       glm::normalize(to_quat(child.getRotation()))});
        }
        return out;
    }

    // The most upward face of a box that the point lies on; other shapes are round, and their
    // contact normal is their surface's.
    Vec3 ground_normal(const Entry& r, int child, const Vec3& point, const Vec3& normal) const {
        if (r.kind == Kind::Controller || r.shape_parts.empty())
            return normal;
        size_t i =
            r.compound && child >= 0 && size_t(child) < r.shape_parts.size() ? size_t(child) : 0;
        const ShapeKey& k = r.shape_parts[i]->key;
        if (k.kind != ShapeKind::Box)
            return normal;
        const btTransform& t = r.bt_object->getWorldTransform();
        btTransform shape = r.compound ? t * r.compound_shape->getChildTransform(int(i)) : t;
        Quat rotation = glm::normalize(to_quat(shape.getRotation()));
        Vec3 local = glm::inverse(rotation) * (point - to_vec(shape.getOrigin()));
        Vec3 half = k.dims * 0.5f;
        float tolerance = box_margin(half) + 0.01f; // the rounded edge counts as both faces
        Vec3 best = normal;
        bool found = false;
        // Near an edge more than one face passes. With half extents of 1, the local point (1, 1,
        // 0) lies on the +x and +y faces; on an unturned box +y is the more upward, so the edge
        // reads as flat ground even where Bullet's normal slants. The first face found replaces
        // the contact normal, and after that the greater y wins.
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(local[axis]) < half[axis] - tolerance)
                continue;
            Vec3 face(0.0f);
            face[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
            face = rotation * face;
            if (!found || face.y > best.y)
                best = face;
            found = true;
        }
        return best;
    }

    Entry* body_record(const Rigidbody& b) {
        // Builds whatever is waiting, so a body added a moment ago can already be pushed or asked
        // for its state.
        prepare();
        auto* r = static_cast<Entry*>(b.body_handle);
        return r != nullptr && r->bt_object ? r : nullptr;
    }
};

// ----- PhysicsWorld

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
        scene_->engine().log().error("set_layers_collide: layers " + std::to_string(a) + " and " +
                                     std::to_string(b) + " must be within 0..31; nothing changed");
        return;
    }
    Impl& w = *impl_;
    // Both rows are changed, which keeps the table symmetric. For layers 1 and 3 the bits are 2
    // and 8: switching the pair off takes 8 from masks[1] and 2 from masks[3]. With a == b the
    // layer stops colliding with itself.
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

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.prepare();
    // The sync only queues rebuilds, so the record list keeps its size during the loop. The
    // prepare() after it carries them out before Bullet steps.
    for (size_t i = 0; i < w.records.size(); ++i)
        w.sync_before_step(i);
    w.prepare();
    // Set around the calls that may drop manifolds within the step, so that the tracker does not
    // remember those pairs as it does after a rebuild.
    w.in_step = true;
    // Zero substeps makes Bullet advance by exactly dt, without a clock or interpolation of its
    // own, so the step length is the caller's choice.
    w.world.stepSimulation(dt, 0);
    w.world.release_predictive_contacts();
    w.in_step = false;
    for (Entry* r : w.loose_bodies)
        step_loose_body(*r->rigid(), dt);
    ++w.step_count;
    // The scan reads which objects took part in this step before the write-back notes the next.
    w.scan_contacts();
    for (Entry* r : w.moved_controllers)
        r->moved = false;
    w.moved_controllers.clear();
    w.write_back_all();
    if (w.events.empty())
        return;
    // The events move to a local list, so handlers that change the world cannot disturb the list
    // being delivered.
    std::vector<ContactEvent> events;
    events.swap(w.events);
    deliver_contact_events(*scene_, events);
}

// ----- registration

void PhysicsWorld::add_collider(Collider& c) {
    Impl& w = *impl_;
    // The part lives on the heap, so the collider's handle stays valid when the vector grows or is
    // reordered.
    auto p = std::make_unique<Part>();
    p->collider = &c;
    p->kind = kind_of(c);
    p->seq = w.next_seq++;
    p->index = w.parts.size();
    c.collider_handle = p.get();
    w.queue_part(*p);
    w.parts.push_back(std::move(p));
}

void PhysicsWorld::remove_collider(Collider& c) {
    Impl& w = *impl_;
    auto* p = static_cast<Part*>(c.collider_handle);
    if (p == nullptr)
        return;
    c.collider_handle = nullptr;
    // The owning record and the pending queue both point at the part, so both let go of it before
    // pop_back frees it.
    w.detach(*p);
    std::erase(w.pending_parts, p);
    size_t i = p->index;
    w.parts[i] = std::move(w.parts.back());
    w.parts[i]->index = i;
    w.parts.pop_back();
}

void PhysicsWorld::add_body(Rigidbody& b) {
    Impl& w = *impl_;
    Entry& r = w.new_record(Kind::Body, b.object());
    r.body = &b;
    r.params = params_of(b);
    b.body_handle = &r;
    // Colliders below this object may already belong to other records. The next prepare() walks
    // the subtree and moves over those for which this is the nearest body.
    w.pending_bodies.push_back(&r);
    w.queue_build(r);
}

void PhysicsWorld::remove_body(Rigidbody& b) {
    Impl& w = *impl_;
    auto* r = static_cast<Entry*>(b.body_handle);
    if (r == nullptr)
        return;
    // Cleared first so that registered_body() no longer finds this body when its colliders are
    // assigned again.
    b.body_handle = nullptr;
    // Its colliders, and the triggers riding on it, find their new owners at the next prepare.
    std::vector<Part*> orphans = r->parts;
    if (r->riders > 0)
        for (auto& other : w.records)
            if (other->attached_to == r)
                orphans.push_back(other->parts.front());
    // The triggers' records lower the body's riders count as they go, so they must go before the
    // body. detach() also queues the body for a rebuild, and destroy_record() takes it out of the
    // queue again.
    for (Part* p : orphans) {
        w.detach(*p);
        w.queue_part(*p);
    }
    w.destroy_record(*r);
}

void PhysicsWorld::add_controller(CharacterController& c) {
    Impl& w = *impl_;
    Entry& r = w.new_record(Kind::Controller, c.object());
    r.controller = &c;
    c.shape_handle = &r;
    w.queue_build(r);
}

void PhysicsWorld::remove_controller(CharacterController& c) {
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr)
        return;
    c.shape_handle = nullptr;
    impl_->destroy_record(*r);
}

// ----- bodies

PhysicsWorld::BodyState PhysicsWorld::body_state(const Rigidbody& b) {
    BodyState s;
    Entry* r = impl_->body_record(b);
    if (r == nullptr) {
        s.center_of_mass = b.object().transform().position();
        return s;
    }
    btRigidBody& body = *r->rigid();
    s.velocity = to_vec(body.getLinearVelocity());
    s.angular_velocity = to_vec(body.getAngularVelocity());
    s.center_of_mass = to_vec(body.getCenterOfMassPosition());
    s.sleeping = r->dynamic() && !body.isActive();
    return s;
}

void PhysicsWorld::set_body_velocity(Rigidbody& b, const Vec3& v) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    r->rigid()->setLinearVelocity(to_bt(v));
    impl_->wake(*r);
}

void PhysicsWorld::set_body_angular_velocity(Rigidbody& b, const Vec3& w) {
    Entry* r = impl_->body_record(b);
    // setAngularVelocity takes no account of Bullet's angular factor, so frozen rotation has to be
    // respected here.
    if (r == nullptr || !r->dynamic() || r->params.freeze_rotation)
        return;
    r->rigid()->setAngularVelocity(to_bt(w));
    impl_->wake(*r);
}

void PhysicsWorld::push_body(Rigidbody& b, const Vec3& force, const std::optional<Vec3>& point,
                             ForceMode mode) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    btRigidBody& body = *r->rigid();
    btVector3 f = to_bt(force);
    btVector3 rel(0, 0, 0);
    // The lever arm runs from the centre of mass. Without a point it stays zero and the push
    // causes no spin.
    if (point)
        rel = to_bt(*point) - body.getCenterOfMassPosition();
    // An impulse changes the velocity at once, while a force adds up until the next step uses it.
    if (mode == ForceMode::Impulse)
        body.applyImpulse(f, rel);
    else
        body.applyForce(f, rel);
    impl_->wake(*r);
}

void PhysicsWorld::explode_body(Rigidbody& b, float force, const Vec3& center, float radius,
                                ForceMode mode) {
    Entry* r = impl_->body_record(b);
    if (r == nullptr || !r->dynamic())
        return;
    // The push acts on the point of the body's shapes nearest to the explosion. A body without
    // shapes, or with the centre inside one, is pushed at its centre of mass instead.
    Vec3 com = to_vec(r->rigid()->getCenterOfMassPosition());
    Vec3 target = com;
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    for (const Impl::PartGeometry& g : impl_->geometry_of(*r)) {
        const ShapeKey& k = *g.key;
        ClosestPoint cp;
        switch (k.kind) {
        case ShapeKind::Box:
            cp = closest_point_on_box(center, g.center, g.rotation, k.dims * 0.5f);
            break;
        case ShapeKind::Sphere:
            cp = closest_point_on_sphere(center, g.center, k.dims.x);
            break;
        case ShapeKind::Capsule:
            // dims.y is the full height, so half the cylinder is what remains of half the height
            // after one round end: height 2 and radius 0.5 give 0.5.
            cp = closest_point_on_capsule(center, g.center, g.rotation, k.dims.x,
                                          std::max(0.0f, k.dims.y * 0.5f - k.dims.x));
            break;
        }
        if (cp.inside) {
            inside = true;
            break;
        }
        float d = glm::length(cp.point - center);
        if (d < best) {
            best = d;
            target = cp.point;
        }
    }
    if (inside)
        target = com;
    Vec3 delta = target - center;
    float d = glm::length(delta);
    if (radius > 0.0f && d >= radius)
        return;
    if (d <= 1e-6f) // no direction to push along
        return;
    // The force falls off in a straight line: force 100, radius 10 and a distance of 4 give 100 *
    // (1 - 0.4) = 60. A radius of 0 or less means neither falloff nor limit.
    float strength = radius > 0.0f ? force * (1.0f - d / radius) : force;
    push_body(b, delta / d * strength, target, mode);
}

void PhysicsWorld::teleport_body(Rigidbody& b) {
    Impl& w = *impl_;
    Entry* r = w.body_record(b);
    if (r == nullptr)
        return;
    // Storing the pose keeps the next sync from taking this teleport for another move by the game.
    r->pose = pose_of(*r->object);
    btRigidBody& body = *r->rigid();
    if (r->params.kinematic) {
        // Both are set: the target, or the next step would take the body back to the old one, and
        // the world transform, so that queries before that step find it in the new place.
        r->motion_state->target = w.body_transform(*r);
        body.setWorldTransform(r->motion_state->target);
    } else {
        body.setCenterOfMassTransform(w.body_transform(*r));
        impl_->wake(*r);
    }
    w.refresh_bounds(*r);
}

void PhysicsWorld::wake_body(Rigidbody& b) {
    Entry* r = impl_->body_record(b);
    if (r != nullptr && r->dynamic())
        impl_->wake(*r);
}

// ----- controllers

std::optional<PhysicsWorld::ControllerSweep>
PhysicsWorld::sweep_controller(const CharacterController& c, const Vec3& from, const Vec3& to) {
    // from and to are positions of the capsule's centre, not of the object. The solid shape is
    // swept rather than the wider sensor, so a hit is where the character's true size would stop.
    Impl& w = *impl_;
    w.prepare();
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr || !r->solid || from == to)
        return std::nullopt;
    btVector3 a = to_bt(from), b = to_bt(to);
    ControllerSweepCallback cb(*r, w.masks[size_t(r->layer)], a, b);
    btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    w.world.convexSweepTest(static_cast<btConvexShape*>(r->solid_shape.get()), ta, tb, cb);
    if (!cb.hasHit())
        return std::nullopt;
    Entry* hit = record_of(cb.m_hitCollisionObject);
    ControllerSweep s;
    s.collider = hit != nullptr ? w.collider_of(*hit, cb.child) : nullptr;
    s.point = to_vec(cb.m_hitPointWorld);
    s.normal = glm::normalize(to_vec(cb.m_hitNormalWorld));
    s.ground_normal = w.ground_normal(*hit, cb.child, s.point, s.normal);
    s.fraction = float(cb.m_closestHitFraction);
    if (s.collider == nullptr)
        return std::nullopt;
    return s;
}

Vec3 PhysicsWorld::controller_depenetration(const CharacterController& c, const Vec3& center) {
    Impl& w = *impl_;
    w.prepare();
    auto* r = static_cast<Entry*>(c.shape_handle);
    if (r == nullptr || !r->solid)
        return Vec3(0.0f);
    // The probe is never added to the world and the character itself does not move; the result is
    // a displacement for the caller to apply.
    btCollisionObject probe;
    probe.setCollisionShape(r->solid_shape.get());
    QueryFilter filter;
    filter.exclude = r;
    filter.blocking_only = true;
    filter.layers = w.masks[size_t(r->layer)];
    Vec3 total{0.0f};
    // A few rounds: leaving one shape may press into another.
    for (int round = 0; round < 4; ++round) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center + total)));
        std::vector<RawContact> contacts;
        ContactCollector cb(probe, filter, contacts);
        w.world.contactTest(&probe, cb);
        // The deepest point of each object pushes; several points of one face push once.
        std::vector<std::pair<const btCollisionObject*, RawContact>> deepest;
        for (const RawContact& k : contacts) {
            // Contacts less than 0.0001 deep are ignored, or merely resting on a floor would count
            // as being stuck.
            if (k.distance >= -1e-4f)
                continue;
            auto it = std::find_if(deepest.begin(), deepest.end(),
                                   [&](const auto& d) { return d.first == k.object; });
            if (it == deepest.end())
                deepest.emplace_back(k.object, k);
            else if (k.distance < it->second.distance)
                it->second = k;
        }
        if (deepest.empty())
            break;
        // Distances are negative inside a shape, so the push goes outwards: a depth of 0.05 with
        // an upward normal adds 0.05 up. The pushes of several objects add up, and the next round
        // tests the new spot. After four rounds the sum is returned, even if something still
        // overlaps.
        for (const auto& [object, k] : deepest)
            total += k.normal * -k.distance;
    }
    return total;
}

void PhysicsWorld::place_controller(CharacterController& c) {
    Impl& w = *impl_;
    w.prepare();
    // Moves the Bullet objects now rather than at the next step, so queries in between find the
    // character in its new place.
    if (auto* r = static_cast<Entry*>(c.shape_handle))
        w.place_controller(*r);
}

// ----- queries

namespace {

struct Found {
    Collider* collider = nullptr;
    const Entry* record = nullptr;
    uint64_t order = 0;
    float distance = 0.0f;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

SweepHit to_hit(const Found& f) {
    SweepHit h;
    h.collider = f.collider;
    h.rigidbody = f.collider->attached_rigidbody();
    h.object = h.rigidbody != nullptr ? &h.rigidbody->object() : &f.collider->object();
    h.point = f.point;
    h.normal = f.normal;
    h.distance = f.distance;
    return h;
}

uint64_t order_of(const Entry& r, const Collider* c) {
    // A controller is registered without a part, so its record's number is used. Both numbers come
    // from next_seq and can be compared.
    if (c != nullptr && c->collider_handle != nullptr)
        return static_cast<const Part*>(c->collider_handle)->seq;
    return r.seq;
}

} // namespace

std::vector<SweepHit> PhysicsWorld::box_sweep_all(const Vec3& center, const Vec3& half_extents,
                                                  const Quat& orientation, const Vec3& direction,
                                                  float distance, bool include_triggers,
                                                  uint32_t layers) {
    Impl& w = *impl_;
    w.prepare();
    ShapeKey key;
    key.dims = glm::abs(half_extents) * 2.0f;
    std::shared_ptr<btCollisionShape> box = w.shape_cache.get(ShapeKind::Box, key.dims);
    QueryFilter filter;
    filter.triggers = include_triggers;
    filter.layers = layers;
    std::vector<Found> found;
    auto note = [&](const btCollisionObject* o, int child, float d, const Vec3& p, const Vec3& n) {
        const Entry* r = record_of(o);
        Collider* c = r != nullptr ? w.collider_of(*r, child) : nullptr;
        if (c == nullptr)
            return;
        // One entry per collider, holding its nearest hit, since a sweep can meet the same
        // collider more than once.
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const Found& f) { return f.collider == c; });
        if (it == found.end())
            found.push_back(Found{c, r, order_of(*r, c), d, p, n});
        else if (d < it->distance)
            *it = Found{c, r, it->order, d, p, n};
    };
    float len = glm::length(direction);
    // A direction too short to normalise leaves dir at zero and skips the sweep below.
    // overlap_box() relies on this to get the overlap test alone.
    Vec3 dir = len > 1e-6f ? direction / len : Vec3(0.0f);
    btTransform start = to_bt(center, orientation);

    // Colliders already inside the box at the start: distance 0.
    btCollisionObject probe;
    probe.setCollisionShape(box.get());
    probe.setWorldTransform(start);
    std::vector<RawContact> contacts;
    ContactCollector overlap(probe, filter, contacts);
    w.world.contactTest(&probe, overlap);
    // A contact with a positive distance is near but still apart, so it is left to the sweep. An
    // overlap has no surface that was hit, so its normal simply opposes the direction.
    for (const RawContact& k : contacts)
        if (k.distance <= 0.0f)
            note(k.object, k.child, 0.0f, k.point, -dir);

    if (len > 1e-6f && distance > 0.0f) {
        std::vector<RawHit> hits;
        AllHitsSweep sweep(filter, hits);
        btTransform end = to_bt(center + dir * distance, orientation);
        w.world.convexSweepTest(static_cast<btConvexShape*>(box.get()), start, end, sweep);
        // A fraction of 0.25 over a distance of 8 is a hit at 2. A collider already noted as
        // overlapping keeps its distance of 0, as no hit can be nearer.
        for (const RawHit& h : hits)
            note(h.object, h.child, h.fraction * distance, h.point, glm::normalize(h.normal));
    }
    // Equal distances, such as several overlaps at 0, fall back on creation order, so the result
    // does not depend on the order in which Bullet reports.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    std::vector<SweepHit> out;
    out.reserve(found.size());
    for (const Found& f : found)
        out.push_back(to_hit(f));
    return out;
}

std::vector<SweepHit> PhysicsWorld::overlap_box(const Vec3& center, const Vec3& half_extents,
                                                const Quat& orientation, bool include_triggers,
                                                uint32_t layers) {
    std::vector<SweepHit> hits = box_sweep_all(center, half_extents, orientation, Vec3(0.0f), 0.0f,
                                               include_triggers, layers);
    // An overlap has no direction. The sweep filled in minus its zero direction, which is replaced
    // by a plain zero.
    for (SweepHit& h : hits)
        h.normal = Vec3(0.0f);
    return hits;
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float distance, bool include_triggers,
                                            uint32_t layers) {
    Impl& w = *impl_;
    w.prepare();
    float len = glm::length(direction);
    // distance is measured in world units along the normalised direction, whatever the length of
    // the vector passed in. A zero direction or distance is a miss, not an error.
    if (len <= 1e-6f || distance <= 0.0f)
        return std::nullopt;
    Vec3 dir = direction / len;
    QueryFilter filter;
    filter.triggers = include_triggers;
    filter.layers = layers;
    btVector3 from = to_bt(origin), to = to_bt(origin + dir * distance);
    ClosestRay cb(filter, from, to);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit())
        return std::nullopt;
    const Entry* r = record_of(cb.m_collisionObject);
    Collider* c = r != nullptr ? w.collider_of(*r, cb.child) : nullptr;
    if (c == nullptr)
        return std::nullopt;
    RayHit hit;
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    hit.object = hit.rigidbody != nullptr ? &hit.rigidbody->object() : &c->object();
    hit.point = to_vec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(to_vec(cb.m_hitNormalWorld));
    hit.distance = float(cb.m_closestHitFraction) * distance;
    return hit;
}

} // namespace engine

// Rigid bodies side by side in blocks of slots, each on its own cache lines: Bullet's per-step
// loops (gravity, integration, the solver's setup, the activation update) walk every body in the
// order they were added, and bodies allocated one by one among the game's own allocations lie
// scattered, so each turn of those loops missed the cache. Internal to the physics world.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine::physics_detail {

class BodyStore {
public:
    BodyStore() = default;
    BodyStore(const BodyStore&) = delete;
    BodyStore& operator=(const BodyStore&) = delete;

    btRigidBody* make(const btRigidBody::btRigidBodyConstructionInfo& info) {
        Slot* slot = nullptr;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            if (used_ == kBlock || blocks_.empty()) {
                blocks_.push_back(std::make_unique<Slot[]>(kBlock));
                used_ = 0;
            }
            slot = &blocks_.back()[used_++];
        }
        return new (slot->bytes) btRigidBody(info);
    }
    void destroy(btRigidBody* body) {
        body->~btRigidBody();
        free_.push_back(reinterpret_cast<Slot*>(body));
    }

private:
    struct alignas(64) Slot {
        alignas(64) std::byte bytes[sizeof(btRigidBody)];
    };
    static constexpr size_t kBlock = 256;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    size_t used_ = 0; // slots taken in the last block
    std::vector<Slot*> free_;
};

// Deletes a record's Bullet object: a rigid body goes back to the store it came from.
struct ObjectDelete {
    BodyStore* store = nullptr;
    void operator()(btCollisionObject* o) const {
        if (store != nullptr)
            store->destroy(static_cast<btRigidBody*>(o));
        else
            delete o;
    }
};
using ObjectPtr = std::unique_ptr<btCollisionObject, ObjectDelete>;

} // namespace engine::physics_detail

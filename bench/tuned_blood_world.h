// The arena's blood alone in a plain Bullet world, tuned as a program that knew it would be: each
// death throws as many cubes as the match's did (mass 0.1, half-size 0.1, one shared shape; the
// match throws 45 to 64 from the death and 8 to 18 from the killing blow) that collide with
// the ground only (collision groups), lose their collider after 5 s (no contact response, no
// group or mask: they fall on untouched) and are gone after 10 s; no continuous collision, bounds
// updated for moving bodies only, one 0.02 s step a frame. What the arena frame is measured
// against by bench_arena_match.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace bench {

class TunedBloodWorld {
public:
    static constexpr float kMass = 0.1f;
    static constexpr float kHalf = 0.1f;
    static constexpr float kColliderLife = 5.0f;
    static constexpr float kLife = 10.0f;

    explicit TunedBloodWorld(uint64_t seed)
        : rng_(uint32_t(seed)), dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          cube_(btVector3(kHalf, kHalf, kHalf)) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.setForceUpdateAllAabbs(false);
        // The arena's ground: 40 by 40, its top at 0.
        ground_shape_ = std::make_unique<btBoxShape>(btVector3(20.0f, 0.5f, 20.0f));
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, ground_shape_.get());
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f));
        ground_ = std::make_unique<btRigidBody>(info);
        world_.addRigidBody(ground_.get(), kGroundGroup, kBloodGroup);
        cube_.calculateLocalInertia(kMass, inertia_);
    }
    ~TunedBloodWorld() {
        for (Cube& c : cubes_)
            world_.removeRigidBody(c.body.get());
        world_.removeRigidBody(ground_.get());
    }
    TunedBloodWorld(const TunedBloodWorld&) = delete;
    TunedBloodWorld& operator=(const TunedBloodWorld&) = delete;

    // A death somewhere on the arena's floor: its `cubes` fly up and out from above it.
    void death(int cubes) {
        std::uniform_real_distribution<float> spot(-15.0f, 15.0f), unit(-1.0f, 1.0f),
            speed(1.0f, 3.0f);
        btVector3 at(spot(rng_), 1.5f, spot(rng_));
        for (int i = 0; i < cubes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &cube_, inertia_);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
            auto body = std::make_unique<btRigidBody>(info);
            btVector3 dir(unit(rng_), 0.5f + 0.5f * std::abs(unit(rng_)), unit(rng_));
            body->setLinearVelocity(dir.normalized() * speed(rng_));
            body->setAngularVelocity(btVector3(1.0f, 1.0f, 1.0f));
            world_.addRigidBody(body.get(), kBloodGroup, kGroundGroup);
            cubes_.push_back(Cube{std::move(body), now_});
        }
    }

    void step(float dt) {
        now_ += dt;
        while (!cubes_.empty() && now_ - cubes_.front().born >= kLife) {
            world_.removeRigidBody(cubes_.front().body.get());
            cubes_.pop_front();
            if (colliders_off_ > 0)
                --colliders_off_;
        }
        // Oldest first: the cubes before colliders_off_ have lost theirs.
        while (colliders_off_ < cubes_.size() &&
               now_ - cubes_[colliders_off_].born >= kColliderLife)
            turn_collider_off(cubes_[colliders_off_++]);
        world_.stepSimulation(dt, 0);
    }

    size_t live() const { return cubes_.size(); }

private:
    static constexpr int kGroundGroup = 1;
    static constexpr int kBloodGroup = 2;

    struct Cube {
        std::unique_ptr<btRigidBody> body;
        float born = 0.0f;
    };

    void turn_collider_off(Cube& c) {
        btRigidBody* b = c.body.get();
        world_.removeRigidBody(b);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_.addRigidBody(b, 0, 0);
        b->activate(true);
    }

    std::mt19937 rng_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape cube_;
    btVector3 inertia_{0, 0, 0};
    std::unique_ptr<btBoxShape> ground_shape_;
    std::unique_ptr<btRigidBody> ground_;
    std::deque<Cube> cubes_; // oldest first
    size_t colliders_off_ = 0;
    float now_ = 0.0f;
};

} // namespace bench

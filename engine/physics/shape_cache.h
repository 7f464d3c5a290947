// Bullet collision shapes shared by every collider of the same kind and size: thousands of debris
// boxes of a few sizes use a few shapes, and building a body allocates none. Internal to the
// physics world: only its own files include it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/math/types.h"

namespace engine::physics_detail {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// Bullet keeps the margin inside the box, rounding its edges by it; a thin box needs a thinner one.
inline float box_margin(const Vec3& half) {
    return std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z)));
}

// dims: a box's full size; a sphere's radius in x; a capsule's radius in x and height in y.
inline std::unique_ptr<btCollisionShape> make_shape(ShapeKind kind, const Vec3& dims) {
    switch (kind) {
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(dims.x, 1e-3f));
    case ShapeKind::Capsule: {
        float r = std::max(dims.x, 1e-3f);
        return std::make_unique<btCapsuleShape>(r, std::max(0.0f, dims.y - 2.0f * r));
    }
    case ShapeKind::Box:
        break;
    }
    Vec3 half = glm::max(glm::abs(dims) * 0.5f, Vec3(1e-3f));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(box_margin(half));
    return box;
}

class ShapeCache {
public:
    // The shape of this kind and size, made on first use; it lives while someone holds it.
    std::shared_ptr<btCollisionShape> get(ShapeKind kind, const Vec3& dims) {
        Key key{kind, dims.x, dims.y, dims.z};
        std::weak_ptr<btCollisionShape>& slot = shapes_[key];
        if (std::shared_ptr<btCollisionShape> shape = slot.lock())
            return shape;
        std::shared_ptr<btCollisionShape> shape(make_shape(kind, dims));
        slot = shape;
        if (shapes_.size() > prune_at_)
            prune();
        return shape;
    }

private:
    struct Key {
        ShapeKind kind;
        float x, y, z;
        bool operator==(const Key& o) const {
            return kind == o.kind && x == o.x && y == o.y && z == o.z;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint32_t bits[3];
            std::memcpy(&bits[0], &k.x, 4);
            std::memcpy(&bits[1], &k.y, 4);
            std::memcpy(&bits[2], &k.z, 4);
            size_t h = size_t(k.kind);
            for (uint32_t b : bits)
                h = h * 1000003u ^ std::hash<uint32_t>()(b);
            return h;
        }
    };

    // Sizes nobody uses any more are forgotten once the table has doubled.
    void prune() {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        prune_at_ = 2 * shapes_.size() + 64;
    }

    std::unordered_map<Key, std::weak_ptr<btCollisionShape>, KeyHash> shapes_;
    size_t prune_at_ = 64;
};

} // namespace engine::physics_detail

// An object's place in the hierarchy: local position, rotation and scale under its parent, and the
// world values derived from them on demand.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) { local_position_ = p; }
    void set_local_rotation(const Quat& q) { local_rotation_ = q; }
    void set_local_scale(const Vec3& s) { local_scale_ = s; }

    Vec3 position() const;
    Quat rotation() const;
    // The product of the scales up the chain; exact only without rotated, non-uniform parents.
    Vec3 lossy_scale() const;
    void set_position(const Vec3& world);
    void set_rotation(const Quat& world);

    Vec3 euler_angles() const;
    void set_euler_angles(const Vec3& deg);
    Vec3 local_euler_angles() const;
    void set_local_euler_angles(const Vec3& deg);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Moves along the object's own axes.
    void translate(const Vec3& v) { set_position(position() + rotation() * v); }
    // local rotation = local rotation * Euler(angles)
    void rotate(const Vec3& euler_deg);

    Mat4 local_matrix() const;
    Mat4 world_matrix() const;
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

    Transform* parent() const;
    // Keeps the world position, rotation and scale unless keep_world is false.
    void set_parent(Transform* parent, bool keep_world = true);
    const std::vector<Object*>& children() const { return children_; }
    size_t child_count() const { return children_.size(); }
    Transform* child(size_t i) const;
    // "a/b" steps down a level; the first child with each name is taken.
    Transform* find(std::string_view path) const;
    bool is_child_of(const Transform& ancestor) const;

private:
    friend class Scene;
    friend class Object;
    Object* owner_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_ = quat_identity();
    Vec3 local_scale_{1.0f};
};

} // namespace engine

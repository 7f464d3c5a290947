// Transform arithmetic and hierarchy edits.
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/math/rotation.h"

namespace engine {

// Keeps only local values and works out world ones on each call by recursing up the parent chain,
// so a change to an ancestor shows at the next read with nothing to refresh. The world setters run
// the other way: they bring the value into the parent's space and store the local result. Each
// link is held twice, in the child's parent_ and the parent's children_, and set_parent() changes
// both together.
Vec3 Transform::position() const {
    if (parent_ == nullptr)
        return local_position_;
    return parent_->transform().transform_point(local_position_);
}

Quat Transform::rotation() const {
    if (parent_ == nullptr)
        return local_rotation_;
    return parent_->transform().rotation() * local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    if (parent_ == nullptr)
        return local_scale_;
    return parent_->transform().lossy_scale() * local_scale_;
}

void Transform::set_position(const Vec3& world) {
    if (parent_ == nullptr)
        local_position_ = world;
    else
        local_position_ = parent_->transform().inverse_transform_point(world);
}

void Transform::set_rotation(const Quat& world) {
    if (parent_ == nullptr)
        local_rotation_ = world;
    else
        local_rotation_ = glm::inverse(parent_->transform().rotation()) * world;
}

Vec3 Transform::euler_angles() const {
    return to_euler(rotation());
}
void Transform::set_euler_angles(const Vec3& deg) {
    set_rotation(euler(deg));
}
Vec3 Transform::local_euler_angles() const {
    return to_euler(local_rotation_);
}
void Transform::set_local_euler_angles(const Vec3& deg) {
    local_rotation_ = euler(deg);
}

void Transform::rotate(const Vec3& euler_deg) {
    // Multiplying on the right turns the object about its own axes as they now stand, not the
    // parent's.
    local_rotation_ = local_rotation_ * euler(euler_deg);
}

Mat4 Transform::local_matrix() const {
    // Built as translation * rotation * scale, so a point is scaled first, then rotated, then
    // moved.
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m = m * glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

Mat4 Transform::world_matrix() const {
    if (parent_ == nullptr)
        return local_matrix();
    return parent_->transform().world_matrix() * local_matrix();
}

Vec3 Transform::transform_point(const Vec3& local) const {
    return Vec3(world_matrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

Transform* Transform::parent() const {
    return parent_ == nullptr ? nullptr : &parent_->transform();
}

Transform* Transform::child(size_t i) const {
    return i < children_.size() ? &children_[i]->transform() : nullptr;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    Object* new_parent = parent == nullptr ? nullptr : &parent->object();
    if (new_parent == parent_)
        return;
    // The walk starts at the new parent itself, so parenting a transform to itself is refused too.
    for (Transform* p = parent; p != nullptr; p = p->parent())
        if (p == this)
            return; // would make a cycle
    // World values depend on parent_, so they must be read before the link changes.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossy_scale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->transform().children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
    }
    parent_ = new_parent;
    if (parent_ != nullptr)
        parent_->transform().children_.push_back(owner_);
    if (keep_world) {
        set_position(pos);
        set_rotation(rot);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent's scale
        // is 0 takes the world value undivided.
        Vec3 ps = parent_ == nullptr ? Vec3(1.0f) : parent_->transform().lossy_scale();
        local_scale_ =
            Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                 ps.z != 0 ? scale.z / ps.z : scale.z);
    }
}

// An empty path gives this transform. "arm/hand" looks for "arm", then for "hand" among its
// children; a trailing slash, as in "arm/", still gives "arm".
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view piece = path.substr(0, slash);
        Transform* next = nullptr;
        for (Object* c : current->children_) {
            if (c->name == piece) {
                next = &c->transform();
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        current = next;
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::is_child_of(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* p = this; p != nullptr; p = p->parent())
        if (p == &ancestor)
            return true;
    return false;
}

} // namespace engine

// Rigidbody: its fields, and its operations, which act on its record in the physics world.
#include "engine/physics/rigidbody.h"

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Binds a component to a body record held by the scene's physics world, with body_handle as the
// link. awake registers the component and on_destroy withdraws it; between the two, calls are
// forwarded to the world with the component itself as the key. While the handle is null, changes
// to the body are dropped silently and reads return a fallback, so a velocity set before awake is
// lost.
void Rigidbody::describe(ClassInfo<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::is_kinematic)
        .field("useGravity", &Rigidbody::use_gravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angular_drag)
        .field("freezeRotation", &Rigidbody::freeze_rotation)
        .field("continuousCollision", &Rigidbody::continuous_collision)
        .field("sleepDelay", &Rigidbody::sleep_delay);
}

void Rigidbody::awake() {
    scene().physics().add_body(*this);
}

void Rigidbody::on_destroy() {
    if (body_handle != nullptr)
        scene().physics().remove_body(*this);
}

Vec3 Rigidbody::velocity() const {
    return body_handle == nullptr ? Vec3(0.0f) : scene().physics().body_state(*this).velocity;
}

void Rigidbody::set_velocity(const Vec3& v) {
    if (body_handle != nullptr)
        scene().physics().set_body_velocity(*this, v);
}

Vec3 Rigidbody::angular_velocity() const {
    return body_handle == nullptr ? Vec3(0.0f)
                                  : scene().physics().body_state(*this).angular_velocity;
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
    if (body_handle != nullptr)
        scene().physics().set_body_angular_velocity(*this, w);
}

// Passing no point is what separates this from add_force_at_position. With mass 2 and force 10,
// Impulse adds 5 to the velocity now; Force over a 0.02 s step adds 0.1 at the next one.
void Rigidbody::add_force(const Vec3& force, ForceMode mode) {
    if (body_handle != nullptr)
        scene().physics().push_body(*this, force, std::nullopt, mode);
}

void Rigidbody::add_force_at_position(const Vec3& force, const Vec3& point, ForceMode mode) {
    if (body_handle != nullptr)
        scene().physics().push_body(*this, force, point, mode);
}

// With force 100 and radius 5, a closest point 2 from the centre gets 100 * (1 - 2/5) = 60.
void Rigidbody::add_explosion_force(float force, const Vec3& center, float radius, ForceMode mode) {
    if (body_handle != nullptr)
        scene().physics().explode_body(*this, force, center, radius, mode);
}

void Rigidbody::move_position(const Vec3& p) {
    // Comes first because teleport_body is given no position; without a record, only the transform
    // moves.
    transform().set_position(p);
    if (body_handle != nullptr)
        scene().physics().teleport_body(*this);
}

// The fallback is the object's origin, which can differ from the centre of mass when colliders sit
// off-centre.
Vec3 Rigidbody::world_center_of_mass() const {
    return body_handle == nullptr ? transform().position()
                                  : scene().physics().body_state(*this).center_of_mass;
}

// The handle test must come first, as it keeps body_state from being asked about an unregistered
// body, which counts as awake.
bool Rigidbody::is_sleeping() const {
    return body_handle != nullptr && scene().physics().body_state(*this).sleeping;
}

void Rigidbody::wake_up() {
    if (body_handle != nullptr)
        scene().physics().wake_body(*this);
}

void Rigidbody::inspect(nlohmann::json& out) const {
    // Read through the accessor, so a body without a record reports [0, 0, 0].
    Vec3 v = velocity();
    out["velocity"] = nlohmann::json::array({v.x, v.y, v.z});
}

} // namespace engine

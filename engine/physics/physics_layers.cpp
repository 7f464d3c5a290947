// PhysicsLayers: reading layer pairs from scene files, and handing them to the world.
#include "engine/physics/physics_layers.h"

#include <stdexcept>
#include <string>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Turns [a, b] entries into checked layer pairs, then switches off collisions for each pair in the
// physics world when the component wakes; a malformed or out-of-range entry throws, so file errors
// never reach the world's table.
int32_t layer_from(const Json& j) {
    if (!j.is_number_integer())
        throw std::runtime_error("a layer must be a whole number, got " + j.dump());
    // Read as 64 bits so that 4294967297 is refused rather than wrapped to 1.
    int64_t v = j.get<int64_t>();
    if (v < 0 || v >= PhysicsWorld::kLayers)
        throw std::runtime_error("layer " + std::to_string(v) + " is outside 0..31");
    return int32_t(v);
}

} // namespace

void FieldTraits<LayerPair>::load(LayerPair& v, const Json& j, RefResolver&) {
    if (!j.is_array() || j.size() != 2)
        throw std::runtime_error("expected a pair of layers [a, b], got " + j.dump());
    v.a = layer_from(j[0]);
    v.b = layer_from(j[1]);
}

void PhysicsLayers::awake() {
    PhysicsWorld& world = scene().physics();
    for (const LayerPair& p : ignore)
        world.set_layers_collide(p.a, p.b, false);
}

} // namespace engine

// The scene's table of collision layers that never collide with each other, as a component: its
// "ignore" list of layer pairs ([[1, 1], [1, 3]]) is applied to the scene's physics world when it
// wakes. Removing the component later leaves the world's table as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {

struct LayerPair {
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const LayerPair&) const = default;
};

// In scene files a pair is [a, b], each a whole number in 0..31; anything else is an error of the
// file.
template <> struct FieldTraits<LayerPair> {
    static void load(LayerPair& v, const Json& j, RefResolver&);
    static Json save(const LayerPair& v) { return Json::array({v.a, v.b}); }
    static void copy(LayerPair& d, const LayerPair& s, const CopyMap&) { d = s; }
};

class PhysicsLayers : public Component {
public:
    std::vector<LayerPair> ignore;

    static void describe(ClassInfo<PhysicsLayers>& c) { c.field("ignore", &PhysicsLayers::ignore); }
    void awake() override;
};

} // namespace engine

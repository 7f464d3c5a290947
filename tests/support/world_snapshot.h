// The placement of every root object as text, for comparing two runs of one world.
#pragma once

#include <sstream>
#include <string>

#include "engine/core/scene.h"

namespace testing_support {

inline std::string world_snapshot(const engine::Scene& scene) {
    std::ostringstream world;
    world.precision(9);
    for (engine::Object* root : scene.roots()) {
        engine::Vec3 p = root->transform().position();
        engine::Quat q = root->transform().rotation();
        world << root->name << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.x << ' ' << q.y
              << ' ' << q.z << ' ' << q.w << '\n';
    }
    return world.str();
}

} // namespace testing_support

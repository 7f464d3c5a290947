// Finding or creating child objects by name or path, and clearing an object's children.
#pragma once

#include <string>

#include "engine/core/transform.h"

namespace TarkelVoxel {

class TransformUtil {
public:
    // The child found by `name` ("/" steps down), or a new child called `name` at the origin.
    static engine::Transform* GetCreateName(engine::Transform* root, const std::string& name);
    // The descendant at `path`, created level by level where missing; "/" and "\" split it.
    static engine::Transform* GetCreate(engine::Transform* root, const std::string& path);
    // Destroys every child at once; throws for a missing transform.
    static void ClearChildren(engine::Transform* tf);
};

} // namespace TarkelVoxel

// Child lookup and creation by name or path, and clearing children at once.
#include "game/util/transform_util.h"

#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"

namespace TarkelVoxel {

engine::Transform* TransformUtil::GetCreateName(engine::Transform* root, const std::string& name) {
    if (root == nullptr)
        return nullptr;
    if (name.empty())
        return root;
    if (engine::Transform* found = root->find(name))
        return found;
    engine::Object* child = root->object().scene().create_object(name, root);
    engine::Transform& t = child->transform();
    t.set_local_position(engine::Vec3(0.0f));
    t.set_local_rotation(engine::quat_identity());
    t.set_local_scale(engine::Vec3(1.0f));
    return &t;
}

engine::Transform* TransformUtil::GetCreate(engine::Transform* root, const std::string& path) {
    if (root == nullptr)
        return nullptr;
    if (path.empty())
        return root;
    if (engine::Transform* found = root->find(path))
        return found;
    engine::Transform* current = root;
    size_t start = 0;
    while (true) {
        size_t cut = path.find_first_of("/\\", start);
        current = GetCreateName(current, path.substr(start, cut - start));
        if (cut == std::string::npos)
            return current;
        start = cut + 1;
    }
}

void TransformUtil::ClearChildren(engine::Transform* tf) {
    if (tf == nullptr)
        throw std::invalid_argument("ClearChildren: no transform");
    while (tf->child_count() > 0)
        tf->object().scene().destroy_immediate(tf->child(0)->object());
}

} // namespace TarkelVoxel

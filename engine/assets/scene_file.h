// Scene and template files (JSON) into objects: the format is described in docs/scene-format.md.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/fields.h"

namespace engine {

class Object;
class Scene;
class TemplateStore;

struct SceneFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json read_json_file(const std::filesystem::path& file);

// Adds the objects of a scene document to `scene`; references are paths from the scene's roots.
void load_scene_document(Scene& scene, const Json& doc, TemplateStore& templates);
// Builds one template tree in `store_scene`; references are paths below its root ("." is the root).
Object* load_template_document(Scene& store_scene, const Json& doc, TemplateStore& templates);

} // namespace engine

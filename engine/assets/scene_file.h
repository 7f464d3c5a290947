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

// Objects (children of children, template copies included) nest at most this deep; JSON values
// at most kMaxJsonNesting (json_nesting.h). Both keep hostile files from taking the stack.
constexpr size_t kMaxObjectNesting = 250;

// Reads and parses a JSON file; a file nesting deeper than kMaxJsonNesting is refused with the
// byte offset of the first bracket too deep, before the parser sees it.
Json read_json_file(const std::filesystem::path& file);

// Reads a scene file and adds its objects to `scene`; errors name the file.
void load_scene_file(Scene& scene, const std::filesystem::path& file, TemplateStore& templates);

// Adds the objects of a scene document to `scene`; references are paths from the scene's roots.
void load_scene_document(Scene& scene, const Json& doc, TemplateStore& templates);
// Builds one template tree in `store_scene`; references are paths below its root ("." is the root).
Object* load_template_document(Scene& store_scene, const Json& doc, TemplateStore& templates);

} // namespace engine

// Templates by name, loaded on first use from assets/templates/NAME.json into a scene that never
// runs. They live as long as the engine, so scenes and class-wide state may refer to them.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/core/handle.h"

namespace engine {

class Object;
class Scene;

class TemplateStore {
public:
    TemplateStore(Scene& store_scene, std::filesystem::path folder)
        : scene_(&store_scene), folder_(std::move(folder)) {}
    // Throws SceneFileError for a missing or broken template file.
    Object& get(const std::string& name);
    // A template built in code (tests, tools): an empty root that get() then finds by that name.
    Object& create(const std::string& name);
    // Where templates live: a scene that never runs, so nothing in it wakes or moves.
    Scene& scene() { return *scene_; }

private:
    Scene* scene_;
    std::filesystem::path folder_;
    std::map<std::string, Ref<Object>> loaded_;
    std::set<std::string> loading_; // guards against a template that contains itself
};

} // namespace engine

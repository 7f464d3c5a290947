// Finding the object a script names, and describing it as one JSON line. A name can be a path
// from the scene's roots ("Canvas/Panel/Input"), a component class (the first object carrying
// one) or Class.field (the object that field of the first such component refers to).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Engine;
class Object;
class Scene;
} // namespace engine

namespace app {

engine::Object* find_named_object(engine::Engine& engine, const std::string& name);
// The active objects carrying at least one component of that registered class name.
size_t count_with_class(const engine::Scene& scene, const std::string& class_name);
nlohmann::json describe_object(engine::Object& object, const std::string& asked_as);
// Floats rounded to 6 decimals, so printed positions read as the numbers they stand for.
void round_floats(nlohmann::json& j);

} // namespace app

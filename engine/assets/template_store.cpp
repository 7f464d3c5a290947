// Loading templates by name, once each, refusing names that would leave the folder.
#include "engine/assets/template_store.h"

#include "engine/assets/scene_file.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// Returns a remembered template or loads it from its file, where building one that uses another
// comes back into get(), and loading_ holds the names in progress so that A within B within A
// throws instead of recursing without end.
Object& TemplateStore::get(const std::string& name) {
    auto it = loaded_.find(name);
    // A Ref whose object is gone tests false, and the template is loaded anew.
    if (it != loaded_.end() && it->second)
        return *it->second;
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
        throw SceneFileError("bad template name \"" + name + "\"");
    if (!loading_.insert(name).second)
        throw SceneFileError("template \"" + name + "\" contains itself");
    std::filesystem::path file = folder_ / (name + ".json");
    try {
        Object* root = load_template_document(*scene_, read_json_file(file), *this);
        loading_.erase(name);
        loaded_[name] = Ref<Object>(root);
        return *root;
    } catch (const std::exception& e) {
        // Removed on failure too, or the next request would be told the template contains itself.
        loading_.erase(name);
        throw SceneFileError("template " + file.string() + ": " + e.what());
    }
}

Object& TemplateStore::create(const std::string& name) {
    Object* root = scene_->create_object(name);
    loaded_[name] = Ref<Object>(root);
    return *root;
}

} // namespace engine

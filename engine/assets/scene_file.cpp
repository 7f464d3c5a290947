// Builds objects from scene and template documents in two passes: every object and component
// first, then the fields, so that references may point anywhere in the file.
#include "engine/assets/scene_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/assets/json_nesting.h"
#include "engine/assets/template_store.h"
#include "engine/core/engine_core.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Turns JSON descriptions into live objects. A Builder walks the tree, creating objects and
// components and queuing each component's fields in pending_; when the whole tree stands, its
// load_fields() writes them, with a PathResolver turning references into objects. A scene document
// does this inside a batch that is abandoned if anything throws, while a template document
// resolves paths from its own root. A place such as objects[2].children[0] is passed down the walk
// so that errors can say where they arose.
const char* const kObjectKeys[] = {"name",  "tag",        "active",   "position", "euler",
                                   "scale", "components", "children", "template"};

// Without this a misspelt key such as "postion" would be passed over in silence, because build()
// only looks up the keys it knows.
void check_keys(const Json& desc, const std::string& where) {
    for (const auto& [key, value] : desc.items()) {
        bool known = false;
        for (const char* k : kObjectKeys)
            known = known || key == k;
        if (!known)
            throw SceneFileError(where + ": unknown key \"" + key + "\"");
    }
}

Vec3 read_vec3(const Json& j, const std::string& where) {
    // The size is tested before the elements: indexing a const JSON array past its end is
    // undefined. Whole numbers pass too, so [1, 2.5, 0] is fine.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        throw SceneFileError(where + ": expected [x, y, z]");
    return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// Levels of objects from `t` down to its deepest descendant, `t` included. Trees here were built
// under the nesting limit, so the recursion is shallow.
size_t tree_height(const Transform& t) {
    // A leaf leaves this at 0 and counts as 1; a root whose child has a child of its own counts as
    // 3.
    size_t below = 0;
    for (const Object* child : t.children())
        below = std::max(below, tree_height(child->transform()));
    return below + 1;
}

// Counts `parent` and its ancestors. Null gives 0, which puts a root object at depth 1.
size_t depth_of(const Transform* parent) {
    size_t depth = 0;
    for (const Transform* t = parent; t != nullptr; t = t->parent())
        ++depth;
    return depth;
}

// The place of an object too deep, shortened: its first steps and its last, not hundreds.
std::string short_place(const std::string& where) {
    // A place of up to 120 characters stays whole; a longer one becomes 60 + 3 + 60 = 123.
    constexpr size_t kKeep = 60;
    if (where.size() <= 2 * kKeep)
        return where;
    return where.substr(0, kKeep) + "..." + where.substr(where.size() - kKeep);
}

[[noreturn]] void too_deep(const std::string& where) {
    throw SceneFileError(short_place(where) + ": objects nest more than " +
                         std::to_string(kMaxObjectNesting) + " deep");
}

class Builder {
public:
    Builder(Scene& scene, TemplateStore& templates) : scene_(scene), templates_(templates) {}

    // Creates one object and recurses into its children with it as their parent. The template copy
    // comes first, so the keys written beside "template" override what the copy brought; a null
    // `parent` makes a root.
    Object* build(const Json& desc, Transform* parent, const std::string& where) {
        if (!desc.is_object())
            throw SceneFileError(where + ": an object must be a JSON object");
        check_keys(desc, where);
        // Checked before this level creates anything, which also bounds the recursion here: the
        // call for level 251 throws.
        const size_t depth = depth_of(parent) + 1;
        if (depth > kMaxObjectNesting)
            too_deep(where);
        Object* o = nullptr;
        // A template instance's own components, which entries of their class change.
        std::vector<Component*> inherited;
        if (auto t = desc.find("template"); t != desc.end()) {
            if (!t->is_string())
                throw SceneFileError(where + ": \"template\" must be a name");
            Object& source = templates_.get(t->get<std::string>());
            // The copy's root takes the new object's own level, hence depth - 1. Under a parent at
            // level 248, a template 2 levels high ends at 250 and passes; one of 3 would reach 251
            // and is refused.
            if (depth - 1 + tree_height(source.transform()) > kMaxObjectNesting)
                too_deep(where);
            o = scene_.instantiate(source, parent);
            // Gathered before the entries below add anything, so they can match only components
            // that came with the copy.
            for (const auto& c : o->components())
                inherited.push_back(c.get());
        } else {
            o = scene_.create_object("", parent);
        }
        apply_object_keys(*o, desc, where);
        if (auto cs = desc.find("components"); cs != desc.end()) {
            if (!cs->is_array())
                throw SceneFileError(where + ": \"components\" must be an array");
            for (size_t i = 0; i < cs->size(); ++i)
                add_component(*o, (*cs)[i], inherited,
                              where + ".components[" + std::to_string(i) + "]");
        }
        if (auto ch = desc.find("children"); ch != desc.end()) {
            if (!ch->is_array())
                throw SceneFileError(where + ": \"children\" must be an array");
            for (size_t i = 0; i < ch->size(); ++i)
                build((*ch)[i], &o->transform(), where + ".children[" + std::to_string(i) + "]");
        }
        return o;
    }

    // Must follow the last build(), or a path could name an object not yet made. The stored
    // `where` gives errors their place, as the walk that knew it is over; failures of the resolver
    // get it the same way.
    void load_fields(RefResolver& resolver) {
        for (const Pending& p : pending_) {
            try {
                // The engine:: prefix is needed, since the plain name would find this member
                // function instead.
                engine::load_fields(p.component->class_info().fields(), p.component, p.fields,
                                    resolver);
            } catch (const std::exception& e) {
                throw SceneFileError(p.where + ": " + e.what());
            }
        }
    }

private:
    struct Pending {
        Component* component;
        Json fields;
        std::string where;
    };

    // A key that is absent leaves the object untouched, so a template copy keeps its own value
    // there. Wrong JSON types in the first three keys are rethrown with the place; read_vec3()
    // adds it by itself.
    void apply_object_keys(Object& o, const Json& desc, const std::string& where) {
        try {
            if (desc.contains("name"))
                o.name = desc["name"].get<std::string>();
            if (desc.contains("tag"))
                o.tag = desc["tag"].get<std::string>();
            if (desc.contains("active"))
                o.set_active(desc["active"].get<bool>());
        } catch (const Json::exception& e) {
            throw SceneFileError(where + ": " + e.what());
        }
        Transform& t = o.transform();
        if (desc.contains("position"))
            t.set_local_position(read_vec3(desc["position"], where + ".position"));
        if (desc.contains("euler"))
            t.set_local_euler_angles(read_vec3(desc["euler"], where + ".euler"));
        if (desc.contains("scale"))
            t.set_local_scale(read_vec3(desc["scale"], where + ".scale"));
    }

    void add_component(Object& o, const Json& desc, std::vector<Component*>& inherited,
                       const std::string& where) {
        if (!desc.is_object() || !desc.contains("class") || !desc["class"].is_string())
            throw SceneFileError(where + ": a component needs a \"class\" name");
        std::string cls = desc["class"].get<std::string>();
        const ClassInfoBase* info = scene_.core().classes().find(cls);
        if (info == nullptr)
            throw SceneFileError(where + ": unknown component class \"" + cls + "\"");
        Json fields = desc;
        fields.erase("class");
        bool enabled = true;
        if (fields.contains("enabled")) {
            enabled = fields["enabled"].get<bool>();
            fields.erase("enabled");
        }
        for (const auto& [key, value] : fields.items())
            if (info->find_field(key) == nullptr)
                throw SceneFileError(where + ": " + cls + " has no field \"" + key + "\"");
        // On a template instance, fields given for a class it already has change that component,
        // each inherited one once; every other entry, two of a class on a plain object too, is a
        // component of its own.
        Component* c = nullptr;
        for (auto it = inherited.begin(); it != inherited.end(); ++it) {
            if (&(*it)->class_info() == info) {
                c = *it;
                inherited.erase(it);
                break;
            }
        }
        if (c == nullptr)
            c = o.add_component(*info);
        c->enabled = enabled;
        pending_.push_back(Pending{c, std::move(fields), where + " (" + cls + ")"});
    }

    Scene& scene_;
    TemplateStore& templates_;
    std::vector<Pending> pending_;
};

// A null root_ means paths start at the scene; otherwise they start below root_, with "." for
// root_ itself.
class PathResolver : public RefResolver {
public:
    PathResolver(Scene& scene, TemplateStore& templates, Object* root)
        : scene_(scene), templates_(templates), root_(root) {}

    // JSON null is a valid empty reference, while a path that finds nothing is an error. The
    // template form gives the stored template, not a copy, and may load its file. The errors carry
    // no place because Builder::load_fields() adds it.
    Object* resolve(const Json& ref) override {
        if (ref.is_null())
            return nullptr;
        if (ref.is_object() && ref.contains("template") && ref["template"].is_string())
            return &templates_.get(ref["template"].get<std::string>());
        if (!ref.is_string())
            throw std::runtime_error("a reference is a path, null or {\"template\": NAME}");
        std::string path = ref.get<std::string>();
        Object* o = lookup(path);
        if (o == nullptr)
            throw std::runtime_error("no object at path \"" + path + "\"");
        return o;
    }

private:
    Object* lookup(const std::string& path) {
        if (root_ == nullptr)
            return scene_.find_path(path);
        if (path == ".")
            return root_;
        Transform* t = root_->transform().find(path);
        return t ? &t->object() : nullptr;
    }

    Scene& scene_;
    TemplateStore& templates_;
    Object* root_;
};

} // namespace

Json read_json_file(const std::filesystem::path& file) {
    // Binary mode leaves line ends untranslated, so the byte offset in the nesting error fits the
    // file on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SceneFileError("cannot open " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    if (auto at = find_too_deep_nesting(text, kMaxJsonNesting))
        throw SceneFileError(file.string() + ": byte " + std::to_string(*at) +
                             ": values nest more than " + std::to_string(kMaxJsonNesting) +
                             " deep");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw SceneFileError(file.string() + ": " + e.what());
    }
}

void load_scene_file(Scene& scene, const std::filesystem::path& file, TemplateStore& templates) {
    // Outside the try because read_json_file() already names the file in its errors.
    Json doc = read_json_file(file);
    try {
        load_scene_document(scene, doc, templates);
    } catch (const SceneFileError& e) {
        throw SceneFileError(file.string() + ": " + e.what());
    }
}

void load_scene_document(Scene& scene, const Json& doc, TemplateStore& templates) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw SceneFileError("a scene file is {\"objects\": [...]}");
    // Opened after the shape check, so a throw there leaves no batch to close. From here on each
    // way out closes it: end_batch() on success, abandon_batch() and a rethrow for an exception of
    // whatever type.
    scene.begin_batch();
    try {
        Builder builder(scene, templates);
        const Json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            builder.build(objects[i], nullptr, "objects[" + std::to_string(i) + "]");
        PathResolver resolver(scene, templates, nullptr);
        builder.load_fields(resolver);
    } catch (...) {
        scene.abandon_batch();
        throw;
    }
    scene.end_batch();
}

// The document is itself one object description, with no "objects" list around it. The resolver is
// made after build() because it needs the finished root.
Object* load_template_document(Scene& store_scene, const Json& doc, TemplateStore& templates) {
    Builder builder(store_scene, templates);
    Object* root = builder.build(doc, nullptr, "template");
    PathResolver resolver(store_scene, templates, root);
    builder.load_fields(resolver);
    return root;
}

} // namespace engine

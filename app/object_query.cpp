// Resolving the names scripts use for objects, and describing an object as JSON.
#include "app/object_query.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/runtime/engine.h"

namespace app {

// Turns a script's name into an object, then counts or describes objects for printing. A name is
// tried as Class.field, as a class, as a path and last as a plain object name, and the first two
// end the search once the class is registered, even when they yield null. Descriptions gather
// common fields first, then what each live component adds, and are rounded as a whole.
engine::Object* find_named_object(engine::Engine& engine, const std::string& name) {
    engine::Scene& scene = engine.scene();
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
        std::string cls = name.substr(0, dot);
        std::string field = name.substr(dot + 1);
        if (const engine::ClassInfoBase* info = engine.classes().find(cls)) {
            engine::Component* c = scene.find_component(cls);
            const engine::FieldEntry* f = info->find_field(field);
            // Ordinary fields come first; a state reference is consulted only when no field has
            // that name.
            if (f == nullptr)
                f = info->find_state_ref(field);
            if (c == nullptr || f == nullptr || !f->target)
                return nullptr;
            return f->target(c);
        }
    }
    if (engine.classes().find(name) != nullptr) {
        engine::Component* c = scene.find_component(name);
        return c ? &c->object() : nullptr;
    }
    if (engine::Object* o = scene.find_path(name))
        return o;
    for (const auto& o : scene.objects())
        if (o && !o->destroying() && o->name == name)
            return o.get();
    return nullptr;
}

size_t count_with_class(const engine::Scene& scene, const std::string& class_name) {
    size_t n = 0;
    for (const auto& o : scene.objects()) {
        // Objects being destroyed and those switched off by themselves or a parent are left out.
        if (!o || o->destroying() || !o->active_in_hierarchy())
            continue;
        for (const auto& c : o->components())
            if (!c->destroying() && c->class_name() == class_name) {
                ++n; // an object with two such components counts once
                break;
            }
    }
    return n;
}

nlohmann::json describe_object(engine::Object& o, const std::string& asked_as) {
    nlohmann::json j;
    j["path"] = asked_as;
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["active"] = o.active_self();
    j["active_in_hierarchy"] = o.active_in_hierarchy();
    j["position"] = engine::FieldTraits<engine::Vec3>::save(o.transform().position());
    j["euler"] = engine::FieldTraits<engine::Vec3>::save(o.transform().euler_angles());
    j["scale"] = engine::FieldTraits<engine::Vec3>::save(o.transform().local_scale());
    for (const auto& c : o.components())
        if (!c->destroying())
            c->inspect(j);
    // Rounding comes last so that it also covers the values the components added.
    round_floats(j);
    return j;
}

void round_floats(nlohmann::json& j) {
    if (j.is_number_float()) {
        double v = std::round(j.get<double>() * 1e6) / 1e6;
        // A tiny negative such as -0.0000002 rounds to -0.0, which equals 0.0 and is replaced by
        // it, so no "-0.0" is printed.
        j = v == 0.0 ? 0.0 : v;
    } else if (j.is_structured()) {
        for (auto& e : j)
            round_floats(e);
    }
}

} // namespace app

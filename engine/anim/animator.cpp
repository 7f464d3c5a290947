// Animator parameters: a small flat table searched by name; no allocation once declared.
#include "engine/anim/animator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// Keeps named floats and bools in one list, a bool being stored as 0 or 1 beside a flag for its
// type. Declaring adds entries; the getters and setters look them up through find(), which wants
// both name and type to match, and turn to warn_once() when it gives null. awake() adds the
// scene's declarations last, skipping names that code has already declared.
void Animator::describe(ClassInfo<Animator>& c) {
    c.field("parameters", &Animator::parameters);
}

// Of two scene entries with one name the first wins, since the second finds the name taken. A bool
// given as 0.5 is stored as 1.
void Animator::awake() {
    // Code may have declared parameters before this wakes; those keep their values.
    for (const AnimatorParameter& p : parameters)
        if (!has_parameter(p.name))
            declare(p.name, p.is_bool, p.is_bool ? (p.value != 0.0f ? 1.0f : 0.0f) : p.value);
}

// Keeps names unique in values_, which lets find() stop at the first match. Adding may move the
// vector's storage, so a pointer from find() must not be held across a declaration.
void Animator::declare(std::string_view name, bool is_bool, float value) {
    for (Value& v : values_) {
        if (v.name == name) {
            v.is_bool = is_bool;
            v.value = value;
            return;
        }
    }
    values_.push_back(Value{std::string(name), is_bool, value});
}

void Animator::declare_float(std::string_view name, float value) {
    declare(name, false, value);
}

void Animator::declare_bool(std::string_view name, bool value) {
    declare(name, true, value ? 1.0f : 0.0f);
}

bool Animator::has_parameter(std::string_view name) const {
    return std::any_of(values_.begin(), values_.end(),
                       [&](const Value& v) { return v.name == name; });
}

// A name held with the other type gives null, so has_parameter() can be true while get_float()
// still warns and returns 0.
const Animator::Value* Animator::find(std::string_view name, bool is_bool) const {
    for (const Value& v : values_)
        if (v.name == name)
            return v.is_bool == is_bool ? &v : nullptr;
    return nullptr;
}

Animator::Value* Animator::find(std::string_view name, bool is_bool) {
    return const_cast<Value*>(static_cast<const Animator*>(this)->find(name, is_bool));
}

void Animator::warn_once(std::string_view name) const {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end())
        return;
    warned_.emplace_back(name);
    scene().core().log().warning("Animator on " + object().path() + " has no parameter \"" +
                                 std::string(name) + "\" of that type");
}

float Animator::get_float(std::string_view name) const {
    if (const Value* v = find(name, false))
        return v->value;
    warn_once(name);
    return 0.0f;
}

void Animator::set_float(std::string_view name, float value) {
    if (Value* v = find(name, false))
        v->value = value;
    else
        warn_once(name);
}

bool Animator::get_bool(std::string_view name) const {
    if (const Value* v = find(name, true))
        return v->value != 0.0f;
    warn_once(name);
    return false;
}

void Animator::set_bool(std::string_view name, bool value) {
    if (Value* v = find(name, true))
        v->value = value ? 1.0f : 0.0f;
    else
        warn_once(name);
}

void Animator::inspect(nlohmann::json& out) const {
    nlohmann::json anim = nlohmann::json::object();
    for (const Value& v : values_) {
        if (v.is_bool)
            anim[v.name] = v.value != 0.0f;
        else
            anim[v.name] = v.value;
    }
    out["anim"] = std::move(anim);
}

} // namespace engine

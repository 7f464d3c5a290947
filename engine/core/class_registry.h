// The registry of component classes by name: how to make one, its scene fields and its named
// operations. describe() of each class is called once, when the class is registered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {

class Component;

struct Operation {
    std::string name;
    std::function<void(Component&)> call;
};

class ClassInfoBase {
public:
    virtual ~ClassInfoBase() = default;
    const std::string& name() const { return name_; }
    const std::type_info& type() const { return *type_; }
    virtual std::unique_ptr<Component> create() const = 0;
    const std::vector<FieldEntry>& fields() const { return fields_; }
    const FieldEntry* find_field(const std::string& name) const;
    // References the component sets itself (not scene values): scripts may follow them, scene
    // files and copies never see them.
    const FieldEntry* find_state_ref(const std::string& name) const;
    const Operation* find_op(const std::string& name) const;
    const std::vector<Operation>& ops() const { return ops_; }
    // False when the class keeps the base's empty start() / update(): the frame skips it.
    bool has_start() const { return has_start_; }
    bool has_update() const { return has_update_; }

protected:
    std::string name_;
    const std::type_info* type_ = nullptr;
    std::vector<FieldEntry> fields_;
    std::vector<FieldEntry> state_refs_;
    std::vector<Operation> ops_;
    bool has_start_ = true;
    bool has_update_ = true;
};

// Whether T (or a base between it and Component) replaces a hook; a hook that cannot be named
// from here (not public) counts as replaced.
template <typename T> constexpr bool replaces_start() {
    if constexpr (requires { &T::start; })
        return !std::is_same_v<decltype(&T::start), void (Component::*)()>;
    else
        return true;
}
template <typename T> constexpr bool replaces_update() {
    if constexpr (requires { &T::update; })
        return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    else
        return true;
}

template <typename T> class ClassInfo : public ClassInfoBase {
public:
    ClassInfo(std::string name) {
        name_ = std::move(name);
        type_ = &typeid(T);
        has_start_ = replaces_start<T>();
        has_update_ = replaces_update<T>();
    }
    std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }

    // Members of a base class are accepted, so a base can list its fields once in a template
    // that every derived class's describe() calls.
    template <typename F, typename C>
    requires std::is_base_of_v<C, T> ClassInfo& field(const std::string& name, F C::*member) {
        FieldList<T> list;
        list.field(name, static_cast<F T::*>(member));
        fields_.push_back(list.entries().front());
        return *this;
    }
    // A reference the component sets itself; only its target is kept.
    template <typename F, typename C>
    requires std::is_base_of_v<C, T> ClassInfo& state_ref(const std::string& name, F C::*member) {
        FieldList<T> list;
        list.field(name, static_cast<F T::*>(member));
        FieldEntry e;
        e.name = name;
        e.target = list.entries().front().target;
        state_refs_.push_back(std::move(e));
        return *this;
    }
    // Operations exposed by name: for delayed calls, UI bindings and scripted runs.
    template <typename C>
    requires std::is_base_of_v<C, T> ClassInfo& op(const std::string& name, void (C::*fn)()) {
        ops_.push_back(Operation{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
};

template <typename T>
concept Describable = requires(ClassInfo<T>& c) {
    T::describe(c);
};

class ClassRegistry {
public:
    template <typename T> const ClassInfoBase& add(const std::string& name) {
        if (const ClassInfoBase* existing = find(typeid(T)))
            return *existing;
        auto info = std::make_unique<ClassInfo<T>>(name);
        if constexpr (Describable<T>)
            T::describe(*info);
        return insert(std::move(info));
    }
    const ClassInfoBase* find(const std::string& name) const;
    const ClassInfoBase* find(const std::type_info& type) const;
    template <typename T> const ClassInfoBase& get() {
        if (const ClassInfoBase* info = find(typeid(T)))
            return *info;
        return add<T>(typeid(T).name());
    }
    std::vector<std::string> names() const;

private:
    const ClassInfoBase& insert(std::unique_ptr<ClassInfoBase> info);
    std::map<std::string, std::unique_ptr<ClassInfoBase>> by_name_;
    std::map<std::type_index, const ClassInfoBase*> by_type_;
};

} // namespace engine

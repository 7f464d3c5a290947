// Class registry lookups.
#include "engine/core/class_registry.h"

#include <stdexcept>

namespace engine {

// Scans in the order describe() added the fields, so the first of two equal names wins. The
// pointer refers into the vector and would dangle if another field were added.
const FieldEntry* ClassInfoBase::find_field(const std::string& name) const {
    for (const FieldEntry& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

const FieldEntry* ClassInfoBase::find_state_ref(const std::string& name) const {
    for (const FieldEntry& f : state_refs_)
        if (f.name == name)
            return &f;
    return nullptr;
}

const Operation* ClassInfoBase::find_op(const std::string& name) const {
    for (const Operation& o : ops_)
        if (o.name == name)
            return &o;
    return nullptr;
}

const ClassInfoBase* ClassRegistry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ClassInfoBase* ClassRegistry::find(const std::type_info& type) const {
    auto it = by_type_.find(std::type_index(type));
    return it == by_type_.end() ? nullptr : it->second;
}

// The duplicate check comes before either map changes, so a throw leaves the registry as it was.
// Both maps lead to one object: by_name_ owns it, by_type_ only points at it.
const ClassInfoBase& ClassRegistry::insert(std::unique_ptr<ClassInfoBase> info) {
    if (by_name_.count(info->name()) != 0)
        throw std::logic_error("component class registered twice: " + info->name());
    // Moving the owner does not move the object, so this pointer stays valid.
    const ClassInfoBase* raw = info.get();
    by_type_[std::type_index(info->type())] = raw;
    by_name_[info->name()] = std::move(info);
    return *raw;
}

// Names come out sorted, following the map's key order.
std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : by_name_)
        out.push_back(name);
    return out;
}

} // namespace engine

// Field lists applied to a whole owner, and references written as paths.
#include "engine/core/fields.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/core/object.h"

namespace engine {

// Applies field lists to owners passed as untyped pointers and converts object references to and
// from paths. The list functions leave the typed work to each entry, so an owner must be of the
// type its list describes. Copying sends references through CopyMap, where a null result here
// means "not in the copied tree".
void* CopyMap::find(const void* original) const {
    // std::less orders unrelated pointers consistently, which plain < does not guarantee.
    std::less<const void*> before;
    if (!sorted_) {
        std::sort(pairs_.begin(), pairs_.end(),
                  [&](const auto& a, const auto& b) { return before(a.first, b.first); });
        sorted_ = true;
    }
    auto it =
        std::lower_bound(pairs_.begin(), pairs_.end(), original,
                         [&](const auto& p, const void* key) { return before(p.first, key); });
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
}

void load_fields(const std::vector<FieldEntry>& fields, void* owner, const Json& j,
                 RefResolver& resolver) {
    if (!j.is_object())
        throw std::runtime_error("expected an object of fields");
    for (const FieldEntry& f : fields) {
        auto it = j.find(f.name);
        // An absent key leaves the member at its current value.
        if (it == j.end())
            continue;
        try {
            f.load(owner, *it, resolver);
        } catch (const std::exception& e) {
            // Nested records each add their own prefix, so the message reads as a trail from outer
            // field to inner. Fields loaded earlier keep their new values.
            throw std::runtime_error("field \"" + f.name + "\": " + e.what());
        }
    }
}

Json save_fields(const std::vector<FieldEntry>& fields, const void* owner) {
    Json out = Json::object();
    for (const FieldEntry& f : fields)
        out[f.name] = f.save(owner);
    return out;
}

void copy_fields(const std::vector<FieldEntry>& fields, void* dst, const void* src,
                 const CopyMap& map) {
    for (const FieldEntry& f : fields)
        f.copy(dst, src, map);
}

void FieldTraits<Ref<Object>>::load(Ref<Object>& v, const Json& j, RefResolver& r) {
    v = Ref<Object>(r.resolve(j));
}

void FieldTraits<Ref<Object>>::copy(Ref<Object>& d, const Ref<Object>& s, const CopyMap& m) {
    // A target outside the copied tree stays shared with the original.
    d = Ref<Object>(m.remap(s.get()));
}

Json FieldTraits<Ref<Object>>::save(const Ref<Object>& v) {
    Object* o = v.get();
    if (o == nullptr)
        return nullptr;
    return o->path();
}

} // namespace engine

// Field reflection: how one kind of scene value is read from a scene file, written back out,
// and copied into an instance copy with references inside the copied tree remapped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/rotation.h"
#include "engine/math/types.h"

namespace engine {

using Json = nlohmann::json;

class Object;
class Component;

// Resolves the references of a scene or template file: a path from the file's roots, or
// {"template": NAME}.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual Object* resolve(const Json& ref) = 0;
};

// Maps objects and components of a copied tree to their copies; anything outside the tree maps
// to itself. A flat list, sorted at the first lookup: a copy is a handful of entries, made in
// bursts, and a hash map's allocations would cost more than the lookups.
class CopyMap {
public:
    void add(const void* original, void* copy) {
        pairs_.emplace_back(original, copy);
        sorted_ = false;
    }
    template <typename T> T* remap(T* original) const {
        void* copy = find(static_cast<const void*>(original));
        return copy == nullptr ? original : static_cast<T*>(copy);
    }
    void clear() { pairs_.clear(); }

private:
    void* find(const void* original) const;
    // Sorting is bookkeeping of the lookup, not a change of the map.
    mutable std::vector<std::pair<const void*, void*>> pairs_;
    mutable bool sorted_ = true;
};

// The first component on an object that `matches`; defined with the object.
Component* first_component(Object& object, bool (*matches)(Component*));
Object* object_of(Component& component);

template <typename T, typename = void> struct FieldTraits;

// A record: a plain struct that lists its fields with a static describe(FieldList<R>&).
template <typename Owner> class FieldList;

template <typename T>
concept Record = requires(FieldList<T>& f) {
    T::describe(f);
};

struct FieldEntry {
    std::string name;
    std::function<void(void*, const Json&, RefResolver&)> load;
    std::function<Json(const void*)> save;
    std::function<void(void*, const void*, const CopyMap&)> copy;
    // The object a reference field points at; unset for fields that are not references.
    std::function<Object*(const void*)> target;
};

template <typename Owner> class FieldList {
public:
    template <typename T> FieldList& field(const std::string& name, T Owner::*member) {
        FieldEntry e;
        e.name = name;
        e.load = [member](void* o, const Json& j, RefResolver& r) {
            FieldTraits<T>::load(static_cast<Owner*>(o)->*member, j, r);
        };
        e.save = [member](const void* o) {
            return FieldTraits<T>::save(static_cast<const Owner*>(o)->*member);
        };
        e.copy = [member](void* d, const void* s, const CopyMap& m) {
            FieldTraits<T>::copy(static_cast<Owner*>(d)->*member,
                                 static_cast<const Owner*>(s)->*member, m);
        };
        if constexpr (requires(const T& v) { FieldTraits<T>::target(v); }) {
            e.target = [member](const void* o) {
                return FieldTraits<T>::target(static_cast<const Owner*>(o)->*member);
            };
        }
        entries_.push_back(std::move(e));
        return *this;
    }
    const std::vector<FieldEntry>& entries() const { return entries_; }

private:
    std::vector<FieldEntry> entries_;
};

void load_fields(const std::vector<FieldEntry>& fields, void* owner, const Json& j,
                 RefResolver& resolver);
Json save_fields(const std::vector<FieldEntry>& fields, const void* owner);
void copy_fields(const std::vector<FieldEntry>& fields, void* dst, const void* src,
                 const CopyMap& map);

// Scalars and texts: a JSON value of the same kind; a mismatch is an error of the file.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
    static void load(T& v, const Json& j, RefResolver&) { v = j.get<T>(); }
    static Json save(const T& v) { return v; }
    static void copy(T& d, const T& s, const CopyMap&) { d = s; }
};

// Enumerations: their integer value, or a name when the enum provides enum_names().
template <typename T> struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void load(T& v, const Json& j, RefResolver&) {
        if constexpr (requires { enum_names(T{}); }) {
            if (j.is_string()) {
                const auto& names = enum_names(T{});
                for (size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == j.get<std::string>()) {
                        v = static_cast<T>(i);
                        return;
                    }
                }
                throw std::runtime_error("unknown enum value \"" + j.get<std::string>() + "\"");
            }
        }
        v = static_cast<T>(j.get<int>());
    }
    static Json save(const T& v) {
        if constexpr (requires { enum_names(T{}); }) {
            const auto& names = enum_names(T{});
            auto i = static_cast<size_t>(v);
            if (i < names.size())
                return names[i];
        }
        return static_cast<int>(v);
    }
    static void copy(T& d, const T& s, const CopyMap&) { d = s; }
};

template <int N> struct VecFieldTraits {
    using V = glm::vec<N, float, glm::defaultp>;
    static void load(V& v, const Json& j, RefResolver&) {
        if (!j.is_array() || j.size() != N)
            throw std::runtime_error("expected an array of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i)
            v[i] = j[i].get<float>();
    }
    static Json save(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
    static void copy(V& d, const V& s, const CopyMap&) { d = s; }
};
template <> struct FieldTraits<Vec2> : VecFieldTraits<2> {};
template <> struct FieldTraits<Vec3> : VecFieldTraits<3> {};
template <> struct FieldTraits<Vec4> : VecFieldTraits<4> {};

// Rotations are written as Euler angles in degrees.
template <> struct FieldTraits<Quat> {
    static void load(Quat& q, const Json& j, RefResolver& r) {
        Vec3 e;
        FieldTraits<Vec3>::load(e, j, r);
        q = euler(e);
    }
    static Json save(const Quat& q) { return FieldTraits<Vec3>::save(to_euler(q)); }
    static void copy(Quat& d, const Quat& s, const CopyMap&) { d = s; }
};

template <> struct FieldTraits<Ref<Object>> {
    static void load(Ref<Object>& v, const Json& j, RefResolver& r);
    static Json save(const Ref<Object>& v);
    static void copy(Ref<Object>& d, const Ref<Object>& s, const CopyMap& m);
    static Object* target(const Ref<Object>& v) { return v.get(); }
};

// A reference to a component: the path of its object; the first component of the type there.
template <typename C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void load(Ref<C>& v, const Json& j, RefResolver& r) {
        Object* o = r.resolve(j);
        if (o == nullptr) {
            v = nullptr;
            return;
        }
        Component* c =
            first_component(*o, [](Component* x) { return dynamic_cast<C*>(x) != nullptr; });
        if (c == nullptr)
            throw std::runtime_error("object has no component of the referenced class");
        v = Ref<C>(dynamic_cast<C*>(c));
    }
    static Json save(const Ref<C>& v) {
        return FieldTraits<Ref<Object>>::save(Ref<Object>(v ? object_of(*v.get()) : nullptr));
    }
    static void copy(Ref<C>& d, const Ref<C>& s, const CopyMap& m) {
        C* c = s.get();
        d = Ref<C>(c ? static_cast<C*>(m.remap(static_cast<Component*>(c))) : nullptr);
    }
    static Object* target(const Ref<C>& v) { return v ? object_of(*v.get()) : nullptr; }
};

template <typename T> struct FieldTraits<std::vector<T>> {
    static void load(std::vector<T>& v, const Json& j, RefResolver& r) {
        if (!j.is_array())
            throw std::runtime_error("expected an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldTraits<T>::load(v[i], j[i], r);
    }
    static Json save(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v)
            a.push_back(FieldTraits<T>::save(e));
        return a;
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CopyMap& m) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldTraits<T>::copy(d[i], s[i], m);
    }
};

template <typename T, size_t N> struct FieldTraits<std::array<T, N>> {
    static void load(std::array<T, N>& v, const Json& j, RefResolver& r) {
        if (!j.is_array() || j.size() > N)
            throw std::runtime_error("expected an array of at most " + std::to_string(N));
        for (size_t i = 0; i < j.size(); ++i)
            FieldTraits<T>::load(v[i], j[i], r);
    }
    static Json save(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const T& e : v)
            a.push_back(FieldTraits<T>::save(e));
        return a;
    }
    static void copy(std::array<T, N>& d, const std::array<T, N>& s, const CopyMap& m) {
        for (size_t i = 0; i < N; ++i)
            FieldTraits<T>::copy(d[i], s[i], m);
    }
};

template <Record R> struct FieldTraits<R> {
    static const std::vector<FieldEntry>& fields() {
        static const std::vector<FieldEntry> list = [] {
            FieldList<R> f;
            R::describe(f);
            return f.entries();
        }();
        return list;
    }
    static void load(R& v, const Json& j, RefResolver& r) { load_fields(fields(), &v, j, r); }
    static Json save(const R& v) { return save_fields(fields(), &v); }
    static void copy(R& d, const R& s, const CopyMap& m) { copy_fields(fields(), &d, &s, m); }
};

} // namespace engine

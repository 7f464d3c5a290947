// Generational handles: index + generation, index 0 is null. A Ref<T> turns empty the moment its
// target is removed from the pool, so "if it still exists" is one test and nothing dangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Component;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Owned by the engine for the whole process, so refs held in class-wide state stay checkable
// across scene loads.
class HandlePool {
public:
    HandlePool() : slots_(1) {}
    Handle add(void* target);
    void remove(Handle h);
    void* get(Handle h) const {
        if (h.index == 0 || h.index >= slots_.size())
            return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }
    size_t live_count() const { return slots_.size() - 1 - free_.size(); }

private:
    struct Slot {
        uint32_t generation = 1;
        void* target = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// What objects and components share: their own handle in the engine's pool.
class Handled {
public:
    Handle handle() const { return handle_; }
    HandlePool* pool() const { return pool_; }
    bool alive() const { return pool_ != nullptr && pool_->get(handle_) != nullptr; }

protected:
    friend class Scene;
    Handle handle_;
    HandlePool* pool_ = nullptr;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr) {
            pool_ = target->pool();
            handle_ = target->handle();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (pool_ == nullptr)
            return nullptr;
        void* p = pool_->get(handle_);
        if (p == nullptr)
            return nullptr;
        if constexpr (std::is_same_v<T, Object>)
            return static_cast<Object*>(p);
        else
            return static_cast<T*>(static_cast<Component*>(p));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_ && pool_ == o.pool_; }
    Handle handle() const { return handle_; }

private:
    HandlePool* pool_ = nullptr;
    Handle handle_;
};

} // namespace engine

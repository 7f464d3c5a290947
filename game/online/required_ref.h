// A scene reference that a component cannot work without: a missing one is a mistake in the
// scene, reported by name; the exception ends the hook's work for the frame.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace game::online {

template <typename T> T& required(const engine::Ref<T>& ref, std::string_view what) {
    if (T* target = ref.get())
        return *target;
    throw std::runtime_error(std::string(what) + " is not set in the scene or has gone");
}

} // namespace game::online

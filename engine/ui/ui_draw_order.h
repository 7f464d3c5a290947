// The order UI is drawn in, and so the order it is hit in reversed: root objects in creation
// order, each followed by its children in order, depth first. An inactive object hides its
// whole subtree (a closed panel).
#pragma once

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
template <typename F> void visit_subtree(Object& o, F& visit) {
    if (o.destroying() || !o.active_self())
        return;
    visit(o);
    for (Object* child : o.transform().children())
        visit_subtree(*child, visit);
}
} // namespace detail

template <typename F> void for_each_in_draw_order(const Scene& scene, F&& visit) {
    for (const auto& o : scene.objects())
        if (o && o->transform().parent() == nullptr)
            detail::visit_subtree(*o, visit);
}

} // namespace engine

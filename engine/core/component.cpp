// Component services reached through the owning object.
#include "engine/core/component.h"

#include <stdexcept>

#include "engine/core/class_registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// Forwards a component's requests to its object and, through it, to the scene's scheduler and the
// engine's clock. Both object_ and info_ start null, so nothing here may be called before they are
// set. A delayed call goes from a name to an Operation of the class, then to the scheduler, which
// is given this component as the target.
Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->engine();
}
const std::string& Component::class_name() const {
    return info_->name();
}

bool Component::is_active() const {
    return enabled && object_->active_in_hierarchy();
}

void Component::invoke(std::string_view op, float delay) {
    const Operation* o = info_->find_op(std::string(op));
    if (o == nullptr)
        throw std::invalid_argument(class_name() + " has no operation " + std::string(op));
    scene().scheduler().call_later(*this, *o, scene().core().time() + double(delay));
}

void Component::cancel_invokes() {
    scene().scheduler().cancel(*this);
}
void Component::cancel_invoke(std::string_view op) {
    scene().scheduler().cancel(*this, op);
}
bool Component::is_invoking(std::string_view op) const {
    return object_->scene().scheduler().pending(*this, op);
}

float Component::time() const {
    return scene().core().time();
}
float Component::delta_time() const {
    return scene().core().delta_time();
}

} // namespace engine

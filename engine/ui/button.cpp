// Button bindings resolved at the moment of the press, so a binding to a component that a scene
// creates later still works.
#include "engine/ui/button.h"

#include "engine/core/scene.h"

namespace engine {

bool call_binding(Scene& scene, const std::string& binding, const std::string& target_path) {
    size_t dot = binding.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string cls = binding.substr(0, dot);
    std::string op_name = binding.substr(dot + 1);
    Component* c = nullptr;
    if (target_path.empty()) {
        c = scene.find_component(cls);
    } else if (Object* o = scene.find_path(target_path)) {
        c = o->get_component(cls);
    }
    if (c == nullptr)
        return false;
    const Operation* op = c->class_info().find_op(op_name);
    if (op == nullptr)
        return false;
    scene.run_hook(*c, op->name.c_str(), [&] { op->call(*c); });
    return true;
}

void Button::call(const std::string& binding) {
    if (binding.empty() || !usable())
        return;
    if (!call_binding(scene(), binding, target))
        scene().core().log().warning("button " + object().path() + ": nothing answers to " +
                                     binding);
}

void Button::press() {
    call(on_down);
}
void Button::release() {
    call(on_up);
}
void Button::click() {
    call(on_click);
}

} // namespace engine

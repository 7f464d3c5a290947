// Button events go through the engine's queue, so they act in the next frame's input stage as
// scripted clicks do. A click is queued only for a button bound to a click: the engine's click
// also presses and releases, which a held button has already done.
#include "engine/ui/ui_pointer.h"

#include <algorithm>

#include "engine/ads/ad_layout.h"
#include "engine/ads/local_ad_sdk.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_draw_order.h"

namespace engine {

namespace {

bool takes_pointer(const Component& c) {
    if (const auto* image = dynamic_cast<const Image*>(&c))
        return image->color.a > 0.0f; // an invisible picture does not block what is under it
    return dynamic_cast<const Button*>(&c) != nullptr ||
           dynamic_cast<const InputField*>(&c) != nullptr ||
           dynamic_cast<const Slider*>(&c) != nullptr;
}

bool shows(const Component* c) {
    return c != nullptr && !c->destroying() && c->is_active();
}

} // namespace

UiHit ui_hit(const Scene& scene, Vec2 position, const ScreenSize& screen) {
    UiHit hit;
    // The last object drawn under the point is the one on top.
    for_each_in_draw_order(scene, [&](Object& o) {
        for (const auto& c : o.components()) {
            const auto* w = dynamic_cast<const Widget*>(c.get());
            if (w == nullptr || !w->enabled || w->destroying() || !takes_pointer(*w))
                continue;
            if (widget_rect(*w, screen).contains(position)) {
                hit = UiHit{&o, nullptr, nullptr};
                break;
            }
        }
    });
    if (hit.object != nullptr) {
        Button* b = hit.object->get_component<Button>();
        hit.button = b != nullptr && b->usable() ? b : nullptr;
        InputField* f = hit.object->get_component<InputField>();
        hit.field = shows(f) ? f : nullptr;
    }
    return hit;
}

bool UiPointer::ad_takes_press(Engine& engine, Vec2 position, const ScreenSize& screen) {
    if (!engine.ads().overlay_showing())
        return false;
    // The shown ad covers the game: a press reaches only its own close control.
    if (auto* local = dynamic_cast<LocalAdSdk*>(&engine.ads());
        local != nullptr && ad_close_rect(screen).contains(position))
        local->close_overlay();
    return true;
}

void UiPointer::down(Engine& engine, int pointer, Vec2 position, const ScreenSize& screen) {
    if (pointer != kMouse)
        engine.input().note_touch();
    if (ad_takes_press(engine, position, screen))
        return;
    UiHit hit = ui_hit(engine.scene(), position, screen);
    focus(hit.field);
    // A pointer seen down again without its lift (a lost event) lets go of what it held, so
    // no control stays pressed under a finger that is elsewhere.
    release_pointer(engine, pointer);
    if (hit.button == nullptr)
        return;
    held_.push_back(Held{pointer, hit.button});
    engine.queue_press(*hit.button);
}

void UiPointer::up(Engine& engine, int pointer, Vec2 position, const ScreenSize& screen) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.pointer == pointer; });
    if (it == held_.end())
        return;
    auto* button = static_cast<Button*>(it->button.get());
    held_.erase(it);
    if (button == nullptr)
        return; // its scene went while it was held
    engine.queue_release(*button);
    if (engine.ads().overlay_showing())
        return; // an ad came up while it was held: released, not clicked
    UiHit hit = ui_hit(engine.scene(), position, screen);
    if (hit.button == button)
        engine.queue_activate(*button);
}

void UiPointer::move(Engine& engine, Vec2 position, const ScreenSize& screen) {
    if (engine.ads().overlay_showing()) {
        hovered_ = nullptr;
        return;
    }
    UiHit hit = ui_hit(engine.scene(), position, screen);
    hovered_ = hit.button;
}

void UiPointer::release_pointer(Engine& engine, int pointer) {
    auto it = std::find_if(held_.begin(), held_.end(),
                           [&](const Held& h) { return h.pointer == pointer; });
    if (it == held_.end())
        return;
    if (auto* b = static_cast<Button*>(it->button.get()))
        engine.queue_release(*b);
    held_.erase(it);
}

void UiPointer::release_all(Engine& engine) {
    for (const Held& h : held_)
        if (auto* b = static_cast<Button*>(h.button.get()))
            engine.queue_release(*b);
    held_.clear();
}

void UiPointer::focus(InputField* field) {
    if (InputField* old = focused_field(); old != nullptr && old != field)
        old->focused = false;
    focused_ = field;
    if (field != nullptr)
        field->focused = true;
}

InputField* UiPointer::focused_field() const {
    auto* f = static_cast<InputField*>(focused_.get());
    return shows(f) ? f : nullptr;
}

void UiPointer::clear_focus() {
    focus(nullptr);
}

UiHighlight UiPointer::highlight() const {
    UiHighlight h;
    size_t n = 0;
    for (const Held& held : held_)
        if (const auto* b = static_cast<const Button*>(held.button.get());
            b && n < h.pressed.size())
            h.pressed[n++] = b;
    h.hovered = static_cast<const Button*>(hovered_.get());
    return h;
}

} // namespace engine

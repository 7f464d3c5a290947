// The notice is an ordinary UI object of the scene, so it draws, prints and goes like any other.
#include "engine/store/store_failure_notice.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"

namespace engine {

void StoreFailureNotice::after_frame(Scene& scene, const SettingsStore& store) {
    if (store.failed_writes() == failures_seen_)
        return;
    failures_seen_ = store.failed_writes();
    if (text_.empty())
        return;
    if (Object* old = scene.find(kObjectName);
        old != nullptr && old->transform().parent() == nullptr)
        scene.destroy_immediate(*old);
    Object* o = scene.create_object(kObjectName);
    auto* label = o->add_component<Label>();
    label->text = text_;
    label->color = Color(1.0f, 0.2f, 0.2f, 1.0f);
    label->anchor = Vec2(0.5f, 1.0f);
    label->pivot = Vec2(0.5f, 1.0f);
    label->offset = Vec2(0.0f, -8.0f);
    label->size = Vec2(900.0f, 48.0f);
    label->font_size = 32.0f;
    scene.destroy(*o, kShownSeconds);
}

} // namespace engine

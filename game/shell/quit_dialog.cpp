// The quit confirmation's answers and its making from the template.
#include "game/shell/quit_dialog.h"

#include "engine/assets/template_store.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace game {

void QuitDialog::describe(engine::ClassInfo<QuitDialog>& c) {
    c.op("confirm", &QuitDialog::confirm).op("cancel", &QuitDialog::cancel);
}

void QuitDialog::confirm() {
    engine().request_quit();
}

void QuitDialog::cancel() {
    object().set_active(false); // closed now: a second answer in this frame finds no dialog
    scene().destroy(object());
}

QuitDialog* open_quit_dialog(engine::Scene& scene) {
    return scene.find_component<QuitDialog>();
}

void show_quit_dialog(engine::Scene& scene) {
    // A root made last is drawn last, over the menu and its panels, and its shade takes the
    // pointer, so nothing under it can be pressed while the question stands.
    scene.instantiate(scene.engine().templates().get(QuitDialog::kTemplate));
}

} // namespace game

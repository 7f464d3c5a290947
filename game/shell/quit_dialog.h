// The menu's quit confirmation: a copy of the template "quit_dialog", made when the player asks
// to leave (Escape on the menu) and gone when they answer. EVET asks the engine to quit; HAYIR,
// or Escape again, closes the dialog and the menu carries on.
#pragma once

#include "engine/core/class_registry.h"
#include "engine/core/component.h"

namespace engine {
class Scene;
}

namespace game {

class QuitDialog : public engine::Component {
public:
    static constexpr const char* kTemplate = "quit_dialog";

    static void describe(engine::ClassInfo<QuitDialog>& c);
    // EVET: the game ends after this frame.
    void confirm();
    // HAYIR: the dialog goes at the end of the frame.
    void cancel();
};

// The scene's open dialog, or none; one that is closing no longer counts.
QuitDialog* open_quit_dialog(engine::Scene& scene);
// Makes the dialog from its template, on top of everything else in the scene.
void show_quit_dialog(engine::Scene& scene);

} // namespace game

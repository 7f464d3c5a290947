// Which step back Escape takes, decided by the controller the scene runs.
#include "game/shell/back_navigation.h"

#include "engine/ads/ad_sdk.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "game/shell/ayardegis.h"
#include "game/shell/baslangic_kontroller.h"
#include "game/shell/menu_kontroller.h"
#include "game/shell/progress.h"
#include "game/shell/quit_dialog.h"

namespace game {

namespace {

constexpr const char* kArenaStage = "DemoStage";

bool is_open(const engine::Ref<engine::Object>& panel) {
    const engine::Object* o = panel.get();
    return o != nullptr && o->active_self();
}

} // namespace

void BackNavigation::describe(engine::ClassInfo<BackNavigation>& c) {
    c.op("back", &BackNavigation::back);
}

void BackNavigation::update() {
    if (!engine().input().pressed(engine::Key::Escape))
        return;
    // A full-screen ad is on top of everything: Escape closes it once it may be closed (as its
    // close control does) and never changes scenes unseen under it.
    if (engine().ads().overlay_showing()) {
        engine().ads().back_pressed();
        return;
    }
    back();
}

void BackNavigation::back() {
    engine::Scene& s = scene();
    if (QuitDialog* dialog = open_quit_dialog(s))
        return dialog->cancel();
    if (auto* menu = s.find_component<menu_kontroller>())
        return menu_back(*menu);
    if (auto* level = s.find_component<baslangic_kontroller>())
        return level_back(*level);
    if (auto* settings = s.find_component<ayardegis>())
        return settings->geri();
    // The arena answers Escape itself: the stage after a loss (the next match), its pause
    // during a match.
    if (s.find_component(kArenaStage) != nullptr)
        return;
    engine().load_scene(progress::kMenuScene);
}

void BackNavigation::menu_back(menu_kontroller& menu) {
    // The panels are modal (each shades the menu), so at most one is open in play; the name
    // panel first, since play can open it over the others.
    if (is_open(menu.isimpanel))
        return menu.isimpanelKapat();
    if (is_open(menu.liderpanel))
        return menu.liderKapat();
    if (is_open(menu.bolumpanel))
        return menu.bolumlerKapat();
    show_quit_dialog(scene());
}

void BackNavigation::level_back(baslangic_kontroller& level) {
    if (is_open(level.seviyepanel))
        return level.seviyekapat();
    level.cikisBtn();
}

void add_back_navigation(engine::Scene& scene) {
    if (scene.find_component<BackNavigation>() != nullptr)
        return;
    scene.create_object(BackNavigation::kObjectName)->add_component<BackNavigation>();
}

void install_back_navigation(engine::Engine& engine) {
    engine.set_scene_opened([](engine::Scene& scene) { add_back_navigation(scene); });
}

} // namespace game

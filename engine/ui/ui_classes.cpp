// UI element classes, registered by name.
#include "engine/ui/ui_classes.h"

#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scene_link.h"
#include "engine/ui/screen_arrangement.h"
#include "engine/ui/slider.h"
#include "engine/ui/touch_controls.h"

namespace engine {

void register_ui_classes(ClassRegistry& registry) {
    registry.add<Label>("Label");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<InputField>("InputField");
    registry.add<SceneLink>("SceneLink");
    registry.add<CanvasScaler>("CanvasScaler");
    registry.add<PortraitLayout>("PortraitLayout");
    registry.add<CompactLayout>("CompactLayout");
    registry.add<TouchControls>("TouchControls");
}

// Defined here so that scene_link.h needs no engine.h; call_binding reaches it as "Open".
void SceneLink::open() {
    engine().load_scene(build_index);
}

} // namespace engine

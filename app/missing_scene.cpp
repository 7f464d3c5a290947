// The notice shown in the window for a build index that has no scene.
#include "app/missing_scene.h"

#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace app {

namespace {

// Builds an opaque panel with two lines of text in a scene marked missing, and leads back to scene
// 0 from it. Escape, polled in the component's update, and the button's click target both name the
// same menu operation. The root object, the registered class and the click target share the
// constant below, so a change to it reaches them together.
constexpr const char* kNoticeName = "MissingSceneNotice";

class MissingSceneNotice : public engine::Component {
public:
    static void describe(engine::ClassInfo<MissingSceneNotice>& c) {
        c.op("menu", &MissingSceneNotice::menu);
    }
    void update() override {
        if (engine().input().pressed(engine::Key::Escape))
            menu();
    }
    void menu() { engine().load_scene(0); }
};

void add_line(engine::Scene& scene, engine::Object& root, const std::string& text, float height,
              float font_size) {
    engine::Object* line = scene.create_object("Text", &root.transform());
    auto* label = line->add_component<engine::Label>();
    label->text = text;
    label->font_size = font_size;
    label->anchor = engine::Vec2(0.5f, height);
    label->size = engine::Vec2(1200, 60);
}

} // namespace

void register_app_classes(engine::ClassRegistry& registry) {
    registry.add<MissingSceneNotice>(kNoticeName);
}

void show_missing_scene_notice(engine::Engine& engine) {
    engine::Scene& scene = engine.scene();
    // A second call for the same scene finds the root object by its path and adds nothing, so the
    // notice is not stacked.
    if (!scene.missing() || scene.find_path(kNoticeName) != nullptr)
        return;
    engine::Object* root = scene.create_object(kNoticeName);
    root->add_component<MissingSceneNotice>();
    auto* shade = root->add_component<engine::Image>();
    shade->sprite = "white";
    shade->color = engine::Color(0.09f, 0.11f, 0.16f, 1.0f);
    shade->size = engine::Vec2(1280, 720);
    auto* tap = root->add_component<engine::Button>();
    // The button takes the shade's size, so a tap anywhere on the panel counts, not just on the
    // text.
    tap->size = shade->size;
    tap->on_click = std::string(kNoticeName) + ".menu";
    add_line(scene, *root,
             "Bu bölüm henüz hazır değil (" + std::to_string(scene.build_index()) + ")", 0.55f,
             40.0f);
    add_line(scene, *root, "ESC ya da dokun: ana menü", 0.45f, 26.0f);
}

} // namespace app

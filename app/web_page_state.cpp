#include "app/web_page_state.h"

#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_draw_order.h"

namespace app {

namespace {

nlohmann::json rect_json(const engine::ScreenRect& r) {
    return {r.min.x, r.min.y, r.max.x, r.max.y};
}

} // namespace

std::string page_ui_state(const engine::Scene& scene, const engine::ScreenSize& screen) {
    nlohmann::json buttons = nlohmann::json::array(), labels = nlohmann::json::array();
    engine::for_each_in_draw_order(scene, [&](engine::Object& o) {
        if (const auto* b = o.get_component<engine::Button>(); b != nullptr && b->usable())
            buttons.push_back({{"path", o.path()}, {"rect", rect_json(widget_rect(*b, screen))}});
        if (const auto* l = o.get_component<engine::Label>();
            l != nullptr && l->enabled && !l->text.empty()) {
            const engine::WidgetPlacement p = widget_placement(*l, screen);
            const float size = p.arranged_font_size > 0.0f ? p.arranged_font_size : l->font_size;
            labels.push_back({{"path", o.path()},
                              {"text", l->text},
                              {"rect", rect_json(p.rect())},
                              {"size", size * p.ui_scale}});
        }
    });
    const char* arrangement = screen.portrait()  ? "portrait"
                              : screen.compact() ? "compact"
                                                 : "reference";
    nlohmann::json out{{"screen", {screen.width, screen.height}},
                       {"density", screen.density},
                       {"arrangement", arrangement},
                       {"buttons", std::move(buttons)},
                       {"labels", std::move(labels)}};
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace app

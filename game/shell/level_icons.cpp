// Level icon pictures and buttons from the current level.
#include "game/shell/level_icons.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

void paint_level_icons(int32_t v, const std::array<engine::Ref<engine::Object>, 5>& icons,
                       const LevelIconSprites& sprites) {
    // An unusable level leaves pictures and buttons exactly as they were.
    if (v < 1 || v > 5)
        return;
    for (int i = 1; i <= 5; ++i) {
        engine::Object* icon = icons[i - 1].get();
        if (icon == nullptr)
            continue;
        // With v = 3, icons 1 and 2 get the open sprite, 3 the current one, 4 and 5 the locked
        // one; buttons 1 to 3 can be pressed.
        if (auto* image = icon->get_component<engine::Image>())
            image->sprite = i == v ? sprites.current : i < v ? sprites.open : sprites.locked;
        if (auto* button = icon->get_component<engine::Button>())
            button->interactable = i <= v;
    }
}

} // namespace game

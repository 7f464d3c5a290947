// The score pickups' one way of counting.
#include "game/level_objects/score_counting.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/label.h"
#include "game/shell/progress.h"

namespace game {

// Adds an amount to the stored score and reports the new total to the label, the log and the
// caller. The store is written first, so a null label costs only the display.
int32_t add_to_score(engine::Engine& engine, int32_t amount, engine::Label* label) {
    engine::SettingsStore& store = engine.store();
    int64_t wide = int64_t(store.get_int(progress::kScore)) + amount;
    // Summed in 64 bits so the addition cannot overflow before clamping: 2147483640 plus 20 is
    // held at 2147483647.
    wide = std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
    auto sum = int32_t(wide);
    store.set_int(progress::kScore, sum);
    std::string text = std::to_string(sum);
    if (label != nullptr)
        label->text = text;
    engine.log().info(text);
    return sum;
}

} // namespace game

// Counting by the touched object's exact name.
#include "game/level_objects/puan_yaz.h"

#include <cstdint>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "game/level_objects/score_counting.h"
#include "game/shell/progress.h"

namespace game {

namespace {

struct NamedAmount {
    const char* name;
    int32_t amount;
};

// Whole, case-sensitive names: a copy named "hazine2(1)" counts nothing, and there is no
// "hazine1".
constexpr NamedAmount kAmounts[] = {
    {progress::kStar, 10}, {"hazine2", 20}, {"hazine3", 30}, {"hazine4", 40}, {"hazine5", 50}};

} // namespace

void puan_yaz::touched_by(const engine::Object& other) {
    for (const NamedAmount& n : kAmounts)
        if (other.name == n.name)
            add_to_score(engine(), n.amount, puanyazi.get());
}

} // namespace game

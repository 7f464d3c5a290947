// Adding a pickup's amount to the stored score: read, add, write back, show the total in the score
// label and the debug log. Shared by every component that counts score.
#pragma once

#include <cstdint>

namespace engine {
class Engine;
class Label;
} // namespace engine

namespace game {

// Adds `amount` to the stored "puan" (absent reads as 0), stores the sum at once, writes it into
// `label` (skipped when the scene has no score label: the stored score is what matters) and into
// the debug log. Returns the sum. The sum stops at the 32-bit limits instead of wrapping, so a
// score typed near the top on the settings screen never turns negative.
int32_t add_to_score(engine::Engine& engine, int32_t amount, engine::Label* label);

} // namespace game

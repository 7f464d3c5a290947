// A chest-maker marker that scenes carry: no fields, and its start and per-frame hooks do nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class sandikOlustur : public engine::Component {};

} // namespace game

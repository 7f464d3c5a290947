// A chest marker that scenes carry: no fields, and its start and per-frame hooks do nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class sandik : public engine::Component {};

} // namespace game

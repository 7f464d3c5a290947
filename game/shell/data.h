// An empty component that scenes carry as a marker.
#pragma once

#include "engine/core/component.h"

namespace game {

class data : public engine::Component {};

} // namespace game

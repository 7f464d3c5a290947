#pragma once

// The server keys its players by the name key it shares with the game.

#include "protocol/name_key.h"

namespace server {

using protocol::name_key;

} // namespace server

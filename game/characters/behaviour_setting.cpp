// Names of the body kinds as scene files write them.
#include "game/characters/behaviour_setting.h"

namespace TarkelVoxel {

const std::array<const char*, 4>& enum_names(CharacterType) {
    static const std::array<const char*, 4> names{"_2L2H", "_2L", "_4L2H", "_4L"};
    return names;
}

} // namespace TarkelVoxel

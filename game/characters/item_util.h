// A data-asset type of the character tools, with no fields and no operations.
#pragma once

namespace TarkelVoxel_Character {

struct ItemUtil {};

} // namespace TarkelVoxel_Character

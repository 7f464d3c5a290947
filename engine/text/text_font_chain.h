// The fonts the game draws text with: its own DejaVu faces, the system's copies of them, then
// the system's faces for scripts DejaVu lacks (Noto's, and a CJK face), where installed.
#pragma once

#include <filesystem>

#include "engine/text/font_atlas.h"

namespace engine {

FontFiles game_font_files(const std::filesystem::path& assets_dir);

} // namespace engine

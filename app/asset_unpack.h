// Copies the game's assets out of a place only SDL can read (a phone's app package) into a
// folder of ordinary files, which the engine's loaders need. The package holds a list of its
// asset files, `files.txt` (one relative path a line, written by tools/asset_list.py when the
// package is built), since an app package's contents cannot be listed through SDL.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Reads `source + "files.txt"` and every file it lists (`source + path`) through SDL_RWFromFile,
// and writes them under `destination`. Skipped when `destination` already holds the unpacking
// of the same list (a stamp file keeps it), so it costs a few milliseconds after the first
// start; a changed list (a new version of the game) unpacks again. Each file is written beside
// its place and renamed into it, so a copy cut short never leaves half a file. Paths in the
// list that are absolute, climb with "..", or hold a backslash are refused before anything is
// written. False with the reason in `error` on any failure.
bool unpack_assets(const std::string& source, const std::filesystem::path& destination,
                   std::string& error);

} // namespace app

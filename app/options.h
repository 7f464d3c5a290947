// Command-line flags and the config file, merged: flags win over the file, the file over defaults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path data_dir;
    std::filesystem::path assets_dir;
    std::filesystem::path config_file;
    std::optional<uint64_t> seed;
    int start_scene = 0;
    bool dump_store = false;
    bool help = false;
    // The window (ignored by headless runs).
    bool fullscreen = false;
    int width = 1280, height = 720; // the size asked for; a smaller screen gets less
    bool vsync = true;
    // Frames a second at most, vsync or not: the game's easing moves a fixed fraction a frame.
    int fps = 60;
    // Whether the flags chose these; otherwise the player's stored settings do.
    bool fullscreen_set = false;
    bool fps_set = false;
    // Game settings: "server_url", ad unit identifiers, ...
    std::map<std::string, std::string> config;
};

// Throws std::invalid_argument with a message for the user.
Options parse_options(const std::vector<std::string>& args);
std::string usage();

std::filesystem::path default_data_dir();
std::filesystem::path default_config_file();
// Reads the TOML config file into `options` without overriding what flags already set.
void apply_config_file(Options& options, const std::filesystem::path& file,
                       const std::map<std::string, bool>& set_by_flags);

} // namespace app

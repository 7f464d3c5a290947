// Options: flags, then the TOML config file for what the flags left unset.
#include "app/options.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <toml++/toml.h>

#include "engine/math/number_text.h"

namespace app {

namespace {

// Merges command-line flags, a TOML file and built-in defaults into one Options value. The flags
// are parsed first and those with a counterpart in the file are recorded by the file's key, so
// reading the file afterwards can skip them. The data folder's default comes last, when neither
// source gave one. Bad input ends in std::invalid_argument, its text written for the user. The
// folder lookup here accepts an environment variable only when it is an absolute path; unset,
// empty or relative values fall back to a folder under HOME, or under the current folder without
// HOME.
std::filesystem::path xdg_dir(const char* variable, const char* fallback_under_home) {
    if (const char* v = std::getenv(variable); v != nullptr && *v == '/')
        return std::filesystem::path(v) / "voxelhammer";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / fallback_under_home / "voxelhammer";
}

// Keys of the config file that are game settings, as they are named in the file and for the game.
const char* const kConfigKeys[] = {"server_url", "ad_banner_unit", "ad_rewarded_unit",
                                   "ad_interstitial_unit", "ads"};
// The values "ads" takes: no network (no fill) or the local test layer.
const char* const kAdModes[] = {"none", "test"};
constexpr const char* kDeveloperTools = "developer_tools";

} // namespace

std::filesystem::path default_data_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path default_config_file() {
    return xdg_dir("XDG_CONFIG_HOME", ".config") / "config.toml";
}

std::string usage() {
    return "usage: voxelhammer [options]\n"
           "  Opens the game in a window on the menu; with --headless, runs a script instead.\n"
           "\n"
           "window:\n"
           "  --fullscreen          fill the screen (at its own resolution)\n"
           "  --size WxH            the window's size in pixels, e.g. 1600x900 (default 1280x720,\n"
           "                        less on a smaller screen)\n"
           "  --vsync on|off        wait for the display's refresh before each frame (default on)\n"
           "  --fps N               at most N frames a second, vsync or not (default 60; "
           "10..1000)\n"
           "\n"
           "game:\n"
           "  --scene INDEX         start in the scene with this build index (default 0, the "
           "menu)\n"
           "  --data-dir DIR        where settings and scores are stored (default\n"
           "                        $XDG_DATA_HOME/voxelhammer or ~/.local/share/voxelhammer)\n"
           "  --config FILE         the TOML config file (default\n"
           "                        $XDG_CONFIG_HOME/voxelhammer/config.toml, if it exists)\n"
           "  --server-url URL      the score server's endpoint, or \"embedded\" (default) for "
           "one\n"
           "                        started inside the game\n"
           "  --assets DIR          the game's assets folder (default: found beside the program)\n"
           "  --developer           show the developer tools (a level's score panel, the settings\n"
           "                        screen's score tools), as developer_tools = true in the file\n"
           "  --seed N              seed of the shared random generator (default: random)\n"
           "\n"
           "scripted runs:\n"
           "  --headless            no window; needs --script\n"
           "  --script FILE         the script to run (docs/scripting.md)\n"
           "  --dump-store          print the stored settings as JSON when the script ends\n"
           "\n"
           "  -h, --help            this text\n"
           "\n"
           "In the window: F3 shows frame times, draw calls and physics bodies.\n";
}

namespace {

// "1600x900": two whole numbers of pixels, each 1 to 16384.
void parse_size(const std::string& v, int& width, int& height) {
    // Without an "x" both halves stay empty and fail the check below, so "1600" gets the same
    // message as "0x900".
    const size_t x = v.find('x');
    auto w = x == std::string::npos ? std::nullopt : engine::parse_int32(v.substr(0, x));
    auto h = x == std::string::npos ? std::nullopt : engine::parse_int32(v.substr(x + 1));
    constexpr int kMax = 16384;
    if (!w || !h || *w < 1 || *h < 1 || *w > kMax || *h > kMax)
        throw std::invalid_argument("--size takes WIDTHxHEIGHT in pixels, e.g. 1280x720, not \"" +
                                    v + "\"");
    // The outputs are written only after both sides passed, so a refused size leaves them as they
    // were.
    width = *w;
    height = *h;
}

// The flag's name is needed only for the message; the match is exact, so "ON" is refused.
bool parse_on_off(const std::string& flag, const std::string& v) {
    if (v == "on")
        return true;
    if (v == "off")
        return false;
    throw std::invalid_argument(flag + " takes on or off, not \"" + v + "\"");
}

int parse_fps(const std::string& v) {
    auto n = engine::parse_int32(v);
    constexpr int kMin = 10, kMax = 1000;
    if (!n || *n < kMin || *n > kMax)
        throw std::invalid_argument("--fps takes a whole number from 10 to 1000, not \"" + v +
                                    "\"");
    return *n;
}

} // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    std::map<std::string, bool> set;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size())
            throw std::invalid_argument(args[i] + " needs a value");
        return args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value(i);
        } else if (a == "--data-dir") {
            o.data_dir = value(i);
            set["data_dir"] = true;
        } else if (a == "--assets") {
            o.assets_dir = value(i);
        } else if (a == "--config") {
            o.config_file = value(i);
        } else if (a == "--seed") {
            const std::string& v = value(i);
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || v[0] == '-')
                throw std::invalid_argument("--seed takes a non-negative integer");
            o.seed = n;
        } else if (a == "--scene") {
            auto n = engine::parse_int32(value(i));
            if (!n)
                throw std::invalid_argument("--scene takes a build index");
            o.start_scene = *n;
        } else if (a == "--server-url") {
            o.config["server_url"] = value(i);
            set["server_url"] = true;
        } else if (a == "--developer") {
            o.config[kDeveloperTools] = "true";
            set[kDeveloperTools] = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
            o.fullscreen_set = true;
        } else if (a == "--size") {
            parse_size(value(i), o.width, o.height);
        } else if (a == "--vsync") {
            o.vsync = parse_on_off(a, value(i));
        } else if (a == "--fps") {
            o.fps = parse_fps(value(i));
            o.fps_set = true;
        } else if (a == "--dump-store") {
            o.dump_store = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (!o.script.empty() && !o.headless)
        throw std::invalid_argument("--script needs --headless");
    if (o.headless && o.script.empty())
        throw std::invalid_argument("--headless needs --script FILE");
    bool explicit_config = !o.config_file.empty();
    if (!explicit_config)
        o.config_file = default_config_file();
    if (explicit_config || std::filesystem::exists(o.config_file))
        apply_config_file(o, o.config_file, set);
    if (o.data_dir.empty())
        o.data_dir = default_data_dir();
    return o;
}

void apply_config_file(Options& o, const std::filesystem::path& file,
                       const std::map<std::string, bool>& set_by_flags) {
    toml::table table;
    try {
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        throw std::invalid_argument("config file " + file.string() + ": " +
                                    std::string(e.description()));
    }
    for (const char* key : kConfigKeys) {
        if (set_by_flags.count(key) != 0)
            continue;
        if (auto v = table[key].value<std::string>())
            o.config[key] = *v;
        else if (table.contains(key))
            throw std::invalid_argument("config file " + file.string() + ": " + key +
                                        " must be a string");
    }
    if (auto mode = o.config.find("ads"); mode != o.config.end()) {
        bool known = false;
        for (const char* m : kAdModes)
            known = known || mode->second == m;
        if (!known)
            throw std::invalid_argument("config file " + file.string() +
                                        ": ads must be \"none\" or \"test\", not \"" +
                                        mode->second + "\"");
    }
    if (set_by_flags.count(kDeveloperTools) == 0 && table.contains(kDeveloperTools)) {
        auto on = table[kDeveloperTools].value<bool>();
        if (!on)
            throw std::invalid_argument("config file " + file.string() + ": " + kDeveloperTools +
                                        " must be true or false");
        o.config[kDeveloperTools] = *on ? "true" : "false";
    }
    if (set_by_flags.count("data_dir") == 0)
        if (auto v = table["data_dir"].value<std::string>())
            o.data_dir = *v;
}

} // namespace app

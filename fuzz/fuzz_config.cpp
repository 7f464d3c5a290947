// The game's config file: any bytes in config.toml either set the game's settings or are
// refused with std::invalid_argument naming the file; nothing else may escape.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "app/options.h"

namespace {

// One file per fuzzing process, in the temporary folder, rewritten for each input.
const std::filesystem::path& config_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("vh-fuzz-config-" + std::to_string(getpid()) + ".toml");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& file = config_path();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out)
            abort();
    }
    app::Options options;
    // "server_url" set by a flag must survive whatever the file says.
    options.config["server_url"] = "flag";
    try {
        app::apply_config_file(options, file, {{"server_url", true}});
    } catch (const std::invalid_argument& e) {
        if (std::string(e.what()).find(file.string()) == std::string::npos)
            abort();
    }
    if (options.config["server_url"] != "flag")
        abort();
    return 0;
}

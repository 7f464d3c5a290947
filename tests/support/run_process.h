// Runs a program of the build (the game, the server) and collects its output, for tests that
// drive it as a player or an operator would.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct ProcessResult {
    int status = -1; // exit status; -1 if it did not exit normally
    std::string out;
    std::string err;
    // stdout's lines that are JSON objects, in order.
    std::vector<nlohmann::json> json_lines() const;
};

ProcessResult run_process(const std::vector<std::string>& argv);

// A headless scripted run of the game: its script file, its data folder, and any further flags.
ProcessResult run_game_script(const std::filesystem::path& script,
                              const std::filesystem::path& data_dir,
                              const std::vector<std::string>& extra = {});

// A program built by this build tree, e.g. "app/voxelhammer" (uses $VH_BUILD_DIR).
std::filesystem::path built_program(const std::string& relative);

} // namespace testing_support

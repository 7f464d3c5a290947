#pragma once

// voxelhammer-server's arguments.

#include "server/options.h"

#include <span>
#include <string>
#include <string_view>

namespace server {

struct CommandLine {
    Options options;
    bool help = false;
};

inline constexpr std::string_view default_db_path = "scores.db";

// The arguments after the program name. Throws std::invalid_argument naming the bad argument.
CommandLine parse_command_line(std::span<const std::string_view> args);

std::string usage();

} // namespace server

// Scripts for headless runs: one command a line, "#" starts a comment. The whole script is parsed
// and checked before any of it runs. The commands are listed in docs/scripting.md.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string verb;              // "dt", "key", "print", ...
    std::vector<std::string> args; // as written, quotes removed
};

struct ScriptError : std::runtime_error {
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

std::vector<ScriptCommand> parse_script(const std::string& text);

} // namespace app

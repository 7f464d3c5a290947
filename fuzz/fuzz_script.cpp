// The script parser of headless runs: any text is either a list of checked commands or one
// ScriptError naming a line of the text; nothing else may escape.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        const auto commands = app::parse_script(text);
        int last = 0;
        for (const app::ScriptCommand& c : commands) {
            if (c.verb.empty() || c.line <= last || c.line > lines)
                abort();
            last = c.line;
        }
    } catch (const app::ScriptError& e) {
        if (e.line < 1 || e.line > lines)
            abort();
    }
    return 0;
}

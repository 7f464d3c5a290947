// The script parser of headless runs: any text is either a list of checked commands or one
// ScriptError naming a line of the text; nothing else may escape. A "type" line without quotes
// or comments types the rest of the line after its path, whatever the path's letters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

namespace {

std::string source_line(const std::string& text, int number) {
    size_t begin = 0;
    for (int n = 1; n < number; ++n)
        begin = text.find('\n', begin) + 1;
    const size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "type PATH WORD WORD...": the text is what follows PATH, so the line is "type", PATH, TEXT.
void check_typed_text(const std::string& text, const app::ScriptCommand& c) {
    const std::string line = source_line(text, c.line);
    if (c.verb != "type" || line.find_first_of("\"#") != std::string::npos)
        return;
    const std::string& path = c.args[0];
    const std::string& typed = c.args[1];
    const std::string expected = trimmed(line);
    const size_t at = expected.find(path, expected.find_first_of(" \t") + 1);
    if (trimmed(expected.substr(0, at)) != "type")
        return;
    if (typed != trimmed(expected.substr(at + path.size())))
        abort();
}

} // namespace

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
            check_typed_text(text, c);
        }
    } catch (const app::ScriptError& e) {
        if (e.line < 1 || e.line > lines)
            abort();
    }
    return 0;
}

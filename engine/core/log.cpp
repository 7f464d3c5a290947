// Default log output: one line per message on stderr (in the browser, information on stdout).
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view message) {
    if (sink_) {
        sink_(level, message);
        return;
    }
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
#if defined(__EMSCRIPTEN__)
    // The page shows stderr as console errors: a score change is not one.
    FILE* out = level == LogLevel::Info ? stdout : stderr;
#else
    FILE* out = stderr;
#endif
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

} // namespace engine

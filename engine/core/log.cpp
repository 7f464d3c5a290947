// Default log output: one line per message on stderr.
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
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

} // namespace engine

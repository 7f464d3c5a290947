// The debug log: to stderr by default; tests and the script runner can take the lines instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warning(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }
    void write(LogLevel level, std::string_view message);
    // An empty sink restores stderr.
    void set_sink(Sink sink) { sink_ = std::move(sink); }

private:
    Sink sink_;
};

} // namespace engine

// Starting a program of the build with its stdout on a pipe, reading its lines as they come, and
// killing it (SIGKILL) at a moment the test chooses: what the fault tests do two hundred times.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace long_test {

class KilledProcess {
public:
    // Starts argv[0] with stdout on a pipe and stderr to `stderr_file`.
    KilledProcess(const std::vector<std::string>& argv, const std::string& stderr_file);
    ~KilledProcess();
    KilledProcess(const KilledProcess&) = delete;
    KilledProcess& operator=(const KilledProcess&) = delete;

    // Reads stdout until a whole line has come (true) or `limit` passed or the pipe closed.
    bool wait_for_line(std::chrono::milliseconds limit);
    // Reads stdout for `span`, then kills the process, reads what it wrote before it died and
    // reaps it. Returns whether it was still running when killed.
    bool kill_after(std::chrono::microseconds span);
    // The whole lines read so far (a line cut by the kill is left out).
    std::vector<std::string> lines() const;

private:
    bool read_some(int timeout_ms);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
    bool reaped_ = false;
};

} // namespace long_test

// fork, exec, a pipe and poll: no library hides when the bytes arrive or when the kill lands.
#include "kill_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace long_test {

KilledProcess::KilledProcess(const std::vector<std::string>& argv, const std::string& stderr_file) {
    // execv takes pointers to writable characters, so the arguments are copied. The pointers in
    // raw lead into these strings, which must not change before the exec.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        throw std::runtime_error("pipe failed");
    // Opened before the fork so that the child inherits it. Truncating leaves only the newest
    // run's messages in the file.
    const int err = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(pipefd[0]);
        execv(raw[0], raw.data());
        // Reached only when execv fails. _exit skips the parent's exit handlers and stdio buffers,
        // which the child holds as copies, and the closed pipe then makes wait_for_line return
        // false.
        _exit(98);
    }
    // While the parent held this write end open, read would never report the end of the stream.
    close(pipefd[1]);
    close(err);
    out_ = pipefd[0];
}

KilledProcess::~KilledProcess() {
    // Covers a test that leaves before kill_after, as a failed assertion does. After reaping, the
    // pid may belong to another process and must not be signalled.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(out_);
}

// False means only that the stream has ended. A timeout returns true like arrived data does, so
// callers keep their own deadline.
bool KilledProcess::read_some(int timeout_ms) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return true; // nothing yet
    char buffer[65536];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0)
        return false; // closed
    text_.append(buffer, size_t(n));
    return true;
}

bool KilledProcess::wait_for_line(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (text_.find('\n') == std::string::npos) {
        // Waiting in slices of 5 ms lets the deadline be checked even when the program prints
        // nothing.
        if (std::chrono::steady_clock::now() > end || !read_some(5))
            return false;
    }
    return true;
}

bool KilledProcess::kill_after(std::chrono::microseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    bool open = true;
    // Reading during the span keeps the pipe from filling up, which would block the program in a
    // write. The zero timeout keeps the moment of the kill precise.
    while (open && std::chrono::steady_clock::now() < end)
        open = read_some(0);
    // Zero means the child has not ended. Otherwise this call has already reaped it, so there is
    // nothing left to kill or to wait for.
    const bool running = waitpid(pid_, nullptr, WNOHANG) == 0;
    if (running)
        kill(pid_, SIGKILL);
    // Bytes written before the death stay in the pipe, so reading goes on until the stream ends.
    // Without this, acknowledgements already printed would be missed.
    while (read_some(100)) {
    }
    if (running)
        waitpid(pid_, nullptr, 0);
    reaped_ = true;
    return running;
}

std::vector<std::string> KilledProcess::lines() const {
    std::vector<std::string> out;
    size_t at = 0;
    // From "1\n2\n3" this yields "1" and "2"; the unfinished "3" stays out.
    for (size_t nl; (nl = text_.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(text_.substr(at, nl - at));
    return out;
}

} // namespace long_test

#pragma once

// voxelhammer-server as a child process of the load benchmark, so that its memory peak
// (VmHWM in /proc) is the server's own and not the attackers'. It is found beside the
// benchmark's build folder, started on a free port, and stopped with SIGTERM, timing the stop.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline std::string server_binary() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "server" / "voxelhammer-server").string();
}

class ServerProcess {
public:
    // descriptors: the soft descriptor limit the server starts under; 0 keeps this process's.
    explicit ServerProcess(const std::vector<std::string>& args, rlim_t descriptors = 0) {
        std::vector<std::string> all = {server_binary(), "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The child inherits the limit; this process takes its own back once the child runs.
        rlimit own{};
        getrlimit(RLIMIT_NOFILE, &own);
        if (descriptors > 0) {
            rlimit lowered = own;
            lowered.rlim_cur = std::min(descriptors, own.rlim_max);
            setrlimit(RLIMIT_NOFILE, &lowered);
        }
        const int rc = posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ);
        setrlimit(RLIMIT_NOFILE, &own);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::runtime_error("cannot run " + all[0] + " (build it first)");
        }
        FILE* out = fdopen(fds[0], "r");
        if (out == nullptr || std::fscanf(out, "%d", &port_) != 1) {
            if (out != nullptr) {
                std::fclose(out);
            }
            stop();
            throw std::runtime_error(all[0] + " printed no port");
        }
        std::fclose(out);
    }
    ~ServerProcess() { stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/gamedata/veri.php";
    }

    // The peak resident memory so far, in MiB.
    double peak_mib() const { return status_kib("VmHWM:") / 1024.0; }

    // SIGTERM, then the time until the process has exited, in milliseconds.
    double stop() {
        if (pid_ <= 0) {
            return 0;
        }
        const auto t0 = std::chrono::steady_clock::now();
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
            .count();
    }

private:
    long status_kib(const std::string& key) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string word; status >> word;) {
            if (word == key) {
                long kib = 0;
                status >> kib;
                return kib;
            }
        }
        return 0;
    }

    pid_t pid_ = 0;
    int port_ = 0;
};

} // namespace bench

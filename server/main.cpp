// voxelhammer-server: the score server on its own. Stops cleanly on SIGINT or SIGTERM. A start
// that fails (the database cannot be opened or written, the address is taken) exits with 1 and
// the reason before anything is served.

#include "server/command_line.h"
#include "server/score_server.h"
#include "server/store/open_store.h"

#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <stdexcept>
#include <vector>

namespace {

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    server::CommandLine cl;
    try {
        cl = server::parse_command_line(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "voxelhammer-server: " << e.what() << '\n' << server::usage();
        return 2;
    }
    if (cl.help) {
        std::cout << server::usage();
        return 0;
    }

    // Blocked before any thread starts, so every server thread inherits the mask and only the
    // sigwait below receives them.
    const sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::ScoreServer scores(cl.options);
    try {
        scores.start();
    } catch (const server::StartError& e) {
        std::cerr << "voxelhammer-server: " << e.what() << '\n';
        return 1;
    }
    if (cl.options.port == 0) {
        std::cout << scores.port() << std::endl; // flushed: scripts wait for this line
    }
    // The address really bound: 0.0.0.0 is every interface, which the endpoint URL (how this
    // machine reaches it) would hide.
    std::cerr << "voxelhammer-server: serving on " << scores.listening_on() << " from "
              << server::describe_database(cl.options.db_path)
              << " (here: " << scores.endpoint_url() << ")\n";

    int received = 0;
    sigwait(&signals, &received);
    scores.stop();
    std::cerr << "voxelhammer-server: stopped\n";
    return 0;
}

// `settle` waits for replies in real time, and gives up on a server that never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/run_process.h"
#include "support/temp_dir.h"

using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

// Accepts connections into its backlog and never reads or answers them.
class SilentListener {
public:
    // The order matters: port 0 lets the kernel pick a free port at bind(), and only afterwards
    // can getsockname() tell which one it was, for url() to use.
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The kernel completes connections into this queue without an accept(), so a client
        // connects and then waits, where a closed port would refuse it at once.
        listen(fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() { close(fd_); }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/gamedata/veri.php";
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

TEST(ScriptSettle, GivesUpOnAReplyThatNeverComesAndTheRunGoesOn) {
    // Must stay alive until the run has ended, because its destructor closes the socket and later
    // connections would be refused.
    SilentListener silent;
    TempDir dir;
    dir.write("s.vhs", "store text oyuncu ali\nscene 0\nsettle 0.3\nprint scene\n");
    auto r = run_game_script(dir / "s.vhs", dir / "data", {"--server-url", silent.url()});
    // The settle that gave up makes the final status 1, yet the print after it still ran: its line
    // is the second one.
    EXPECT_EQ(r.status, 1);
    auto lines = r.json_lines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NE(lines[0]["error"].get<std::string>().find("still in flight"), std::string::npos);
    EXPECT_EQ(lines[1]["scene"], 0) << "the menu kept running meanwhile";
}

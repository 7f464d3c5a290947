// Requests the server refuses: each gets its status and a short reason, and changes nothing.

#include "server_fixture.h"

#include <string>

namespace {

using server_test::ServerTest;

// Every test starts with one player, Ali, owned by number 5 with 100 points, so that a refused
// request has something it could damage.
class BadRequests : public ServerTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the update below already needs a server to talk
        // to.
        ServerTest::SetUp();
        ASSERT_EQ(client().update("Ali", 5, 100).status, 200);
    }

    // What a refused request must not have touched.
    void expect_unchanged() {
        // The whole board is compared, so an added player would show as well as a changed score.
        // The check by name shows that the stored letters are still "Ali".
        EXPECT_EQ(client().board().body, "1. Ali 100;");
        EXPECT_EQ(client().check("ali").body, "Ali;");
    }
};

// The values pass through the form encoder, so a tab, a semicolon or broken UTF-8 reaches the
// server as part of a field. Bodies that are themselves malformed are written out raw in the
// table.
std::string score_command(const std::string& komut, const std::string& score,
                          const std::string& name, const std::string& kid) {
    return protocol::encode_form(
        {{"komut", komut}, {"skorum", score}, {"isim", name}, {"kid", kid}});
}

// Several rows sit just past a limit: 2147483648 and -2147483649 are one outside the 32-bit range,
// and the name of 33 letters is one too long. "KayitYok" is, in other letter case, the answer a
// name check gives for a free name, so nobody may register it.
TEST_F(BadRequests, GetStatus400WithAReasonAndChangeNothing) {
    const struct {
        std::string body;
        std::string reason;
    } cases[] = {
        {"", "missing field komut"},
        {"isim=Ali", "missing field komut"},
        {"komut=", "unknown komut"},
        {"komut=VERISOR&isim=Ali", "unknown komut"},
        {"komut=sil&isim=Ali", "unknown komut"},
        {"komut=vericekme&komut=veriguncelle", "duplicate field komut"},
        {"komut=veriguncelle&skorum=5&isim=Ali%", "malformed form encoding"},
        {"komut=verisor", "missing field isim"},
        {"komut=veriekle&isim=Ali&kid=5", "missing field skorum"},
        {"komut=veriguncelle&skorum=1&kid=5", "missing field isim"},
        {"komut=veriguncelle&skorum=1&isim=Ali&kid=1&kid=2", "duplicate field kid"},
        {"komut=veriguncelle&skorum=1&skorum=2&isim=Ali&kid=5", "duplicate field skorum"},
        {score_command("veriguncelle", "1.5", "Ali", "5"),
         "skorum is not a 32-bit decimal integer"},
        {score_command("veriguncelle", "2147483648", "Ali", "5"),
         "skorum is not a 32-bit decimal integer"},
        {score_command("veriguncelle", "", "Ali", "5"), "skorum is not a 32-bit decimal integer"},
        {score_command("veriguncelle", "10", "Ali", "five"), "kid is not a 32-bit decimal integer"},
        {score_command("veriekle", "1", "Ali", "-2147483649"),
         "kid is not a 32-bit decimal integer"},
        // Leaving a level with no registered name sends an empty name.
        {score_command("veriguncelle", "100", "", "5"), "isim is empty"},
        {score_command("veriekle", "1", "   ", "5"), "isim is empty"},
        {"komut=verisor&isim=", "isim is empty"},
        {"komut=verisor&isim=%C5", "isim is not valid UTF-8"},
        {score_command("veriguncelle", "1", "Ali\xC0\xAF", "5"), "isim is not valid UTF-8"},
        {score_command("veriekle", "1", std::string(33, 'x'), "6"),
         "isim is longer than 32 characters"},
        {score_command("veriekle", "1", "Ali\tVeli", "6"), "isim contains a control character"},
        {score_command("veriguncelle", "1", "Ali;Veli", "6"), "isim contains a semicolon"},
        {score_command("veriekle", "1", "KayitYok", "6"), "isim is reserved"},
    };
    // One server takes all the rows in turn, and the stored state is compared once after the last.
    // A failure of that comparison therefore does not tell which row caused it.
    for (const auto& c : cases) {
        const auto answer = client().post_body(c.body);
        EXPECT_EQ(answer.status, 400) << c.body;
        EXPECT_EQ(answer.body, c.reason) << c.body;
        // A game cutting this body finds no piece to use.
        EXPECT_EQ(answer.body.find(';'), std::string::npos) << c.body;
    }
    expect_unchanged();
}

TEST_F(BadRequests, BodiesOver8KiBGet413) {
    const std::string head = "komut=vericekme&pad=";
    // The head is 20 characters long, so 8172 fillers make exactly 8192 bytes, the largest body
    // still accepted. The unknown field pad is ignored, which makes the request an ordinary board
    // query.
    const std::string at_limit = head + std::string(8192 - head.size(), 'x');
    EXPECT_EQ(client().post_body(at_limit).status, 200);

    // The command in front is valid and comes from Ali's owner. Had the server acted on it despite
    // the length, the board would show 9999.
    const std::string over =
        score_command("veriguncelle", "9999", "Ali", "5") + "&pad=" + std::string(8192, 'x');
    const auto answer = client().post_body(over);
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(answer.body.find(';'), std::string::npos);
    expect_unchanged();
}

TEST_F(BadRequests, OtherMethodsAndPathsAreRefused) {
    // The right path with the wrong method gives 405, while an unknown path gives 404.
    EXPECT_EQ(client().get("/gamedata/veri.php").status, 405);
    EXPECT_EQ(client().get("/gamedata/other.php").status, 404);
    expect_unchanged();
}

} // namespace

// The leaderboard page for people.

#include "server_fixture.h"

#include "server/rules/leaderboard_page.h"

namespace {

using server_test::StoreServerTest;

TEST(EscapeHtml, EscapesMarkupAndQuotes) {
    EXPECT_EQ(server::escape_html("<b>\"Ali\" & 'Veli'</b>"),
              "&lt;b&gt;&quot;Ali&quot; &amp; &#39;Veli&#39;&lt;/b&gt;");
    // An ampersand is escaped even where it already begins an entity, so a name typed as "&amp;"
    // is shown as typed.
    EXPECT_EQ(server::escape_html("Şule &amp;"), "Şule &amp;amp;");
}

class Page : public StoreServerTest {};

TEST_P(Page, ListsTheBoardWithNamesEscaped) {
    const std::string attack = "<script>alert('x')</script>";
    const std::string quote = "\"><img src=x>&";
    ASSERT_EQ(client().update(attack, 1, 300).status, 200);
    ASSERT_EQ(client().update(quote, 2, 200).status, 200);
    ASSERT_EQ(client().update("Şule", 3, 100).status, 200);

    httplib::Client http("127.0.0.1", server().port());
    const auto res = http.Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& page = res->body;
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);

    // Absence alone would also hold for a page that dropped the names, so the escaped forms are
    // looked for next.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("&quot;&gt;&lt;img src=x&gt;&amp;"), std::string::npos);
    // Ranked as on the board.
    const auto first = page.find("alert");
    // "alert" and "img src" hold no character that escaping changes, so they mark where each name
    // stands. Only third needs a check against npos: as the largest value, npos in first or second
    // would fail a comparison below, but in third it would pass.
    const auto second = page.find("img src");
    const auto third = page.find("Şule");
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST_P(Page, SaysSoWhenNobodyHasScored) {
    const auto answer = client().get("/");
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("No scores yet."), std::string::npos);
}

// Runs each TEST_P above once for every store that all_stores() yields.
INSTANTIATE_TEST_SUITE_P(Stores, Page, server_test::all_stores(), server_test::store_name);

} // namespace

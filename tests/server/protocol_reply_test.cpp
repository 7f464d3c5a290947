/*
 * Checks how a reply is split at semicolons: cut_reply keeps what follows the last one,
 * used_pieces drops it, and join_pieces ends each piece with one, so that used_pieces gives the
 * same list back.
 */
#include <gtest/gtest.h>

#include "protocol/reply.h"

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// A semicolon ends a piece rather than separating two: a;b;tail uses a and b, and kayityok without
// one uses nothing.
TEST(Reply, CutsAtEverySemicolonKeepingEmptyPieces) {
    const struct {
        std::string text;
        Pieces cut;
        Pieces used;
    } cases[] = {
        {"", {""}, {}},
        {"abc", {"abc"}, {}},
        {"kayityok", {"kayityok"}, {}},
        {"kayityok;", {"kayityok", ""}, {"kayityok"}},
        {"a;b;", {"a", "b", ""}, {"a", "b"}},
        {"a;b;tail", {"a", "b", "tail"}, {"a", "b"}},
        {";", {"", ""}, {""}},
        {";;x", {"", "", "x"}, {"", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::cut_reply(c.text), c.cut) << c.text;
        EXPECT_EQ(protocol::used_pieces(c.text), c.used) << c.text;
    }
}

TEST(Reply, JoinedPiecesAreUsedAsThemselves) {
    const Pieces pieces = {"1. Ali 500", "", "2. Şule 40"};
    const std::string text = protocol::join_pieces(pieces);
    EXPECT_EQ(text, "1. Ali 500;;2. Şule 40;");
    EXPECT_EQ(protocol::used_pieces(text), pieces);
    EXPECT_EQ(protocol::join_pieces({}), "");
}

} // namespace

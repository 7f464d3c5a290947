// A SQLite file of the first schema version is brought up to date at start: keys recomputed, the
// first registration of each new key kept, the others listed on stderr.

#include "server_fixture.h"

#include "server/store/postgres_connection.h"
#include "server/store/sqlite_db.h"

namespace {

using server_test::Poster;
using server_test::TempDir;

// The first version's table, as that server made it.
void write_version_1(const std::string& path) {
    server::Database db(path, server::Database::Access::read_write);
    db.exec(R"sql(
CREATE TABLE players (
    id            INTEGER PRIMARY KEY,
    name          TEXT    NOT NULL,
    name_key      TEXT    NOT NULL UNIQUE,
    player_number INTEGER NOT NULL,
    score         INTEGER NOT NULL,
    seq           INTEGER NOT NULL
) STRICT;
CREATE INDEX players_by_rank ON players (score DESC, seq ASC);
CREATE TABLE score_sequence (last INTEGER NOT NULL) STRICT;
INSERT INTO score_sequence (last) VALUES (5);
INSERT INTO players VALUES (1, 'Ayşe Işık', 'ayşe işık', 11, 300, 1);
INSERT INTO players VALUES (2, 'ayşe ışık', 'ayşe ışık', 12, 900, 2);
INSERT INTO players VALUES (3, 'Ali', 'ali', 13, 100, 3);
INSERT INTO players VALUES (4, 'AYŞE İŞİK', 'ayşe i̇şi̇k', 14, 50, 4);
INSERT INTO players VALUES (5, 'Ali' || char(8203), 'ali' || char(8203), 15, 700, 5);
PRAGMA user_version = 1;
)sql");
}

TEST(Migration, VersionOneKeepsTheFirstOfEachNewKey) {
    TempDir dir;
    write_version_1(dir.file("scores.db"));
    testing::internal::CaptureStderr();
    server::ScoreServer scores(server_test::test_options(dir));
    scores.start();
    const std::string log = testing::internal::GetCapturedStderr();

    Poster poster(scores.port());
    EXPECT_EQ(poster.board().body, "1. Ayşe Işık 300;2. Ali 100;");
    EXPECT_EQ(poster.check("AYŞE IŞIK").body, "Ayşe Işık;");
    EXPECT_EQ(poster.update("ayşe ışık", 11, 400).body, "guncellendi;");
    EXPECT_EQ(poster.update("ayşe ışık", 12, 400).status, 403);
    // Sequence and order of arrival go on where they were.
    EXPECT_EQ(poster.update("Yeni", 20, 100).status, 200);
    EXPECT_EQ(poster.board().body, "1. Ayşe Işık 400;2. Ali 100;3. Yeni 100;");

    for (const std::string dropped :
         {"\"ayşe ışık\" (kid 12, score 900)", "\"AYŞE İŞİK\" (kid 14, score 50)",
          "\"Ali\u200B\" (kid 15, score 700)"}) {
        EXPECT_NE(log.find("dropped player " + dropped), std::string::npos) << log;
    }
    EXPECT_NE(log.find("players schema 1 -> 2, 3 player(s) dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("players schema 2 -> 3, 0 key(s) folded, 0 kept apart"), std::string::npos)
        << log;

    // Once migrated, a restart changes nothing and says nothing.
    scores.stop();
    testing::internal::CaptureStderr();
    scores.start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Poster(scores.port()).board().body, "1. Ayşe Işık 400;2. Ali 100;3. Yeni 100;");
}

// The second version's table with keys made before white space was folded and blank-looking
// characters left out.
void write_version_2(const std::string& path) {
    server::Database db(path, server::Database::Access::read_write);
    db.exec(R"sql(
CREATE TABLE players (
    id            INTEGER PRIMARY KEY,
    name          TEXT    NOT NULL,
    name_key      TEXT    NOT NULL UNIQUE,
    player_number INTEGER,
    score         INTEGER NOT NULL,
    seq           INTEGER NOT NULL
) STRICT;
CREATE INDEX players_by_rank ON players (score DESC, seq ASC);
CREATE TABLE score_sequence (last INTEGER NOT NULL) STRICT;
INSERT INTO score_sequence (last) VALUES (4);
INSERT INTO players VALUES (1, 'Ali', 'ali', 11, 300, 1);
INSERT INTO players VALUES (2, ' Ali', ' ali', 12, 900, 2);
INSERT INTO players VALUES (3, 'Veli  Can', 'veli  can', 13, 100, 3);
INSERT INTO players VALUES (4, char(10240) || 'Zed', char(10240) || 'zed', NULL, 50, 4);
PRAGMA user_version = 2;
)sql");
}

TEST(Migration, VersionTwoFoldsKeysAndKeepsEveryPlayer) {
    TempDir dir;
    write_version_2(dir.file("scores.db"));
    testing::internal::CaptureStderr();
    server::ScoreServer scores(server_test::test_options(dir));
    scores.start();
    const std::string log = testing::internal::GetCapturedStderr();

    Poster poster(scores.port());
    // Nobody is dropped: the row whose new key is taken keeps its old one, on the board as before.
    EXPECT_EQ(poster.board().body, "1.  Ali 900;2. Ali 300;3. Veli  Can 100;4. \u2800Zed 50;");
    EXPECT_EQ(poster.check("veli can").body, "Veli  Can;");
    EXPECT_EQ(poster.update("Veli Can", 13, 150).body, "guncellendi;");
    EXPECT_EQ(poster.check("zed").body, "\u2800Zed;");
    EXPECT_EQ(poster.check(" ali").body, "Ali;") << "the first holder of the key answers to it";
    EXPECT_NE(log.find("player \" Ali\" keeps its old key \" ali\""), std::string::npos) << log;
    EXPECT_NE(log.find("players schema 2 -> 3, 2 key(s) folded, 1 kept apart"), std::string::npos)
        << log;

    scores.stop();
    testing::internal::CaptureStderr();
    scores.start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Poster(scores.port()).check("VELI   CAN").body, "Veli  Can;");
}

TEST(Migration, VersionTwoOnPostgresFoldsKeysAndKeepsEveryPlayer) {
    if (server_test::postgres_url().empty()) {
        GTEST_SKIP() << server_test::no_postgres;
    }
    server_test::PostgresSchemas schemas;
    const std::string url = schemas.url("v2");
    {
        server::PgConnection conn(url);
        conn.exec(R"sql(
CREATE TABLE players_schema (version integer NOT NULL);
INSERT INTO players_schema VALUES (2);
CREATE TABLE players (
    id            bigint  GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name          text    NOT NULL,
    name_key      text    NOT NULL UNIQUE,
    player_number integer,
    score         integer NOT NULL,
    seq           bigint  NOT NULL
);
CREATE INDEX players_by_rank ON players (score DESC, seq ASC);
CREATE SEQUENCE players_seq START 5;
INSERT INTO players (name, name_key, player_number, score, seq) VALUES
    ('Ali', 'ali', 11, 300, 1), (' Ali', ' ali', 12, 900, 2), ('Veli  Can', 'veli  can', 13, 100, 3),
    (chr(10240) || 'Zed', chr(10240) || 'zed', NULL, 50, 4);
)sql");
    }
    TempDir dir;
    auto options = server_test::test_options(dir);
    options.db_path = url;
    testing::internal::CaptureStderr();
    server::ScoreServer scores(options);
    scores.start();
    const std::string log = testing::internal::GetCapturedStderr();
    Poster poster(scores.port());
    EXPECT_EQ(poster.board().body, "1.  Ali 900;2. Ali 300;3. Veli  Can 100;4. \u2800Zed 50;");
    EXPECT_EQ(poster.update("VELI CAN", 13, 150).body, "guncellendi;");
    EXPECT_EQ(poster.check("zed").body, "\u2800Zed;");
    EXPECT_EQ(poster.check(" ali").body, "Ali;");
    EXPECT_NE(log.find("players schema 2 -> 3, 2 key(s) folded, 1 kept apart"), std::string::npos)
        << log;
}

} // namespace

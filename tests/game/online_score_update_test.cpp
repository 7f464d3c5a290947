// The score update the level controller sends from its exit button, before it loads the menu.
#include <gtest/gtest.h>

#include "engine/net_test_server.h"
#include "game/online/player_requests.h"
#include "online_fixture.h"

using namespace online_test;

namespace {

// Stands in for the level controller: owns its routines, as any owner does.
class LevelOwner : public engine::Component {
public:
    void on_destroy() override { routines.end_all(); }
    game::online::RequestRoutines routines;
};

} // namespace

TEST(ScoreUpdate, LeavingALevelSendsTheStoredValuesEvenWithoutAName) {
    struct Case {
        std::optional<int32_t> score;
        std::optional<std::string> name;
        std::optional<int32_t> kid;
        protocol::Form sent;
    };
    const Case cases[] = {
        {std::nullopt,
         std::nullopt,
         std::nullopt,
         {{"komut", "veriguncelle"}, {"skorum", "0"}, {"isim", ""}, {"kid", "0"}}},
        {-15,
         "Ayşe Nur",
         9999999,
         {{"komut", "veriguncelle"}, {"skorum", "-15"}, {"isim", "Ayşe Nur"}, {"kid", "9999999"}}},
    };
    for (const Case& c : cases) {
        net_test::TestServer server;
        server.reply(200, "ignored;");
        Game game(server.url());
        if (c.score)
            game.store().set_int("puan", *c.score);
        if (c.name)
            game.store().set_text("oyuncu", *c.name);
        if (c.kid)
            game.store().set_int("kid", *c.kid);
        game.open(6);
        auto* owner = game.engine().scene().create_object("level")->add_component<LevelOwner>();
        game::online::start_score_update(*owner, owner->routines);
        game.engine().load_scene(0); // as the exit button does, in the same call
        game.frames(1);
        EXPECT_EQ(game.scene(), 0);
        game.settle();
        auto got = server.received();
        ASSERT_GE(got.size(), 1u);
        EXPECT_EQ(got[0].form, c.sent);
    }
}

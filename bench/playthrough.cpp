// Plays the game from level 1 as a new player would, headless on a fixed step, and prints one
// JSON line per level: the game time from the level's start until its portal showed and until
// the player walked through it, and the score then.
//
//   {"level": N, "portal_open_s": T, "through_portal_s": T2, "score": S}
//
// The store starts empty (kept in memory) and nothing but play writes it. The run starts at the
// menu, as a new player's does, and enters level 1 by the level panel; a level is reached only
// through the portal of the one before, as in the game, so each level starts with the score
// that honest play of the levels before it left. The bot steers only with the level's
// own on-screen buttons (see playthrough_bot.h); a level whose portal has not shown after
// `limit` seconds prints "portal_open_s": null, and the run ends there.
//
//   bench_playthrough [limit_seconds] [seed]     (VH_PLAYTHROUGH_TRACE=1: the bot's doings)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/playthrough_bot.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/game_classes.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kLevels = 5;

struct LevelResult {
    int level;
    std::optional<float> portal_open, through_portal;
    long long score = 0;
    double wall_s = 0.0;
};

// The score as the level's label shows it.
long long shown_score(engine::Scene& scene) {
    engine::Object* o = scene.find_path("Canvas/puanSayi");
    auto* label = o ? o->get_component<engine::Label>() : nullptr;
    return label ? std::atoll(label->text.c_str()) : 0;
}

LevelResult play_level(engine::Engine& e, playthrough::Bot& bot, float limit, bool trace) {
    const int level = e.scene().build_index();
    LevelResult r{level, {}, {}};
    auto wall_start = std::chrono::steady_clock::now();
    if (!bot.begin(e)) {
        std::fprintf(stderr, "level %d has no player or no on-screen buttons\n", level);
        return r;
    }
    const float start = e.time();
    engine::Ref<engine::Object> portal = e.scene().find_path("Portal");
    while (e.time() - start < limit) {
        bot.think();
        e.frame();
        r.score = e.scene().build_index() == level ? shown_score(e.scene()) : r.score;
        if (e.scene().build_index() != level) {
            r.through_portal = e.time() - start;
            break;
        }
        if (!r.portal_open && playthrough::shown(portal.get()))
            r.portal_open = e.time() - start;
        if (trace && e.frame_count() % 50 == 0)
            std::fprintf(stderr, "%6.1f s  %6lld  %s\n", double(e.time() - start), r.score,
                         bot.describe().c_str());
    }
    r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    return r;
}

// As a new player does: the menu, its level panel, the first level's button.
bool enter_level_one_from_the_menu(engine::Engine& e) {
    e.open_scene(0);
    for (const char* name : {"LevelsButton", "Level1"}) {
        for (int i = 0; i < 3; ++i)
            e.frame();
        engine::Object* o = e.scene().find(name);
        auto* b = o ? o->get_component<engine::Button>() : nullptr;
        if (b == nullptr)
            return false;
        e.queue_click(*b);
    }
    for (int i = 0; i < 3 && e.scene().build_index() != 1; ++i)
        e.frame();
    return e.scene().build_index() == 1;
}

nlohmann::json seconds_or_null(const std::optional<float>& t) {
    return t ? nlohmann::json(std::round(double(*t) * 100.0) / 100.0) : nlohmann::json(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    float limit = argc > 1 ? std::strtof(argv[1], nullptr) : 900.0f;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const bool trace =
        std::getenv("VH_PLAYTHROUGH_TRACE") != nullptr; // the bot's doings, on stderr
    engine::EngineOptions options;
    options.default_delta = kStep;
    options.fixed_step = kStep;
    options.seed = seed;
    engine::Engine e(options);
    // The game's log (each pickup's new total) would mix with the figures on stdout.
    e.log().set_sink([](engine::LogLevel, std::string_view) {});
    game::register_game_classes(e.classes());
    if (!enter_level_one_from_the_menu(e)) {
        std::fprintf(stderr, "the menu's level panel did not lead to level 1\n");
        return 1;
    }
    playthrough::Bot bot;
    bool failed = false;
    for (int n = 1; n <= kLevels; ++n) {
        if (failed || e.scene().build_index() != n) {
            std::printf("%s\n", nlohmann::json{{"level", n},
                                               {"portal_open_s", nullptr},
                                               {"through_portal_s", nullptr},
                                               {"score", nullptr}}
                                    .dump()
                                    .c_str());
            failed = true;
            continue;
        }
        LevelResult r = play_level(e, bot, limit, trace);
        std::printf("%s\n", nlohmann::json{{"level", n},
                                           {"portal_open_s", seconds_or_null(r.portal_open)},
                                           {"through_portal_s", seconds_or_null(r.through_portal)},
                                           {"score", r.score}}
                                .dump()
                                .c_str());
        std::fprintf(stderr, "level %d: %.1f s of wall time\n", n, r.wall_s);
        std::fflush(stdout);
        failed = !r.through_portal;
    }
    return failed ? 1 : 0;
}

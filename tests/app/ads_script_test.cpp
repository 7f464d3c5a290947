// Scripted headless runs and the ads: the level's rewarded video at its start and on the 719th
// half-second frame, the menu's banner, the settings screen's rewarded button, and the unit
// identifiers taken from the config file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/image_file.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

using nlohmann::json;
using testing_support::run_game_script;
using testing_support::TempDir;

namespace {

struct AdRun {
    int status = -1;
    std::vector<json> lines;
    std::string err;
};

AdRun run_ads(const std::string& script, const std::string& config = "") {
    TempDir dir;
    dir.write("script.vhs", script);
    dir.write("config.toml", "ads = \"test\"\n" + config); // the local test layer
    auto r = run_game_script(dir / "script.vhs", dir / "data",
                             {"--seed", "3", "--config", (dir / "config.toml").string()});
    return AdRun{r.status, r.json_lines(), r.err};
}

// The calls of one `print ads` line, as "name" or "name:unit".
std::vector<std::string> calls(const json& line) {
    std::vector<std::string> out;
    for (const json& c : line.at("ads")) {
        std::string s = c.at("call");
        if (c.contains("unit")) {
            s += ':';
            s += c.at("unit").get<std::string>();
        }
        out.push_back(s);
    }
    return out;
}

// Matches the whole string: "load_rewarded" does not count "load_rewarded:unit-r".
int count(const std::vector<std::string>& all, const std::string& call) {
    int n = 0;
    for (const std::string& c : all)
        n += c == call;
    return n;
}

struct Rgb {
    int r, g, b;
};

// The pixel at reference coordinates of the 1280 x 720 screen, y up.
Rgb at(const engine::RgbaImage& image, float x, float y) {
    // Scales to the image's real size and flips y, since image rows count from the top. In a 1280
    // x 720 image, (500, 29) reads column 500 of row 720 - 1 - 29 = 690.
    const uint8_t* p = image.at(int(x * float(image.width) / 1280.0f),
                                image.height - 1 - int(y * float(image.height) / 720.0f));
    return {p[0], p[1], p[2]};
}

// Each channel may differ by 12, so an expected red of 41 accepts 29 to 53.
bool near(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

} // namespace

// The prints fall after frame 1, after frame 1 + 717 = 718 and after frame 719, so the second
// request is pinned to one exact frame.
TEST(AdsScript, ALevelRequestsTheRewardedVideoAtItsStartAndAgainOnThe719thFrame) {
    AdRun r = run_ads("dt 0.5\nscene 1\nframes 1\nprint ads\nframes 717\nprint ads\n"
                      "print baslangic_kontroller.puanYazi\nframes 1\nprint ads\n",
                      "ad_rewarded_unit = \"unit-r\"\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u);
    const auto first = calls(r.lines[0]);
    // Only the first five calls are compared, so others may follow them within the same frame.
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 5),
              (std::vector<std::string>{"initialise", "fetch_rewarded", "load_rewarded:unit-r",
                                        "subscribe_rewarded_loaded", "subscribe_rewarded_reward"}));
    const auto at718 = calls(r.lines[1]);
    EXPECT_EQ(count(at718, "load_rewarded:unit-r"), 1) << "not on the 718th frame";
    EXPECT_EQ(count(at718, "show_rewarded"), 1) << "the start's load, shown once";
    const auto at719 = calls(r.lines[3]);
    EXPECT_EQ(count(at719, "load_rewarded:unit-r"), 2);
    // Each print lists the calls since the run began, so what lies past the length of the 718th
    // frame's list is what the 719th frame added. "initialise" is not among it: that happens once,
    // at the start.
    EXPECT_EQ(std::vector<std::string>(at719.begin() + long(at718.size()), at719.end()),
              (std::vector<std::string>{"fetch_rewarded", "load_rewarded:unit-r",
                                        "subscribe_rewarded_loaded", "subscribe_rewarded_reward"}));
}

TEST(AdsScript, TheMenuPutsUpTheBannerAndTheSettingsButtonShowsARewardedVideo) {
    AdRun r =
        run_ads("print ads\nframes 1\nprint ads\nscene 6\nframes 1\nclick Canvas/VideoButton\n"
                "frames 5\nprint ads\n",
                "ad_banner_unit = \"unit-b\"\ndeveloper_tools = true\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_TRUE(calls(r.lines[0]).empty()) << "nothing before the first frame";
    EXPECT_EQ(calls(r.lines[1]), (std::vector<std::string>{"create_banner:unit-b", "load_banner",
                                                           "show_banner", "initialise"}));
    const auto after = calls(r.lines[2]);
    const std::vector<std::string> settings(after.begin() + 4, after.end());
    EXPECT_EQ(settings, (std::vector<std::string>{"initialise", "fetch_rewarded",
                                                  "load_rewarded:voxelhammer-rewarded",
                                                  "subscribe_rewarded_loaded",
                                                  "subscribe_rewarded_reward", "show_rewarded"}));
    // The rewarded video is the one shared object: every call names the same ad.
    const json& list = r.lines[2].at("ads");
    EXPECT_EQ(list[5].at("ad"), list[9].at("ad"));
}

TEST(AdsScript, ScreenshotsShowTheBannerAndThenTheRewardedOverlayOverALevel) {
    TempDir dir;
    const std::string banner = (dir / "banner.png").string();
    const std::string overlay = (dir / "overlay.png").string();
    // The menu puts the banner up; the level's rewarded video loads three frames after its start.
    dir.write("script.vhs", "frames 5\nscene 1\nframes 2\nscreenshot " + banner +
                                "\nframes 3\nscreenshot " + overlay + "\n");
    dir.write("test.toml", "ads = \"test\"\n");
    auto r = run_game_script(dir / "script.vhs", dir / "data",
                             {"--config", (dir / "test.toml").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const json& line : r.json_lines())
        EXPECT_TRUE(line.value("drawn", false)) << line.dump() << r.err;

    engine::RgbaImage with_banner, with_overlay;
    std::string error;
    ASSERT_TRUE(engine::read_png(banner, with_banner, error)) << error;
    ASSERT_TRUE(engine::read_png(overlay, with_overlay, error)) << error;
    const Rgb face{250, 217, 64}; // the banner, 320 x 50 in the bottom strip's middle
    const Rgb strip{31, 31, 36};  // the strip either side of it
    const Rgb card{41, 56, 107};  // the overlay's card, in the middle of the screen
    EXPECT_TRUE(near(at(with_banner, 500, 29), face));
    EXPECT_TRUE(near(at(with_banner, 100, 29), strip));
    EXPECT_FALSE(near(at(with_banner, 340, 276), card)) << "no overlay yet";
    EXPECT_TRUE(near(at(with_overlay, 340, 276), card));
    const Rgb cover = at(with_overlay, 40, 600);
    EXPECT_LT(cover.r + cover.g + cover.b, 60) << "the overlay covers the level";
}

// Leaves the level after one frame, with a rewarded video and a full-screen ad both requested. The
// ten frames that follow are more than the three a rewarded load takes, so a handler left behind
// would have had time to show its ad.
TEST(AdsScript, LeavingALevelWhileItsLoadsArePendingShowsNothingOfIt) {
    AdRun r = run_ads("scene 1\nframes 1\ncall baslangic_kontroller.requestFullScreenAd\n"
                      "click Canvas/ExitButton\nframes 10\nprint scene\nprint ads\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].at("scene"), 0);
    const auto all = calls(r.lines[1]);
    // The two counts of 1 prove that both loads were requested; without them the zeros below would
    // also pass if nothing had started.
    EXPECT_EQ(count(all, "load_rewarded:voxelhammer-rewarded"), 1);
    EXPECT_EQ(count(all, "load_interstitial"), 1);
    EXPECT_EQ(count(all, "show_rewarded"), 0) << "the level's handlers went with it";
    EXPECT_EQ(count(all, "show_interstitial"), 0);
}

TEST(AdsScript, WithNoNetworkConfiguredTheCallsAreMadeEveryLoadFailsAndNothingShows) {
    TempDir dir;
    const std::string shot = (dir / "level.png").string();
    dir.write("script.vhs", "frames 5\nscene 1\nframes 1\nprint ads\nframes 20\nprint ads\n"
                            "screenshot " +
                                shot + "\n");
    dir.write("none.toml", "");
    auto r = run_game_script(dir / "script.vhs", dir / "data",
                             {"--config", (dir / "none.toml").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.json_lines();
    ASSERT_EQ(lines.size(), 3u);
    const auto started = calls(lines[0]);
    EXPECT_EQ(started,
              (std::vector<std::string>{"create_banner:local-test-banner", "load_banner",
                                        "show_banner", "initialise", "initialise", "fetch_rewarded",
                                        "load_rewarded:voxelhammer-rewarded",
                                        "subscribe_rewarded_loaded", "subscribe_rewarded_reward"}))
        << "the calls in their order, as with the test layer";
    EXPECT_EQ(calls(lines[1]), started) << "no load completes, so nothing is shown";
    const json& failed = lines[1].at("no_fill");
    ASSERT_EQ(failed.size(), 2u) << "the banner and the rewarded video";
    for (const json& f : failed)
        EXPECT_EQ(f.at("error"), "no fill");
    ASSERT_TRUE(lines[2].value("drawn", false)) << r.err;
    engine::RgbaImage level;
    std::string error;
    ASSERT_TRUE(engine::read_png(shot, level, error)) << error;
    const Rgb strip{31, 31, 36};
    const Rgb card{41, 56, 107};
    EXPECT_FALSE(near(at(level, 100, 29), strip)) << "no banner strip";
    EXPECT_FALSE(near(at(level, 340, 276), card)) << "no overlay";
}

// The window's command-line flags, the help that names every flag, and a window asked for
// where there is no display.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/options.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

// Takes its arguments by value, so the caller's list stays as it was. The config flag goes last,
// which means that a flag passed without a value is followed by --config and not by the end of the
// list.
app::Options parse(std::vector<std::string> args) {
    // Away from any config file of the machine's.
    args.insert(args.end(), {"--config", "/dev/null"});
    return app::parse_options(args);
}

} // namespace

TEST(WindowOptions, FlagsAndTheirDefaults) {
    app::Options d = parse({});
    EXPECT_FALSE(d.fullscreen);
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 720);
    EXPECT_TRUE(d.vsync);
    EXPECT_EQ(d.fps, 60);

    app::Options o =
        parse({"--fullscreen", "--size", "1600x900", "--vsync", "off", "--fps", "144"});
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 1600);
    EXPECT_EQ(o.height, 900);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.fps, 144);
    // On is also the default, so this only shows that the word is accepted.
    EXPECT_TRUE(parse({"--vsync", "on"}).vsync);
}

TEST(WindowOptions, BadValuesAreRefusedWithTheFlagNamed) {
    // 9 and 1001 lie just outside the allowed 10 to 1000 for --fps. The last two entries have no
    // value at all.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "1280"},   {"--size", "1280x"}, {"--size", "0x720"},
        {"--size", "-5x720"}, {"--size", "axb"},   {"--size", "99999x9"},
        {"--vsync", "yes"},   {"--vsync", ""},     {"--fps", "0"},
        {"--fps", "9"},       {"--fps", "1001"},   {"--fps", "sixty"},
        {"--fps", "60.5"},    {"--fps"},           {"--size"},
    };
    for (const auto& args : bad) {
        try {
            // Must throw std::invalid_argument with the flag's name in its message; an exception
            // of another type escapes the handler and fails the test.
            parse(args);
            // The size check keeps the message from reading a second element that the entries
            // without a value do not have.
            ADD_FAILURE() << args[0] << " " << (args.size() > 1 ? args[1] : "") << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(args[0]), std::string::npos) << e.what();
        }
    }
}

TEST(WindowOptions, HelpNamesEveryFlagAndExitsZero) {
    auto r = testing_support::run_process(
        {testing_support::built_program("app/voxelhammer").string(), "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--fullscreen", "--size", "--vsync", "--fps", "--scene", "--data-dir",
                             "--config", "--server-url", "--assets", "--seed", "--headless",
                             "--script", "--dump-store", "--help", "--developer", "F3"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(GameOptions, DeveloperToolsAndTheAdsComeFromTheFileOrTheFlag) {
    testing_support::TempDir dir;
    const auto with_file = [&](const std::string& text, std::vector<std::string> args = {}) {
        dir.write("config.toml", text);
        args.insert(args.end(), {"--config", (dir / "config.toml").string()});
        return app::parse_options(args);
    };
    EXPECT_EQ(with_file("").config.count("developer_tools"), 0u) << "off unless asked";
    EXPECT_EQ(with_file("").config.count("ads"), 0u) << "no network: no fill";
    EXPECT_EQ(with_file("developer_tools = true\n").config.at("developer_tools"), "true");
    EXPECT_EQ(with_file("developer_tools = false\n").config.at("developer_tools"), "false");
    EXPECT_EQ(with_file("developer_tools = false\n", {"--developer"}).config.at("developer_tools"),
              "true")
        << "the flag wins";
    EXPECT_EQ(with_file("ads = \"test\"\n").config.at("ads"), "test");
    EXPECT_EQ(with_file("ads = \"none\"\n").config.at("ads"), "none");
    for (const char* bad : {"ads = \"admob\"\n", "ads = 1\n", "developer_tools = \"yes\"\n"})
        EXPECT_THROW(with_file(bad), std::invalid_argument) << bad;
    EXPECT_TRUE(with_file("", {"--fullscreen"}).fullscreen_set);
    EXPECT_FALSE(with_file("").fullscreen_set) << "the stored choice then decides";
    EXPECT_TRUE(with_file("", {"--fps", "30"}).fps_set);
}

TEST(WindowOptions, ABadValueExitsTwoWithTheReason) {
    // 5 is below the lower bound of 10. A bad option ends with status 2, while the missing display
    // in the next test gives 1.
    auto r = testing_support::run_process(
        {testing_support::built_program("app/voxelhammer").string(), "--fps", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--fps takes a whole number from 10 to 1000"), std::string::npos) << r.err;
}

TEST(WindowOptions, NoDisplayIsSaidAndEndsTheGameAtOnce) {
    const auto game = testing_support::built_program("app/voxelhammer").string();
    const auto data = std::filesystem::path(::testing::TempDir()) / "vh_no_display";
    // Without the display variables, and with SDL sent to a driver that shows nothing.
    const std::vector<std::vector<std::string>> runs = {
        {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", game,
         "--data-dir", data.string()},
        {"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", game, "--data-dir", data.string()},
    };
    // env replaces itself with the game, so the status is the game's own. The first run removes
    // the display variables; the second leaves them as they are and only picks the offscreen
    // driver, so it must be refused even on a machine that has a display.
    for (const auto& argv : runs) {
        auto r = testing_support::run_process(argv);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err; // what to do instead
    }
    // Nothing was started: no settings or score database was made.
    EXPECT_FALSE(std::filesystem::exists(data / "settings.db"));
}

// The level controller: its start-up over the store, the frame step over the score label and the
// rank table, the developer and pop-up buttons, and leaving for the menu; last, the menu's play
// button and level icons with a level scene at each of the build indices 1 to 5.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/net_test_server.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/game_classes.h"
#include "game/shell/baslangic_kontroller.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The tests paint the badges with this sprite themselves; the controller is given only the yellow
// one, so a badge whose rank is not reached simply keeps the grey it had.
const char* const kGrey = "badge_grey";
const char* const kYellow = "badge_yellow";
// The controller builds its rank keys from this prefix, "bolum2_seviye1" to "bolum2_seviye4". In
// those keys 1 means armed, the rank not yet announced, and 2 means announced.
const char* const kPrefix = "bolum2";

// Builds an engine with no scene opened yet. The game classes have to be registered before a scene
// file names "baslangic_kontroller", so each test gets its engine from here. With an empty URL the
// setting is left out altogether, not stored as an empty text.
std::unique_ptr<Engine> game_engine(const std::string& server_url = "",
                                    const std::filesystem::path& assets = {}) {
    EngineOptions o;
    o.assets_dir = assets;
    if (!server_url.empty())
        o.config["server_url"] = server_url;
    auto e = std::make_unique<Engine>(std::move(o));
    game::register_game_classes(e->classes());
    return e;
}

// A level built in code: every object the controller refers to, as a level scene has them.
class LevelController : public ::testing::Test {
protected:
    // The default argument lets plain tests use the fixture without a server, while
    // LevelControllerExit passes the URL of its own. The body wires the controller by hand, and
    // nothing has run when it ends: the controller's start waits for the first frame, so a test
    // can still fill the store or drop a reference.
    explicit LevelController(const std::string& server_url = "") : owned_(game_engine(server_url)) {
        // Keeps the engine's messages in memory, so that a test can look for the name of a missing
        // reference in the last one.
        e.log().set_sink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
        Scene& s = e.scene();
        score = label("puanSayi");
        name = label("oyuncu");
        slider = s.create_object("slider")->add_component<Slider>();
        for (int i = 0; i < 4; ++i) {
            // badges[i] is the badge of rank i + 2, while its mark is number i + 1: badges[0] is
            // "rakam2" and goes with "bolum2_seviye1".
            badges[i] = s.create_object("rakam" + std::to_string(i + 2));
            badges[i]->add_component<Image>()->sprite = kGrey;
        }
        panel = s.create_object("seviyepanel");
        panel->set_active(false);
        rank = label("seviyeYazi");
        rank->text = "1";
        notice = label("seviyeUyari");
        // A marker text: only reaching the last rank replaces it, so finding it unchanged proves
        // that the portal was not announced.
        notice->text = "as in the scene";
        testt = s.create_object("testt")->add_component<InputField>();
        puanart = s.create_object("puanart")->add_component<InputField>();
        portal = s.create_object("portal");
        portal->set_active(false);
        c = s.create_object("level")->add_component<game::baslangic_kontroller>();
        c->puanYazi = score;
        c->oyuncuYazi = name;
        c->puanSlider = slider;
        c->rakam2 = badges[0];
        c->rakam3 = badges[1];
        c->rakam4 = badges[2];
        c->rakam5 = badges[3];
        c->sari = kYellow;
        c->seviyepanel = panel;
        c->seviyeYazi = rank;
        c->seviyeUyari = notice;
        c->testt = testt;
        c->portal = portal;
        c->playprefsBolumNo = kPrefix;
        c->puanart = puanart;
        c->mevcutBolum = 2;
    }

    Label* label(const std::string& object_name) {
        return e.scene().create_object(object_name)->add_component<Label>();
    }
    // A button bound by name, as a scene binds it; the click runs in the next frame.
    void click(const std::string& binding) {
        Object* o = e.scene().create_object("button");
        auto* b = o->add_component<Button>();
        b->on_click = binding;
        // The click is only queued here; the frame below runs it, and that same frame also runs
        // the controller's own step. A test that presses a button therefore gets one more pass
        // over the score label.
        e.queue_click(*b);
        e.frame();
    }
    std::array<std::string, 4> badge_sprites() const {
        std::array<std::string, 4> out;
        for (int i = 0; i < 4; ++i)
            out[i] = badges[i]->get_component<Image>()->sprite;
        return out;
    }
    // Reads the marks in rank order, so marks()[0] belongs to rank 2 and lines up with
    // badge_sprites()[0].
    std::array<int32_t, 4> marks() {
        std::array<int32_t, 4> out;
        for (int i = 0; i < 4; ++i)
            out[i] = e.store().get_int(std::string(kPrefix) + "_seviye" + std::to_string(i + 1));
        return out;
    }

    std::unique_ptr<Engine> owned_;

public:
    // Bound to *owned_, so it must stay declared after owned_: members are initialised in the
    // order of declaration, and the constructor body already works through this reference.
    Engine& e = *owned_;
    std::vector<std::string> log;
    Label *score, *name, *rank, *notice;
    Slider* slider;
    std::array<Object*, 4> badges{};
    Object *panel, *portal;
    InputField *testt, *puanart;
    game::baslangic_kontroller* c;
};

} // namespace

TEST_F(LevelController, StartShowsTheStoredScoreAndNameOrZeroAndADash) {
    e.frame();
    EXPECT_EQ(score->text, "0");
    EXPECT_EQ(name->text, "-");
    EXPECT_FALSE(e.store().has("puan"));
    EXPECT_FALSE(e.store().has("oyuncu"));

    e.store().set_int("puan", -42);
    e.store().set_text("oyuncu", "Ayşe");
    // The first frame has already used up the automatic start, so a second one has to be called by
    // hand to read the new values.
    c->start();
    EXPECT_EQ(score->text, "-42");
    EXPECT_EQ(name->text, "Ayşe");
}

// One mark is already announced and must stay at 2, while the three absent ones become 1.
// Re-arming it would announce the rank again on each visit. The marks of "bolum3" prove that
// another level's progress is neither changed nor created.
TEST_F(LevelController, StartArmsOnlyAbsentMarksOfItsOwnPrefix) {
    e.store().set_int("bolum2_seviye2", 2);
    e.store().set_int("bolum3_seviye1", 2);
    e.frame();
    EXPECT_EQ(marks(), (std::array<int32_t, 4>{1, 2, 1, 1}));
    EXPECT_EQ(e.store().get_int("bolum3_seviye1"), 2);
    EXPECT_FALSE(e.store().has("bolum3_seviye2"));
}

// The result is the larger of the stored level and the scene's own: stored 1 in level 5 gives 5,
// stored 4 in level 2 stays 4. With nothing stored the scene's level is taken.
TEST(LevelControllerStart, RaisesTheCurrentLevelButNeverLowersIt) {
    struct Case {
        std::optional<int32_t> stored;
        int32_t level;
        int32_t after;
    };
    const Case cases[] = {
        {std::nullopt, 2, 2}, {1, 2, 2}, {2, 2, 2}, {4, 2, 4}, {1, 5, 5}, {3, 1, 3}};
    for (const Case& k : cases) {
        auto e = game_engine();
        if (k.stored)
            e->store().set_int("mevcut_bolum", *k.stored);
        // Only the two labels are set, because start() is called directly and no frame runs; the
        // frame step would need the slider, the badges and the other references too.
        auto* c = e->scene().create_object("level")->add_component<game::baslangic_kontroller>();
        c->mevcutBolum = k.level;
        c->puanYazi = e->scene().create_object("puan")->add_component<Label>();
        c->oyuncuYazi = e->scene().create_object("isim")->add_component<Label>();
        c->start();
        EXPECT_EQ(e->store().get_int("mevcut_bolum"), k.after)
            << "stored " << k.stored.value_or(-1) << ", level " << k.level;
    }
}

// Each case runs two frames. The first must turn the badges, raise the marks and show the pop-up;
// the second gets the same score with badges and panel reset, and must repaint the badges but
// announce nothing.
TEST_F(LevelController, TheScoreLabelMovesTheSliderTurnsBadgesAndAnnouncesEachRankOnce) {
    const std::string G = kGrey, Y = kYellow;
    struct Case {
        const char* shown;
        int32_t cikar;
        float slider;
        std::array<std::string, 4> badges;
        std::array<int32_t, 4> marks;
        const char* pop_up; // nullptr: the panel stays hidden and its number untouched
        bool portal;
    };
    // The slider holds (shown - cikar) / 50000 and is not clamped: 60000 gives 1.2, and 100 - 5000
    // = -4900 gives -0.098. The limits are exclusive: 60000 - 50000 = 10000 turns no badge, and
    // 50000 turns three, not four. When several ranks are passed at once, the pop-up ends on the
    // highest, so 60000 shows "5". Decimals and surrounding spaces are accepted.
    const Case cases[] = {
        {"12000", 0, 0.24f, {Y, G, G, G}, {2, 1, 1, 1}, "2", false},
        {"60000", 0, 1.2f, {Y, Y, Y, Y}, {2, 2, 2, 2}, "5", true},
        {"60000", 50000, 0.2f, {G, G, G, G}, {1, 1, 1, 1}, nullptr, false},
        {"20000.5", 0, 0.40001f, {Y, Y, G, G}, {2, 2, 1, 1}, "3", false},
        {" 35001 ", 0, 0.70002f, {Y, Y, Y, G}, {2, 2, 2, 1}, "4", false},
        {"50000", 0, 1.0f, {Y, Y, Y, G}, {2, 2, 2, 1}, "4", false},
        {"100", 5000, -0.098f, {G, G, G, G}, {1, 1, 1, 1}, nullptr, false},
    };
    // Uses up the automatic start before the loop. Otherwise it would run in the first case's
    // frame and overwrite the label text that the case had just set.
    e.frame();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.shown) + " - " + std::to_string(k.cikar));
        // Removes the marks the case before raised to 2, so that start() can arm them again; with
        // them in place no rank would be announced.
        e.store().delete_all();
        for (Object* b : badges)
            b->get_component<Image>()->sprite = kGrey;
        panel->set_active(false);
        portal->set_active(false);
        rank->text = "1";
        notice->text = "as in the scene";
        c->cikar = k.cikar;
        c->start(); // arms the marks; the label shows "0"
        score->text = k.shown;
        e.frame();
        EXPECT_NEAR(slider->value, k.slider, 1e-6f);
        EXPECT_EQ(badge_sprites(), k.badges);
        EXPECT_EQ(marks(), k.marks);
        EXPECT_EQ(panel->active_self(), k.pop_up != nullptr);
        EXPECT_EQ(rank->text, k.pop_up ? k.pop_up : "1");
        EXPECT_EQ(notice->text, k.portal ? "PORTAL ACILDI" : "as in the scene");
        EXPECT_EQ(portal->active_self(), k.portal);

        // The next frame keeps the badges yellow and announces nothing again.
        panel->set_active(false);
        // Everything an announcement would change is put back, while the marks and the label stay.
        // Yellow badges after the next frame then show that they follow the score, and the
        // untouched panel shows that the marks hold the pop-up back.
        portal->set_active(false);
        rank->text = "1";
        for (Object* b : badges)
            b->get_component<Image>()->sprite = kGrey;
        e.frame();
        EXPECT_EQ(badge_sprites(), k.badges);
        EXPECT_FALSE(panel->active_self());
        EXPECT_FALSE(portal->active_self());
        EXPECT_EQ(rank->text, "1");
        EXPECT_EQ(marks(), k.marks);
    }
}

TEST_F(LevelController, AnOpenedPortalShowsAgainWhenTheLevelStartsWhateverTheScore) {
    // Left after the portal opened, before walking through: the next visit must show it, or
    // the next level stays locked.
    struct Case {
        int32_t fourth_mark; // every mark's value; 0: absent
        const char* score;
        bool portal;
    } cases[] = {{2, "0", true}, {2, "60000", true}, {1, "0", false}, {0, "0", false}};
    for (const Case& k : cases) {
        e.store().delete_all();
        for (int i = 1; i <= 4 && k.fourth_mark != 0; ++i)
            e.store().set_int(std::string(kPrefix) + "_seviye" + std::to_string(i), k.fourth_mark);
        portal->set_active(false);
        panel->set_active(false);
        e.store().set_int("puan", 0);
        c->start();
        EXPECT_EQ(portal->active_self(), k.portal) << "mark " << k.fourth_mark;
        score->text = k.score;
        e.frame();
        EXPECT_EQ(portal->active_self(), k.portal) << "mark " << k.fourth_mark << ", " << k.score;
        EXPECT_FALSE(panel->active_self()) << "nothing is announced again";
    }
}

TEST_F(LevelController, AnnouncedMarksOnlyTurnTheBadgesAtOnce) {
    for (int i = 1; i <= 4; ++i)
        e.store().set_int(std::string(kPrefix) + "_seviye" + std::to_string(i), 2);
    e.store().set_int("puan", 60000);
    e.frame();
    EXPECT_EQ(badge_sprites(), (std::array<std::string, 4>{kYellow, kYellow, kYellow, kYellow}));
    EXPECT_FALSE(panel->active_self());
    EXPECT_TRUE(portal->active_self()) << "the portal announced on an earlier visit is open";
    EXPECT_EQ(rank->text, "1");
    EXPECT_EQ(notice->text, "as in the scene");
    EXPECT_EQ(marks(), (std::array<int32_t, 4>{2, 2, 2, 2}));
}

// The whole text has to be a number: "1200x" and "12 000" are refused, not read as 1200 or 12. The
// slider is preset to 0.77, a value none of these texts would produce, so any write to it would be
// seen.
TEST_F(LevelController, AScoreLabelThatIsNotANumberSkipsTheFrameStep) {
    e.frame();
    for (const char* shown : {"", "abc", "12 000", "1200x", "--5"}) {
        score->text = shown;
        slider->value = 0.77f;
        e.frame();
        EXPECT_EQ(slider->value, 0.77f) << '"' << shown << '"';
    }
    score->text = "60000";
    e.frame();
    EXPECT_TRUE(portal->active_self()) << "the next readable frame runs normally";
}

// The typed text must be a whole number that fits 32 bits: "+2147483647" is stored, one more is
// refused, and "12.5" is not cut to 12. A case without a stored value expects the 12000 set before
// the click to survive.
TEST_F(LevelController, TheDeveloperInputsStoreATypedIntegerAndLeaveTheLabel) {
    struct Case {
        const char* typed;
        std::optional<int32_t> stored;
    };
    const Case cases[] = {{"250", 250},       {" -7 ", -7},       {"+2147483647", 2147483647},
                          {"12.5", {}},       {"abc", {}},        {"", {}},
                          {"2147483648", {}}, {"-2147483649", {}}};
    e.store().set_int("puan", 12000);
    e.frame();
    panel->set_active(false);
    for (const char* op : {"tesbtn", "puanarttir"}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(op) + " \"" + k.typed + '"');
            e.store().set_int("puan", 12000);
            // Both fields first get 999, then only the one under test gets the typed text. A
            // button that read the wrong field would store 999 and fail.
            testt->text = puanart->text = "999";
            (std::string(op) == "tesbtn" ? testt : puanart)->text = k.typed;
            click(std::string("baslangic_kontroller.") + op);
            EXPECT_EQ(e.store().get_int("puan"), k.stored.value_or(12000));
            // The label is filled at start-up only, so it keeps showing 12000 while the store
            // already holds the new score.
            EXPECT_EQ(score->text, "12000");
        }
    }
}

TEST_F(LevelController, TheCloseButtonHidesThePopUp) {
    e.store().set_int("puan", 12000);
    e.frame();
    // 12000 is enough for rank 2, so the first frame opens the panel; without that the close
    // button would have nothing to hide.
    ASSERT_TRUE(panel->active_self());
    click("baslangic_kontroller.seviyekapat");
    EXPECT_FALSE(panel->active_self());
}

// The rows run in rank order and the missing badge is that of rank 3, so rank 2 is handled fully
// before the step ends. The click brings another frame with the same missing badge, and the button
// must work all the same.
TEST_F(LevelController, AMissingSceneReferenceIsReportedAndEndsOnlyThatStep) {
    c->rakam3 = nullptr;
    e.store().set_int("puan", 60000);
    e.frame();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("rakam3"), std::string::npos) << log.back();
    EXPECT_EQ(score->text, "60000") << "the start-up ran";
    EXPECT_EQ(marks()[0], 2) << "the row before the missing badge ran";
    click("baslangic_kontroller.seviyekapat");
    EXPECT_FALSE(panel->active_self()) << "the buttons still work";
}

namespace {

// The score server stands first, so that it outlives the engine and its connections.
struct WithServer {
    WithServer() { server.reply(200, "ignored;"); }
    net_test::TestServer server;
};

// WithServer is listed first among the bases, so the server already runs when its URL is passed to
// LevelController. Swapping the two would call url() on a server not yet constructed.
class LevelControllerExit : public WithServer, public LevelController {
protected:
    LevelControllerExit() : LevelController(server.url()) {}
    // Runs frames until no request is in flight. With 200 microseconds of sleep in each pass the
    // limit of 50000 amounts to at least 10 seconds, after which the assertion fails instead of
    // the test hanging.
    void settle() {
        for (int n = 0; e.http().in_flight() != 0 && n < 50000; ++n) {
            e.frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(e.http().in_flight(), 0u);
    }
};

} // namespace

// The label still shows 300 when the button is pressed, so 31337 in the request proves that the
// value comes from the store. The name goes out empty, not as the dash the label shows for it.
TEST_F(LevelControllerExit, SendsOneScoreUpdateAndLoadsTheMenuInTheSameCall) {
    e.store().set_int("puan", 300);
    e.store().set_int("kid", 77);
    e.frame();
    e.store().set_int("puan", 31337); // the request reads the store when the button is pressed
    click("baslangic_kontroller.cikisBtn");
    // Checked right after the click's frame and before settle(): the scene change does not wait
    // for the server's answer.
    EXPECT_EQ(e.scene().build_index(), 0);
    EXPECT_FALSE(e.scene().missing());
    settle();
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u) << "the menu sends nothing for a player without a name";
    EXPECT_EQ(got[0].form,
              (protocol::Form{
                  {"komut", "veriguncelle"}, {"skorum", "31337"}, {"isim", ""}, {"kid", "77"}}));
}

namespace {

// A level scene as the scene files have it, with the controller's fields set by path.
std::string level_scene(int level) {
    using nlohmann::json;
    // The key "active" is written only for an inactive object. Objects without components pass
    // json::array(), since empty braces would give null instead of an empty list.
    auto object = [](const std::string& name, json components, bool active = true) {
        json o{{"name", name}, {"components", std::move(components)}};
        if (!active)
            o["active"] = false;
        return o;
    };
    // The names given here are the ones the controller's paths below refer to; renaming one means
    // changing its path as well, or the reference stays unset.
    json canvas = json::array();
    canvas.push_back(object("puanSayi", {{{"class", "Label"}}}));
    canvas.push_back(object("Player", {{{"class", "Label"}}}));
    canvas.push_back(object("Progress", {{{"class", "Slider"}}}));
    for (int r = 2; r <= 5; ++r)
        canvas.push_back(
            object("Rank" + std::to_string(r), {{{"class", "Image"}, {"sprite", kGrey}}}));
    // Inactive, as is the portal: both are shown only by an announcement.
    canvas.push_back(object("RankPanel", json::array(), false));
    canvas.push_back(object("RankNumber", {{{"class", "Label"}}}));
    canvas.push_back(object("RankNotice", {{{"class", "Label"}}}));
    canvas.push_back(object("ScoreInput", {{{"class", "InputField"}}}));
    canvas.push_back(object("ScoreInput2", {{{"class", "InputField"}}}));
    canvas.push_back(object("ExitButton",
                            {{{"class", "Button"}, {"onClick", "baslangic_kontroller.cikisBtn"}}}));
    // References are written as paths from the scene's root, so the portal, which stands outside
    // the canvas, has no "Canvas/" before it. The prefix follows the level number: level 3 keeps
    // its marks under "bolum3_seviye1" and so on.
    json controller{{"class", "baslangic_kontroller"},
                    {"puanYazi", "Canvas/puanSayi"},
                    {"oyuncuYazi", "Canvas/Player"},
                    {"puanSlider", "Canvas/Progress"},
                    {"rakam2", "Canvas/Rank2"},
                    {"rakam3", "Canvas/Rank3"},
                    {"rakam4", "Canvas/Rank4"},
                    {"rakam5", "Canvas/Rank5"},
                    {"sari", kYellow},
                    {"seviyepanel", "Canvas/RankPanel"},
                    {"seviyeYazi", "Canvas/RankNumber"},
                    {"seviyeUyari", "Canvas/RankNotice"},
                    {"testt", "Canvas/ScoreInput"},
                    {"portal", "Portal"},
                    {"cikar", 0},
                    {"playprefsBolumNo", "bolum" + std::to_string(level)},
                    {"puanart", "Canvas/ScoreInput2"},
                    {"mevcutBolum", level}};
    json doc{{"objects",
              {object("Level", {controller}), object("Portal", json::array(), false),
               json{{"name", "Canvas"}, {"children", canvas}}}}};
    return doc.dump(2);
}

// The real menu at build index 0 and a level scene at each of 1 to 5.
class MenuAndLevels : public ::testing::Test {
protected:
    // The files are written before the engine is created over their directory. In build.json the
    // menu is given by its path in the real assets, and each level by a bare file name next to
    // build.json itself.
    MenuAndLevels() {
        server.reply(200, "ignored;");
        nlohmann::json build{{"0", (default_assets_dir() / "scenes" / "menu.json").string()}};
        for (int i = 1; i <= 5; ++i) {
            const std::string file = "level" + std::to_string(i) + ".json";
            assets.write("scenes/" + file, level_scene(i));
            build[std::to_string(i)] = file;
        }
        assets.write("scenes/build.json", build.dump());
        owned = game_engine(server.url(), assets.path());
    }
    // The added frame runs the start of the new scene's components, so the menu has read the store
    // and sent its report before a test looks.
    void open(int build_index) {
        e().open_scene(build_index);
        e().frame();
    }
    // A click that changes the scene leaves the new one loaded but not started, which is why the
    // tests run another frame before they read its labels or the store.
    void click(const std::string& path) {
        Object* o = e().scene().find_path(path);
        ASSERT_NE(o, nullptr) << path;
        e().queue_click(*o->get_component<Button>());
        e().frame();
    }
    std::string text(const std::string& path) {
        return e().scene().find_path(path)->get_component<Label>()->text;
    }
    // In a level: its number, and that it started as a scene, not as a missing one.
    int32_t level_number() {
        EXPECT_FALSE(e().scene().missing());
        auto* c = e().scene().find_component<game::baslangic_kontroller>();
        return c ? c->mevcutBolum : -1;
    }
    // Counts by the first form field, which holds the command. Only requests that have arrived are
    // counted, so the ones in flight must be finished first.
    size_t requests(const std::string& command) {
        size_t n = 0;
        for (const auto& r : server.received())
            n += !r.form.empty() && r.form[0].value == command;
        return n;
    }
    Engine& e() { return *owned; }

    net_test::TestServer server;
    testing_support::TempDir assets;
    std::unique_ptr<Engine> owned;
};

} // namespace

// One journey through menu and levels with 15000 points, enough for rank 2 but not for rank 3. It
// checks that the level reached, kept in "mevcut_bolum", drives both the play button and the
// icons.
TEST_F(MenuAndLevels, PlayLeadsIntoTheCurrentLevelAndTheIconsFollowTheLevelsReached) {
    e().store().set_text("oyuncu", "Ece");
    e().store().set_int("puan", 15000);
    open(0);
    // Nothing was stored, so the menu itself has set the first level as the current one.
    EXPECT_EQ(e().store().get_int("mevcut_bolum"), 1);
    click("Canvas/PlayButton");
    ASSERT_EQ(e().scene().build_index(), 1);
    e().frame(); // the level starts
    EXPECT_EQ(level_number(), 1);
    EXPECT_EQ(text("Canvas/puanSayi"), "15000");
    EXPECT_EQ(text("Canvas/Player"), "Ece");
    EXPECT_EQ(text("Canvas/RankNumber"), "2");

    // Two frames are needed: the first carries out the requested load, the second starts the level
    // and raises "mevcut_bolum" to 3. No exit button is pressed here, so this move sends no score.
    e().load_scene(3); // as a level exit does
    e().frame();
    e().frame();
    EXPECT_EQ(level_number(), 3);
    EXPECT_EQ(e().store().get_int("mevcut_bolum"), 3);
    click("Canvas/ExitButton");
    ASSERT_EQ(e().scene().build_index(), 0);
    e().frame();
    EXPECT_EQ(text("Canvas/ScoreValue"), "15000");

    click("Canvas/LevelsButton");
    // The icons for a current level of 3: the two before it are open, the two after it locked.
    const std::vector<std::string> painted{"level_open", "level_open", "level_current",
                                           "level_locked", "level_locked"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e().scene()
                      .find_path("Canvas/LevelPanel/Level" + std::to_string(i + 1))
                      ->get_component<Image>()
                      ->sprite,
                  painted[i]);
    click("Canvas/LevelPanel/Level4");
    EXPECT_EQ(e().scene().build_index(), 0) << "a locked level does not react";
    click("Canvas/LevelPanel/Level2");
    ASSERT_EQ(e().scene().build_index(), 2);
    e().frame();
    EXPECT_EQ(level_number(), 2);
    EXPECT_EQ(e().store().get_int("mevcut_bolum"), 3) << "an earlier level keeps the current one";
    click("Canvas/ExitButton");
    e().frame();
    click("Canvas/PlayButton");
    // Play goes by the stored current level, so it leads to 3 although level 2 was the last one
    // visited.
    ASSERT_EQ(e().scene().build_index(), 3);
    e().frame();
    EXPECT_EQ(level_number(), 3);

    // The counts below are final only once no request is in flight; the limit keeps a lost answer
    // from hanging the test.
    for (int n = 0; e().http().in_flight() != 0 && n < 50000; ++n) {
        e().frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(requests("veriekle"), 2u) << "one per press of play";
    // The menu starts once by open(0) and once after each of the two exits, three reports in all,
    // and each exit button sends one of its own.
    EXPECT_EQ(requests("veriguncelle"), 5u) << "three menu starts and two exit buttons";
}

TEST_F(MenuAndLevels, EachLevelButtonOpensItsOwnLevelScene) {
    // With the current level at 5 none of the five is locked, so each button must react.
    e().store().set_int("mevcut_bolum", 5);
    for (int i = 1; i <= 5; ++i) {
        open(0);
        click("Canvas/LevelsButton");
        click("Canvas/LevelPanel/Level" + std::to_string(i));
        ASSERT_EQ(e().scene().build_index(), i);
        e().frame();
        EXPECT_EQ(level_number(), i);
        // The mark armed under this level's own prefix shows that the scene's controller really
        // started with its own fields, which the build index alone would not prove. It stays 1
        // because no score is stored and no rank is reached.
        EXPECT_EQ(e().store().get_int("bolum" + std::to_string(i) + "_seviye4"), 1);
    }
    // Visiting levels 1 to 4 on the way has not lowered the level reached.
    EXPECT_EQ(e().store().get_int("mevcut_bolum"), 5);
}

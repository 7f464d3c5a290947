// The arena's match: spawn pacing, alerts, the bar and labels, kills, combo and the stored best,
// character switching, fall rescue and game over.
#include "game/arena/demo_stage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/number_text.h"
#include "engine/math/vector_ops.h"
#include "engine/render/camera_view.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "game/arena/enemy_behaviour.h"
#include "game/online/required_ref.h"
#include "game/shell/progress.h"

namespace TarkelVoxel {

using game::online::required;

engine::Ref<DemoStage> DemoStage::Main;
int32_t DemoStage::CurrentEnemyNum = 0;
bool DemoStage::Playing = false;

namespace {

constexpr const char* kSignName = "1P_Sign";
const engine::Color kAlertColor{0.6f, 0.3f, 0.3f, 1.0f};
const engine::Color kLostPanelColor{0.3f, 0.05f, 0.05f, 0.6f};
const engine::Color kSignColor{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kSpawnHeight = 10.0f;
constexpr float kMinSpawnGap = 0.3f;
constexpr float kPopFactor = 4.0f;
constexpr float kPopLimit = 6.0f;

std::string sign_text(const engine::Object& tmpl) {
    return "[ " + tmpl.name + " ]";
}

void ease_scale(engine::Object& o, float t) {
    engine::Transform& tf = o.transform();
    tf.set_local_scale(engine::blend(tf.local_scale(), engine::Vec3(1.0f), t));
}

} // namespace

void DemoStage::describe(engine::ClassInfo<DemoStage>& c) {
    using S = DemoStage;
    c.field("MainLight", &S::MainLight)
        .field("MainGround", &S::MainGround)
        .field("KillNum", &S::KillNum)
        .field("HighScore", &S::HighScore)
        .field("HPBarIMG", &S::HPBarIMG)
        .field("HPBarTXT", &S::HPBarTXT)
        .field("GameOverUI", &S::GameOverUI)
        .field("GameOverMSG", &S::GameOverMSG)
        .field("MainBar", &S::MainBar)
        .field("_1", &S::_1)
        .field("DeadEnd", &S::DeadEnd)
        .field("Enemys", &S::Enemys)
        .field("Players", &S::Players)
        .field("SFXs", &S::SFXs);
    c.state_ref("CurrentPlayer", &S::CurrentPlayer).state_ref("PlayerSign", &S::PlayerSign);
    c.op("GameStart", &S::GameStart)
        .op("SpawnEnemy", &S::SpawnEnemy)
        .op("FreshBar", &S::FreshBar)
        .op("PlayDieoutSound", &S::PlayDieoutSound)
        .op("StartButton", &S::StartButton)
        .op("NextPlayerButton", &S::NextPlayerButton);
}

void DemoStage::awake() {
    Main = this;
    // The match state is class-wide: a match left for the menu must not run on in a new arena.
    Playing = false;
    CurrentEnemyNum = 0;
    engine::Vec3 ground = required(MainGround, "DemoStage.MainGround").transform().local_scale();
    SpawnRange = engine::Vec2(0.45f * ground.x, 0.45f * ground.z);
    LightColor = required(MainLight, "DemoStage.MainLight").color;
    Audio = object().get_component<engine::AudioSource>();
    required(GameOverUI, "DemoStage.GameOverUI").set_active(true);
}

void DemoStage::on_destroy() {
    // A handle into an engine that may be torn down must not outlive its stage.
    if (Main.get() == this)
        Main = nullptr;
}

void DemoStage::GameStart() {
    Playing = true;
    if (!FirstStart)
        if (engine::AudioSource* a = Audio.get())
            a->rewind();
    FirstStart = false;
    required(GameOverUI, "DemoStage.GameOverUI").set_active(false);
    CurrentSpawnGap = 2.0f;
    AimPitch = 1.0f;
    if (engine::AudioSource* a = Audio.get())
        a->set_pitch(1.0f);

    engine::Object& tmpl = required(Players.at(size_t(currentPlayerID)), "DemoStage.Players");
    engine::Object* player = scene().instantiate(tmpl);
    CurrentPlayer = player;
    player->transform().set_position(engine::Vec3(0.0f));
    player->transform().set_rotation(engine::quat_identity());

    engine::Object* sign = scene().create_object(kSignName);
    PlayerSign = sign;
    if (engine::Camera* cam = engine::find_main_camera(scene()))
        sign->transform().set_rotation(cam->transform().rotation());
    auto* text = sign->add_component<engine::TextMesh>();
    text->text = sign_text(tmpl);
    text->color = kSignColor;
    text->bold = true;
    text->alignment = engine::TextAlignment::Center;
    text->anchor = engine::TextAnchor::MiddleCenter;
    text->character_size = 0.065f;
    text->font_size = 60;

    CurrentEnemyNum = 0;
    currentKillNum = 0;
    highScore = engine().store().get_int(game::progress::kArenaBest, 0);
    required(HighScore, "DemoStage.HighScore").text = engine::format_two_digits(highScore);
    required(KillNum, "DemoStage.KillNum").text = "0";
    FreshBar();
}

void DemoStage::FreshBar() {
    float ratio = float(CurrentEnemyNum) / float(DeadEnd);
    required(HPBarIMG, "DemoStage.HPBarIMG").transform().set_local_scale(engine::Vec3(ratio, 1, 1));
    required(HPBarTXT, "DemoStage.HPBarTXT").text =
        engine::format_two_digits(CurrentEnemyNum) + "/" + engine::format_two_digits(DeadEnd) +
        "  Enemy Here  <color=#ddddddff><size=16>" + engine::format_two_decimals(CurrentSpawnGap) +
        " sec/enemy</size></color>";
    engine::Label& combo_label = required(_1, "DemoStage._1");
    combo_label.anchor = engine::Vec2(ratio, 0.5f);
    combo_label.offset = engine::Vec2(0.0f, -20.0f);
}

void DemoStage::update() {
    float now = time();
    EaseDisplays(delta_time());

    if (StartWanted())
        GameStart();

    if (CurrentEnemyNum < DeadEnd && Playing)
        RunMatch(now);
    else if (Playing)
        LoseMatch();
    // A button press is for this frame only, as a key's is: one made when it cannot act lapses.
    startRequested = false;
    switchRequested = false;
}

bool DemoStage::StartWanted() {
    engine::Input& in = engine().input();
    bool pointer_held = in.pointer_held(0) || in.pointer_held(1);
    // The start button counts as Escape: it is shown when no match runs.
    bool next_match = in.pressed(engine::Key::Escape) || startRequested;
    return (in.pressed(engine::Key::Return) && FirstStart && !pointer_held) ||
           (next_match && !Playing);
}

void DemoStage::EaseDisplays(float dt) {
    if (engine::AudioSource* a = Audio.get()) {
        float t = std::clamp(dt * 0.2f, 0.0f, 1.0f);
        a->set_pitch(a->pitch() + (AimPitch - a->pitch()) * t);
    }
    engine::Light& light = required(MainLight, "DemoStage.MainLight");
    light.color = engine::blend_color(light.color, LightColor, 0.1f);
    ease_scale(required(KillNum, "DemoStage.KillNum").object(), 0.4f);
    ease_scale(required(HighScore, "DemoStage.HighScore").object(), 0.4f);
    ease_scale(required(MainBar, "DemoStage.MainBar"), 0.1f);
    engine::Label& combo_label = required(_1, "DemoStage._1");
    ease_scale(combo_label.object(), 0.05f);
    if (combo_label.transform().local_scale().x > 1.01f) {
        combo_label.enabled = true;
    } else {
        combo_label.enabled = false;
        combo = 0;
    }
}

void DemoStage::RunMatch(float now) {
    // Under the pause the match stands still, the choice of hero with it.
    bool switch_wanted = engine().input().pressed(engine::Key::Tab) || switchRequested;
    if (switch_wanted && !engine().paused())
        SwitchPlayer();
    engine::Object* player = CurrentPlayer.get();
    if (player != nullptr && PlayerSign) {
        ease_scale(*player, 0.1f);
        PlayerSign->transform().set_position(player->transform().position() +
                                             engine::Vec3(0.0f, 3.0f, 0.0f));
    }
    if (player != nullptr &&
        player->transform().position().y <
            required(MainGround, "DemoStage.MainGround").transform().position().y - 2.0f)
        player->transform().set_position(engine::Vec3(0.0f));
    if (now > LastSpawnTime + CurrentSpawnGap) {
        LastSpawnTime = now;
        float c = std::clamp(float(CurrentEnemyNum) / float(DeadEnd), 0.0f, 1.0f);
        float f = 0.99f + (0.999f - 0.99f) * c;
        CurrentSpawnGap = std::max(kMinSpawnGap, CurrentSpawnGap * f);
        SpawnEnemy();
    }
    if (CurrentEnemyNum > DeadEnd - 10)
        Alert(now);
}

void DemoStage::Alert(float now) {
    float k = std::clamp(float(DeadEnd - CurrentEnemyNum) / 10.0f, 0.0f, 1.0f);
    if (!(now > PrevAlertTime + (0.1f + 1.9f * k)))
        return;
    PrevAlertTime = now;
    required(MainBar, "DemoStage.MainBar").transform().set_local_scale(engine::Vec3(1.4f));
    required(MainLight, "DemoStage.MainLight").color = kAlertColor;
}

void DemoStage::LoseMatch() {
    Playing = false;
    engine::Object& panel = required(GameOverUI, "DemoStage.GameOverUI");
    panel.set_active(true);
    required(GameOverMSG, "DemoStage.GameOverMSG").text =
        "<size=70>Game Over</size>\r\n\r\n\r\nYou Killed <color=#cc3333ff><size=50>" +
        std::to_string(currentKillNum) +
        "</size></color> Enemys\r\n\r\nHigh Score: <color=#cc3333ff><size=50>" +
        std::to_string(highScore) +
        "</size></color>\r\n\r\nPress <size=50><color=#cc3333ff>[ESC]</color></size> to Continue";
    if (auto* image = panel.get_component<engine::Image>())
        image->color = kLostPanelColor;
    if (engine::Object* p = CurrentPlayer.get())
        scene().destroy(*p);
    if (engine::Object* s = PlayerSign.get())
        scene().destroy(*s);
    AimPitch = 0.0f;
}

void DemoStage::SwitchPlayer() {
    currentPlayerID = int32_t((size_t(currentPlayerID) + 1) % Players.size());
    engine::Vec3 position(0.0f);
    engine::Quat rotation = engine::quat_identity();
    if (engine::Object* old = CurrentPlayer.get()) {
        position = old->transform().position();
        rotation = old->transform().rotation();
        scene().destroy(*old);
    }
    engine::Object& tmpl = required(Players.at(size_t(currentPlayerID)), "DemoStage.Players");
    engine::Object* player = scene().instantiate(tmpl);
    CurrentPlayer = player;
    player->transform().set_position(position);
    player->transform().set_rotation(rotation);
    player->transform().set_local_scale(engine::Vec3(0.1f));
    if (engine::Object* sign = PlayerSign.get())
        if (auto* text = sign->get_component<engine::TextMesh>())
            text->text = sign_text(tmpl);
}

void DemoStage::SpawnEnemy() {
    float r = engine().random().range(0.0f, float(Enemys.size()) - 0.01f);
    size_t index = size_t(r);
    engine::Object& tmpl = required(Enemys.at(index), "DemoStage.Enemys");
    engine::Object* enemy = scene().instantiate(tmpl);
    enemy->transform().set_rotation(engine::quat_identity());
    enemy->transform().set_local_scale(engine::Vec3(1.0f));
    float x = engine().random().range(-SpawnRange.x, SpawnRange.x);
    float z = engine().random().range(-SpawnRange.y, SpawnRange.y);
    enemy->transform().set_position(engine::Vec3(x, kSpawnHeight, z));
    if (auto* e = enemy->get_component<EnemyBehaviour>())
        e->HP = e->MaxHP = std::fmod(r, 3.0f) * 20.0f + 40.0f;
    CurrentEnemyNum += 1;
    FreshBar();
}

void DemoStage::AddKillNum() {
    if (DemoStage* stage = Main.get())
        stage->AddKill();
}

void DemoStage::PopLabel(engine::Label& label) {
    engine::Vec3 s = label.transform().local_scale() * kPopFactor;
    if (s.x > kPopLimit)
        s = engine::Vec3(kPopLimit);
    label.transform().set_local_scale(s);
}

void DemoStage::AddKill() {
    currentKillNum += 1;
    engine::Label& best = required(HighScore, "DemoStage.HighScore");
    if (currentKillNum > highScore) {
        highScore = currentKillNum;
        PopLabel(best);
        best.text = engine::format_two_digits(highScore);
        engine().store().set_int(game::progress::kArenaBest, highScore);
    }
    engine::Label& kills = required(KillNum, "DemoStage.KillNum");
    PopLabel(kills);
    combo += 1;
    kills.text = engine::format_two_digits(currentKillNum);
    engine::Label& combo_label = required(_1, "DemoStage._1");
    combo_label.transform().set_local_scale(engine::Vec3(3.0f));
    combo_label.text = "<size=32><b>-</b></size> " + std::to_string(combo);
}

void DemoStage::OpenURL(const std::string& url) {
    engine().open_url(url);
}

void DemoStage::inspect(nlohmann::json& out) const {
    out["stage"] = {{"playing", Playing},
                    {"enemies", CurrentEnemyNum},
                    {"kills", currentKillNum},
                    {"high_score", highScore},
                    {"combo", combo},
                    {"spawn_gap", CurrentSpawnGap},
                    {"player_id", currentPlayerID}};
}

} // namespace TarkelVoxel

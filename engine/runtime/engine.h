// The engine: the core's services (classes, handles, log, random, game time) and the subsystems
// it assembles over them (input, store, sound, HTTP, ads, templates), the loaded scene, and the
// frame function that runs one frame in its fixed order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/engine_core.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace engine {

class AudioMixer;
class SettingsStore;
class TemplateStore;
class HttpClient;
class Button;
class AdSdk;
class Engine;
class StoreFailureNotice;

// The config value of "ads" that picks the local test layer.
inline constexpr const char* kTestAds = "test";

struct EngineOptions {
    std::filesystem::path assets_dir;    // empty: the installed or source assets folder
    std::filesystem::path settings_file; // empty: settings kept in memory only
    // Settings of the running game (score endpoint, ad unit identifiers, ...), by name.
    std::map<std::string, std::string> config;
    uint64_t seed = 1;
    float fixed_step = 0.02f;
    float default_delta = 0.02f;
    // Only the windowed game plays through the sound card; tests and scripted runs never open
    // it, and their voices move on by game time instead.
    bool audio_device = false;
    // Only the windowed game hands addresses to the browser; elsewhere they are just recorded.
    bool browser = false;
    // The ad SDK; empty: the one the config "ads" names: "test" for the local test layer
    // (banner strip, interstitial, rewarded video), anything else for no network at all, which
    // answers every load with no fill. A phone build passes its own SDK's adapter here.
    std::function<std::unique_ptr<AdSdk>(Engine&)> ads;
    // Only the windowed game leaves a shown ad up until its close control is pressed; elsewhere
    // the local ads close themselves after their countdown.
    bool ads_wait_for_close = false;
    // Limits of every HTTP request, in milliseconds: to connect, and for the whole exchange.
    // A request past either fails like any transport error.
    long http_connect_timeout_ms = 10000;
    long http_timeout_ms = 30000;
};

class Engine : public EngineCore {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    SettingsStore& store() { return *store_; }
    Input& input() { return input_; }
    HttpClient& http() { return *http_; }
    AdSdk& ads() { return *ads_; }
    // Swaps the ad SDK (before any component has used the old one).
    void set_ads(std::unique_ptr<AdSdk> ads);
    AudioMixer& audio() { return *audio_; }
    TemplateStore& templates() { return *templates_; }
    Scene& scene() { return *scene_; }
    const std::filesystem::path& assets_dir() const { return assets_dir_; }
    // A game setting; `fallback` when it is not set.
    std::string config(const std::string& name, const std::string& fallback = "") const;
    void set_config(const std::string& name, const std::string& value) { config_[name] = value; }

    // Opens an http or https address in the system's browser (others are refused and logged);
    // every address asked for is recorded, browser or not.
    void open_url(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    // Replaces the scene at the end of the current frame.
    void load_scene(int build_index);
    // Replaces the scene now: only between frames (start-up, scripted runs).
    void open_scene(int build_index);
    std::optional<int> pending_scene() const { return pending_scene_; }
    // Runs after every scene opens (its file loaded, or found missing), before its first frame:
    // the game's way to add what every scene has.
    void set_scene_opened(std::function<void(Scene&)> hook) { scene_opened_ = std::move(hook); }
    // The error of the last scene file that failed to load, if the current scene is that one.
    const std::string& scene_error() const { return scene_error_; }

    // UI events, applied at the start of the next frame like key events. A click is a whole
    // press and release (scripts); an activation is only the click of a pointer that was already
    // reported pressed and released.
    void queue_click(Button& button);
    void queue_activate(Button& button);
    void queue_press(Button& button);
    void queue_release(Button& button);

    // Runs one frame of delta_time().
    void frame();

    // The game asks to end: the window loop and the headless runner stop after the current
    // frame, and the process exits as it does when the window is closed.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    struct UiEvent {
        enum Kind { Click, Activate, Press, Release } kind;
        Ref<Component> button;
    };
    void apply_ui_events();
    void step_physics();
    std::filesystem::path scene_file(int build_index) const;
    void read_scene(int build_index);

    Input input_;
    // Completions are pumped in the frame's input stage; destroyed after the scene, so no routine
    // outlives it, and before the log it reports to.
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SettingsStore> store_;
    // Shows the config text "store_failure_notice" after a frame in which a write was refused.
    std::unique_ptr<StoreFailureNotice> store_notice_;
    // Its events are pumped with the HTTP completions; it outlives the scenes, and handlers of
    // components that went with a scene are dropped, never called.
    std::unique_ptr<AdSdk> ads_;
    // Outlives the scenes, whose sources stop their voices as they go.
    std::unique_ptr<AudioMixer> audio_;
    std::filesystem::path assets_dir_;
    std::map<std::string, std::string> config_;
    std::unique_ptr<Scene> template_scene_;
    std::unique_ptr<TemplateStore> templates_;
    std::unique_ptr<Scene> scene_;
    std::optional<int> pending_scene_;
    std::string scene_error_;
    std::function<void(Scene&)> scene_opened_;
    bool quit_requested_ = false;
    std::vector<UiEvent> ui_events_;
    std::vector<std::string> opened_urls_;
    bool browser_ = false;
    double physics_accumulator_ = 0.0;
};

// Where assets are found when no folder is given: $VH_ASSETS, next to the executable, or the
// source tree's.
std::filesystem::path default_assets_dir();

} // namespace engine

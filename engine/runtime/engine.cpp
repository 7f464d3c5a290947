// The engine and its frame. The frame order below is the contract every component relies on.
#include "engine/runtime/engine.h"
#include "engine/platform/browser.h"

#include <cstdlib>
#include <unistd.h>

#include "engine/ads/local_ad_sdk.h"
#include "engine/ads/no_fill_ad_sdk.h"
#include "engine/assets/scene_file.h"
#include "engine/assets/template_store.h"
#include "engine/audio/audio_classes.h"
#include "engine/audio/audio_mixer.h"
#include "engine/net/http_client.h"
#include "engine/physics/physics_classes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_classes.h"
#include "engine/store/settings_store.h"
#include "engine/store/store_failure_notice.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_classes.h"

namespace engine {

std::filesystem::path default_assets_dir() {
    if (const char* env = std::getenv("VH_ASSETS"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "assets" / "scenes" / "build.json"))
                return dir / "assets";
            if (std::filesystem::exists(dir / "share" / "voxelhammer" / "assets"))
                return dir / "share" / "voxelhammer" / "assets";
        }
    }
#ifdef VH_SOURCE_DIR
    return std::filesystem::path(VH_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

Engine::Engine(EngineOptions options)
    : EngineCore(*this, options.seed, options.default_delta, options.fixed_step),
      config_(std::move(options.config)) {
    assets_dir_ = options.assets_dir.empty() ? default_assets_dir() : options.assets_dir;
    HttpClientOptions http;
    http.connect_timeout_ms = options.http_connect_timeout_ms;
    http.timeout_ms = options.http_timeout_ms;
    http_ = std::make_unique<HttpClient>(&log(), http);
    store_ = options.settings_file.empty() ? SettingsStore::in_memory()
                                           : SettingsStore::open(options.settings_file);
    store_notice_ = std::make_unique<StoreFailureNotice>(config("store_failure_notice"));
    audio_ = std::make_unique<AudioMixer>(log(), assets_dir_ / "sounds", options.audio_device);
    browser_ = options.browser;
    if (options.ads)
        ads_ = options.ads(*this);
    if (!ads_ && config("ads") == kTestAds) {
        LocalAdOptions local;
        local.close_by_itself = !options.ads_wait_for_close;
        ads_ = std::make_unique<LocalAdSdk>(&log(), local);
    }
    if (!ads_)
        ads_ = std::make_unique<NoFillAdSdk>();
    register_ui_classes(classes());
    register_physics_classes(classes());
    register_render_classes(classes());
    register_audio_classes(classes());
    template_scene_ = std::make_unique<Scene>(*this, -1, false);
    templates_ = std::make_unique<TemplateStore>(*template_scene_, assets_dir_ / "templates");
    scene_ = std::make_unique<Scene>(*this, -1);
}

Engine::~Engine() {
    scene_.reset();
    templates_.reset();
    template_scene_.reset();
}

void Engine::set_ads(std::unique_ptr<AdSdk> ads) {
    if (ads)
        ads_ = std::move(ads);
}

std::string Engine::config(const std::string& name, const std::string& fallback) const {
    auto it = config_.find(name);
    return it == config_.end() ? fallback : it->second;
}

void Engine::load_scene(int build_index) {
    pending_scene_ = build_index;
}

std::filesystem::path Engine::scene_file(int build_index) const {
    std::filesystem::path list = assets_dir_ / "scenes" / "build.json";
    if (!std::filesystem::exists(list))
        return {};
    Json doc = read_json_file(list);
    std::string key = std::to_string(build_index);
    if (!doc.is_object() || !doc.contains(key) || !doc[key].is_string())
        return {};
    return assets_dir_ / "scenes" / doc[key].get<std::string>();
}

void Engine::open_scene(int build_index) {
    pending_scene_.reset();
    ui_events_.clear();
    // The old scene ends first: its objects, components and routines go before the new one wakes.
    scene_.reset();
    physics_accumulator_ = 0.0;
    set_paused(false);
    scene_error_.clear();
    read_scene(build_index);
    if (scene_opened_)
        scene_opened_(*scene_);
}

void Engine::read_scene(int build_index) {
    scene_ = std::make_unique<Scene>(*this, build_index);
    std::filesystem::path file;
    try {
        file = scene_file(build_index);
        if (file.empty()) {
            scene_->set_missing(true);
            log().error("no scene has build index " + std::to_string(build_index));
            return;
        }
        load_scene_file(*scene_, file, *templates_);
    } catch (const std::exception& e) {
        scene_error_ = e.what();
        log().error("scene " + std::to_string(build_index) + " failed to load: " + e.what());
        scene_ = std::make_unique<Scene>(*this, build_index);
        scene_->set_missing(true);
    }
}

void Engine::queue_click(Button& b) {
    ui_events_.push_back(UiEvent{UiEvent::Click, &b});
}
void Engine::queue_activate(Button& b) {
    ui_events_.push_back(UiEvent{UiEvent::Activate, &b});
}
void Engine::queue_press(Button& b) {
    ui_events_.push_back(UiEvent{UiEvent::Press, &b});
}
void Engine::queue_release(Button& b) {
    ui_events_.push_back(UiEvent{UiEvent::Release, &b});
}

void Engine::apply_ui_events() {
    std::vector<UiEvent> events;
    events.swap(ui_events_);
    for (UiEvent& e : events) {
        auto* b = static_cast<Button*>(e.button.get());
        if (b == nullptr)
            continue;
        switch (e.kind) {
        case UiEvent::Press:
            b->press();
            break;
        case UiEvent::Release:
            b->release();
            break;
        case UiEvent::Click:
            b->press();
            b->release();
            b->click();
            break;
        case UiEvent::Activate:
            b->click();
            break;
        }
    }
}

void Engine::step_physics() {
    physics_accumulator_ += delta_time();
    // A small slack so that a frame of exactly one step is never left a rounding short.
    while (physics_accumulator_ + 1e-7 >= fixed_step()) {
        physics_accumulator_ -= fixed_step();
        scene_->physics().step(fixed_step());
    }
}

void Engine::frame() {
    Scene& scene = *scene_;
    input_.begin_frame();
    apply_ui_events();
    http_->pump();
    ads_->pump(frame_step()); // a shown ad counts down under a pause too
    scene.start_pending();
    step_physics();
    scene.update_all();
    scene.scheduler().run_due(time_exact() + delta_time());
    scene.flush_destroyed();
    audio_->advance(frame_step()); // the sound goes on under a pause
    advance_time();
    if (pending_scene_)
        open_scene(*pending_scene_);
    store_notice_->after_frame(*scene_, *store_);
}

void Engine::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        log().error("not a web address, not opened: " + url);
        return;
    }
    opened_urls_.push_back(url);
    if (browser_ && !open_in_browser(url))
        log().error("the browser could not be started for " + url);
}

} // namespace engine

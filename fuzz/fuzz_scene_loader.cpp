// The scene and template loader, from bytes: the JSON reader and the object builder with every
// class of the game registered, no drawing. Any input is either built (and wakes) or refused
// with an exception whose scene is then thrown away, as Engine::open_scene does. Each input is
// tried both as a scene file and as a template file. Templates it names are the game's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "engine/assets/scene_file.h"
#include "engine/assets/template_store.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "game/game_classes.h"

namespace {

engine::Engine& game_engine() {
    static const std::unique_ptr<engine::Engine> engine = [] {
        engine::EngineOptions options;
        options.assets_dir = VH_SOURCE_DIR "/assets";
        auto e = std::make_unique<engine::Engine>(options);
        game::register_game_classes(e->classes());
        // Refusals are the expected outcome for most inputs; their messages would drown the
        // fuzzer's own output.
        e->log().set_sink([](engine::LogLevel, std::string_view) {});
        return e;
    }();
    return *engine;
}

void load_as_scene(engine::Engine& e, const engine::Json& doc) {
    auto scene = std::make_unique<engine::Scene>(e, 0);
    try {
        engine::load_scene_document(*scene, doc, e.templates());
    } catch (const std::exception&) {
    }
}

void load_as_template(engine::Engine& e, const engine::Json& doc) {
    // A scene of its own that never runs, like the template store's, dropped after each input.
    auto scene = std::make_unique<engine::Scene>(e, -1, false);
    try {
        engine::load_template_document(*scene, doc, e.templates());
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = game_engine();
    const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded())
        return 0;
    load_as_scene(e, doc);
    load_as_template(e, doc);
    return 0;
}

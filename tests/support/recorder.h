// Test components that write what the engine did to them into one shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace testing_support {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

// Records its hooks as "<label>.<hook>"; `journal` is set by the test before hooks matter.
class Recorder : public engine::Component {
public:
    std::string label;
    engine::Ref<engine::Object> other;
    int32_t count = 0;
    Journal* journal = nullptr;

    static void describe(engine::ClassInfo<Recorder>& c) {
        c.field("label", &Recorder::label)
            .field("other", &Recorder::other)
            .field("count", &Recorder::count);
        c.op("Ping", &Recorder::Ping).op("Pong", &Recorder::Pong);
    }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (on_update)
            on_update(*this);
    }
    void on_destroy() override { note("destroy"); }
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }

    std::function<void(Recorder&)> on_update;

private:
    void note(const std::string& hook) {
        if (journal != nullptr)
            journal->add(label + "." + hook);
    }
};

// Adds a recorder whose journal is in place before its awake() runs.
inline Recorder* add_recorder(engine::Object& o, const std::string& label, Journal& journal) {
    o.scene().begin_batch();
    auto* r = o.add_component<Recorder>();
    r->label = label;
    r->journal = &journal;
    o.scene().end_batch();
    return r;
}

inline engine::EngineOptions options_with_assets(const std::filesystem::path& assets) {
    engine::EngineOptions o;
    o.assets_dir = assets;
    return o;
}

} // namespace testing_support

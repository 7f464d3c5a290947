// Runs a parsed script against an engine: frames, key and button events, typed text, prints.
#pragma once

#include <ostream>
#include <vector>

#include "app/script.h"

namespace engine {
class Engine;
class InputField;
class Object;
} // namespace engine

namespace app {

class OffscreenRenderer;

class ScriptRunner {
public:
    ScriptRunner(engine::Engine& engine, std::ostream& out, OffscreenRenderer* renderer = nullptr)
        : engine_(engine), out_(out), renderer_(renderer) {}
    // Returns the number of commands that could not act (a name that found nothing, ...).
    int run(const std::vector<ScriptCommand>& commands);

private:
    void execute(const ScriptCommand& c);
    void run_frames(long count);
    void settle(const ScriptCommand& c, double limit_seconds);
    void count(const ScriptCommand& c);
    void where(const ScriptCommand& c);
    void fail(const ScriptCommand& c, const std::string& message);
    engine::Object* object_for(const ScriptCommand& c, const std::string& name);
    // The input field on the object at `name`; nullptr (after the failure) when there is none.
    engine::InputField* input_field_for(const ScriptCommand& c, const std::string& name);

    engine::Engine& engine_;
    std::ostream& out_;
    OffscreenRenderer* renderer_;
    int failures_ = 0;
};

} // namespace app

// What every scene, object and component reaches through the core alone: the class registry,
// the handle pool, the log, the shared random generator and game time. The Engine one floor up
// (engine/runtime) is one of these plus the subsystems it assembles; the core knows it only by
// name, so nothing here depends on physics, drawing, sound, the network or the store.
#pragma once

#include <cstdint>

#include "engine/core/class_registry.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine {

class Engine;

class EngineCore {
public:
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    // The whole engine this core belongs to.
    Engine& engine() const { return *engine_; }

    ClassRegistry& classes() { return classes_; }
    HandlePool& handles() { return handles_; }
    Random& random() { return random_; }
    Log& log() { return log_; }

    // Game time at the start of the current frame, and the current frame's step.
    float time() const { return float(time_); }
    double time_exact() const { return time_; }
    float delta_time() const { return delta_; }
    void set_delta_time(float dt) { delta_ = dt; }
    float fixed_step() const { return fixed_step_; }
    uint64_t frame_count() const { return frame_count_; }

protected:
    EngineCore(Engine& whole, uint64_t seed, float default_delta, float fixed_step)
        : engine_(&whole), random_(seed), delta_(default_delta), fixed_step_(fixed_step) {}
    ~EngineCore() = default;

    // Game time moves on by the frame's step, at the end of the frame.
    void advance_time() {
        time_ += delta_;
        ++frame_count_;
    }

private:
    Engine* engine_;
    ClassRegistry classes_;
    HandlePool handles_;
    Log log_;
    Random random_;
    double time_ = 0.0;
    float delta_;
    float fixed_step_;
    uint64_t frame_count_ = 0;
};

} // namespace engine

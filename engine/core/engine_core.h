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

    // Game time at the start of the current frame, and the current frame's step: 0 while the game
    // is paused.
    float time() const { return float(time_); }
    double time_exact() const { return time_; }
    float delta_time() const { return paused_ ? 0.0f : delta_; }
    void set_delta_time(float dt) { delta_ = dt; }
    // The frame's step whether paused or not, for what goes on under a pause (ads, sound).
    float frame_step() const { return delta_; }
    // A paused game's time stands still: components see a step of 0, physics and delayed calls
    // wait; input, UI events, replies, the ads and the sound go on. Opening a scene ends a pause.
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    float fixed_step() const { return fixed_step_; }
    uint64_t frame_count() const { return frame_count_; }

protected:
    EngineCore(Engine& whole, uint64_t seed, float default_delta, float fixed_step)
        : engine_(&whole), random_(seed), delta_(default_delta), fixed_step_(fixed_step) {}
    ~EngineCore() = default;

    // Game time moves on by the frame's step, at the end of the frame.
    void advance_time() {
        time_ += delta_time();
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
    bool paused_ = false;
    float fixed_step_;
    uint64_t frame_count_ = 0;
};

} // namespace engine

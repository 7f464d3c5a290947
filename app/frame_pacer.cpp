// The frame pacer's grid of slots.
#include "app/frame_pacer.h"

#include <chrono>
#include <thread>

namespace app {

double SteadyPacerClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyPacerClock::sleep_for(double seconds) {
    if (seconds > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FramePacer::FramePacer(PacerClock& clock, double fps) : clock_(clock) {
    set_fps(fps);
}

void FramePacer::set_fps(double fps) {
    fps_ = fps > 0.0 ? fps : 0.0;
}

void FramePacer::restart() {
    started_ = false;
}

double FramePacer::wait_for_next_frame() {
    double now = clock_.now();
    if (!started_) {
        started_ = true;
        last_start_ = now;
        next_slot_ = now;
    }
    if (fps_ > 0.0) {
        const double period = 1.0 / fps_;
        if (now < next_slot_) {
            clock_.sleep_for(next_slot_ - now);
            now = clock_.now();
        }
        // Late by more than a whole frame: a new grid from now, not a burst of frames.
        next_slot_ = now - next_slot_ > period ? now + period : next_slot_ + period;
    }
    const double step = now - last_start_;
    last_start_ = now;
    return step;
}

} // namespace app

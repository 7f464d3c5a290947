// Keeps the window loop to at most a set number of frames a second by sleeping, never spinning,
// until each frame's slot. The clock is passed in, so tests drive the pacer on a fake one.
#pragma once

namespace app {

// Seconds on a steady clock, and a way to give the processor back for a while.
class PacerClock {
public:
    virtual ~PacerClock() = default;
    virtual double now() = 0;
    virtual void sleep_for(double seconds) = 0;
};

// The process's steady clock; sleeping is the operating system's (a millisecond or less late).
class SteadyPacerClock final : public PacerClock {
public:
    double now() override;
    void sleep_for(double seconds) override;
};

class FramePacer {
public:
    // `fps` <= 0 leaves the rate to whatever else paces the loop (a display's vsync).
    FramePacer(PacerClock& clock, double fps);
    void set_fps(double fps);
    double fps() const { return fps_; }

    // Sleeps until the next frame may start and returns the time since the previous frame
    // started (0 for the first). Slots are kept on a fixed grid, so a sleep that wakes late
    // is made up by the next one and the average holds; a loop that fell behind by more than a
    // frame (a stall, a paused window) starts a new grid rather than racing to catch up.
    double wait_for_next_frame();
    // Forgets the last frame, e.g. after the loop slept through a pause: the next step is 0.
    void restart();

private:
    PacerClock& clock_;
    double fps_ = 0.0;
    bool started_ = false;
    double last_start_ = 0.0; // when the previous frame started
    double next_slot_ = 0.0;  // the earliest start of the next frame
};

} // namespace app

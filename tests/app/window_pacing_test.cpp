// The window's frame pacer on a fake clock, and what pauses the window's drawing.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "app/window_activity.h"

namespace {

// Time moves only when the pacer sleeps or the test says a frame took a while; every sleep is
// recorded, and `oversleep` makes each wake up that much late.
class FakeClock : public app::PacerClock {
public:
    double now() override { return t; }
    void sleep_for(double seconds) override {
        sleeps.push_back(seconds);
        t += seconds + oversleep;
    }
    double t = 100.0;
    double oversleep = 0.0;
    std::vector<double> sleeps;
};

} // namespace

TEST(FramePacer, HoldsTheCapWhenFramesAreQuick) {
    FakeClock clock;
    app::FramePacer pacer(clock, 60.0);
    EXPECT_EQ(pacer.wait_for_next_frame(), 0.0); // the first frame starts at once
    const double start = clock.t;
    for (int i = 0; i < 120; ++i) {
        clock.t += 0.002; // the frame's own work
        EXPECT_NEAR(pacer.wait_for_next_frame(), 1.0 / 60.0, 1e-9);
    }
    EXPECT_NEAR(clock.t - start, 2.0, 1e-9); // 120 frames in two seconds, not sooner
    EXPECT_EQ(clock.sleeps.size(), 120u);
    EXPECT_NEAR(clock.sleeps.back(), 1.0 / 60.0 - 0.002, 1e-9); // it slept, it did not spin
}

TEST(FramePacer, LateWakeUpsAreMadeUpSoTheAverageHolds) {
    FakeClock clock;
    clock.oversleep = 0.003; // a coarse sleep
    app::FramePacer pacer(clock, 50.0);
    pacer.wait_for_next_frame();
    const double start = clock.t;
    for (int i = 0; i < 100; ++i)
        pacer.wait_for_next_frame();
    // Each slot is 20 ms on a fixed grid: the late wake-ups shorten the next sleep instead of
    // adding up, so 100 frames take 2 s plus at most one wake-up's lateness.
    EXPECT_NEAR(clock.t - start, 2.0, 0.0031);
}

TEST(FramePacer, SlowFramesAndStallsAreNotCaughtUpWithABurst) {
    FakeClock clock;
    app::FramePacer pacer(clock, 60.0);
    pacer.wait_for_next_frame();
    clock.t += 0.5; // a stall
    EXPECT_NEAR(pacer.wait_for_next_frame(), 0.5, 1e-9);
    EXPECT_TRUE(clock.sleeps.empty());
    // The next frame still waits its whole slot after the stall: no run of unslept frames.
    EXPECT_NEAR(pacer.wait_for_next_frame(), 1.0 / 60.0, 1e-9);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    // A frame slower than its slot is not slept after.
    clock.t += 0.03;
    EXPECT_NEAR(pacer.wait_for_next_frame(), 0.03, 1e-9);
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST(FramePacer, NoCapNeverSleepsAndARestartForgetsThePause) {
    FakeClock clock;
    app::FramePacer pacer(clock, 0.0);
    pacer.wait_for_next_frame();
    clock.t += 0.001;
    EXPECT_NEAR(pacer.wait_for_next_frame(), 0.001, 1e-9);
    EXPECT_TRUE(clock.sleeps.empty());

    pacer.set_fps(30.0);
    clock.t += 60.0; // minimised for a minute
    pacer.restart();
    EXPECT_EQ(pacer.wait_for_next_frame(), 0.0);
    EXPECT_NEAR(pacer.wait_for_next_frame(), 1.0 / 30.0, 1e-9);
}

TEST(FrameStats, AverageAndWorstOverTheLastSecond) {
    app::FrameStats stats;
    EXPECT_EQ(stats.average(10.0), 0.0);
    EXPECT_EQ(stats.worst(10.0), 0.0);
    stats.record(8.5, 0.100); // too old by t = 10
    stats.record(9.2, 0.010);
    stats.record(9.6, 0.030);
    stats.record(10.0, 0.020);
    EXPECT_EQ(stats.count(10.0), 3u);
    EXPECT_NEAR(stats.average(10.0), 0.020, 1e-12);
    EXPECT_NEAR(stats.worst(10.0), 0.030, 1e-12);
    EXPECT_EQ(stats.count(11.5), 0u);
    // More frames than the ring holds: the latest ones count.
    for (size_t i = 0; i < app::FrameStats::kCapacity + 10; ++i)
        stats.record(20.0, 0.001);
    EXPECT_EQ(stats.count(20.0), app::FrameStats::kCapacity);
    EXPECT_NEAR(stats.worst(20.0), 0.001, 1e-12);
}

TEST(WindowActivity, EachReasonForPausingEndsOnlyWithItsOwnOpposite) {
    using E = app::ActivityEvent;
    struct Step {
        E event;
        bool active, changed;
    };
    const Step steps[] = {
        {E::Minimised, false, true},
        {E::Hidden, false, false},
        {E::Restored, false, false}, // still hidden
        {E::Shown, true, true},
        // A phone's home button: drawing stops at the warning and resumes only once back.
        {E::WillEnterBackground, false, true},
        {E::DidEnterBackground, false, false},
        {E::WillEnterForeground, false, false},
        {E::DidEnterForeground, true, true},
        {E::Shown, true, false},
        {E::DidEnterBackground, false, true}, // the warning may be skipped
        {E::Minimised, false, false},
        {E::DidEnterForeground, false, false}, // still minimised
        {E::Restored, true, true},
        // Drawn over or focused: on screen, though neither "restored" nor "shown" came.
        {E::Minimised, false, true},
        {E::Hidden, false, false},
        {E::OnScreen, true, true},
        {E::OnScreen, true, false},
        // but not back from the background, which only the system ends.
        {E::WillEnterBackground, false, true},
        {E::OnScreen, false, false},
        {E::DidEnterForeground, true, true},
    };
    app::WindowActivity activity;
    EXPECT_TRUE(activity.active());
    int n = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(activity.apply(s.event), s.changed) << "step " << n;
        EXPECT_EQ(activity.active(), s.active) << "step " << n;
        ++n;
    }
}

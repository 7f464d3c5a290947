// Delayed calls by name and their cancellation.
#include <gtest/gtest.h>

#include "support/recorder.h"

using namespace engine;
using testing_support::add_recorder;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Schedules named operations on Recorder components, runs frames of a fixed 0.02 s and reads the
// shared journal to see what ran and when. Tests usually go through frames_until, which steps the
// engine and reports the frame in which a line first shows up. Cancelled calls and calls of
// destroyed components are checked by the absence of their lines, so enough frames must pass for
// them to have come due.
class Invokes : public ::testing::Test {
protected:
    Invokes() {
        e.classes().add<Recorder>("Recorder");
        e.set_delta_time(0.02f);
    }
    // Frames run until the journal holds `line`; -1 when it never does within `limit`.
    int frames_until(const std::string& line, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            e.frame();
            // The whole journal is searched, so a line that was already there before the call
            // gives 1 after a single frame.
            if (std::find(j.lines.begin(), j.lines.end(), line) != j.lines.end())
                return i;
        }
        return -1;
    }
    Journal j; // outlives the engine, whose teardown still records
    Engine e;
};

} // namespace

TEST_F(Invokes, RunsInTheFrameThatReachesItsDueTime) {
    Recorder* r = add_recorder(*e.scene().create_object("r"), "r", j);
    r->invoke("Ping", 0.2f);
    // 0.2 s at 0.02 s a frame: due by the end of the tenth frame, not a rounding frame later.
    EXPECT_EQ(frames_until("r.Ping"), 10);
}

TEST_F(Invokes, DueCallsRunInDueOrderThenSchedulingOrder) {
    Recorder* r = add_recorder(*e.scene().create_object("r"), "r", j);
    r->invoke("Pong", 0.05f);
    r->invoke("Ping", 0.01f);
    r->invoke("Pong", 0.01f);
    // One frame of 0.1 s passes all three due times, so the order is decided within that frame.
    // Ping and Pong tie at 0.01 and keep their scheduling order, and the Pong due at 0.05 comes
    // last although it was scheduled first.
    e.set_delta_time(0.1f);
    e.frame();
    // Only the last three lines count, because the hooks of the component are recorded ahead of
    // them.
    EXPECT_EQ(std::vector<std::string>(j.lines.end() - 3, j.lines.end()),
              (std::vector<std::string>{"r.Ping", "r.Pong", "r.Pong"}));
}

TEST_F(Invokes, CancelAllTouchesOnlyThatComponent) {
    Recorder* a = add_recorder(*e.scene().create_object("a"), "a", j);
    Recorder* b = add_recorder(*e.scene().create_object("b"), "b", j);
    a->invoke("Ping", 0.1f);
    a->invoke("Pong", 0.1f);
    b->invoke("Ping", 0.1f);
    EXPECT_TRUE(a->is_invoking("Ping"));
    a->cancel_invokes();
    EXPECT_FALSE(a->is_invoking("Ping"));
    // b's call has the same delay as a's, so once it has run, a's calls would have run too had
    // they not been cancelled.
    EXPECT_GT(frames_until("b.Ping"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.Ping"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.Pong"), 0);
}

TEST_F(Invokes, CancelByNameLeavesTheOthers) {
    Recorder* a = add_recorder(*e.scene().create_object("a"), "a", j);
    a->invoke("Ping", 0.1f);
    a->invoke("Pong", 0.1f);
    a->cancel_invoke("Ping");
    EXPECT_GT(frames_until("a.Pong"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a.Ping"), 0);
}

TEST_F(Invokes, CallsOfADestroyedComponentNeverRun) {
    Recorder* a = add_recorder(*e.scene().create_object("a"), "a", j);
    a->invoke("Ping", 0.1f);
    e.scene().destroy(a->object());
    // At 0.02 s a frame the call would come due around the fifth frame, so 20 frames without the
    // line are enough to show that it is gone.
    EXPECT_EQ(frames_until("a.Ping", 20), -1);
}

TEST_F(Invokes, UnknownOperationIsRefusedLoudly) {
    Recorder* a = add_recorder(*e.scene().create_object("a"), "a", j);
    // The name is checked when the call is scheduled, not a second later when it would be due.
    EXPECT_THROW(a->invoke("NoSuchOp", 1.0f), std::invalid_argument);
}

// The window loop's pacing on a fake clock: when frames start, and the wait that gets there.
#include "engine/frame_pacer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;

namespace {

constexpr double kStep = 1.0 / 60, kMaxLag = 0.25;

// The loop on a fake clock with an exact wait: frame k starts at the pacer's next start (or at once when the
// frame before ran past it) and then works for work(k) seconds. Returns the start times.
std::vector<double> play(FramePacer& pacer, double& clock, int frames,
                         const std::function<double(int)>& work) {
    std::vector<double> starts;
    for (int k = 0; k < frames; ++k) {
        clock = std::max(clock, pacer.nextStart());
        pacer.started(clock);
        starts.push_back(clock);
        clock += work(k);
    }
    return starts;
}

TEST(FramePacer, FramesOnTimeStartOnTheirDueTimesWithoutDriftForHours) {
    // A clock that has run for a day: adding a step to a running sum would drift by microseconds over an hour
    // of frames there.
    const double origin = 86400.0;
    FramePacer pacer(kStep, kMaxLag);
    pacer.restart(origin);
    double clock = origin;
    const int frames = 60 * 60 * 60;
    const auto starts = play(pacer, clock, frames, [](int k) { return k % 7 == 0 ? 0.015 : 0.002; });
    double worst = 0;
    for (int k = 0; k < frames; ++k)
        worst = std::max(worst, std::abs(starts[size_t(k)] - (origin + k * kStep)));
    EXPECT_LT(worst, 1e-9);
}

TEST(FramePacer, AfterASlowFrameTheLoopCatchesUpWithoutBunchingAndWithoutGaps) {
    struct Case {
        double slow;      // seconds of the slow frame
        int backOnGridBy; // frames after it by which the starts are on the grid again
    };
    for (Case c : {Case{0.020, 2}, Case{0.040, 4}, Case{0.100, 11}, Case{0.240, 28}}) {
        SCOPED_TRACE(c.slow);
        FramePacer pacer(kStep, kMaxLag);
        pacer.restart(10.0);
        double clock = 10.0;
        const int slowFrame = 30;
        auto work = [&](int k) { return k == slowFrame ? c.slow : 0.003; };
        const auto starts = play(pacer, clock, 120, work);
        for (size_t k = 1; k < starts.size(); ++k) {
            SCOPED_TRACE(k);
            const double gap = starts[k] - starts[k - 1];
            // Never two frames within half a step of each other (the catch-up is spread out)...
            EXPECT_GE(gap, kStep / 2 - 1e-9);
            // ...and the pacing never leaves more than a step between frames unless the frame before took
            // longer than that.
            EXPECT_LE(gap, std::max(kStep, work(int(k - 1))) + 1e-9);
        }
        // No time is lost: the frames are back on the grid they started on.
        for (size_t k = size_t(slowFrame + c.backOnGridBy); k < starts.size(); ++k)
            EXPECT_NEAR(starts[k], 10.0 + double(k) * kStep, 1e-9) << k;
        EXPECT_GT(starts[size_t(slowFrame + c.backOnGridBy - 1)],
                  10.0 + (slowFrame + c.backOnGridBy - 1) * kStep);
    }
}

TEST(FramePacer, BehindByMoreThanTheMaximumLagTheLostTimeIsDropped) {
    FramePacer pacer(kStep, kMaxLag);
    pacer.restart(0);
    double clock = 0;
    // Frame 10 stops for a second (a breakpoint, a stopped process).
    const auto starts = play(pacer, clock, 80, [](int k) { return k == 10 ? 1.0 : 0.003; });
    const double resumed = starts[10] + 1.0;
    EXPECT_DOUBLE_EQ(starts[11], resumed);
    // From there on a new grid, one step apart: no burst of frames making up for the lost second.
    for (size_t k = 12; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], resumed + double(k - 11) * kStep, 1e-9) << k;
}

TEST(FramePacer, ARestartMakesTheNextFrameDueAtOnce) {
    FramePacer pacer(kStep, kMaxLag);
    pacer.restart(5.0);
    pacer.started(5.0);
    EXPECT_DOUBLE_EQ(pacer.nextStart(), 5.0 + kStep);
    // Back from the background a moment after the last frame: neither the old grid nor the half-step gap to
    // the frame before holds the next frame back.
    pacer.restart(5.001);
    EXPECT_DOUBLE_EQ(pacer.nextStart(), 5.001);
    pacer.started(5.001);
    EXPECT_DOUBLE_EQ(pacer.nextStart(), 5.001 + kStep);
}

// A fake clock: sleeps take what they are asked plus an overshoot, a yield takes 10 microseconds.
struct FakeClock {
    double t = 0, overshoot = 0;
    double slept = 0;
    int sleeps = 0, yields = 0;
    WaitClock clock() {
        return {[this] { return t; },
                [this](uint32_t ms) {
                    ++sleeps;
                    slept += ms / 1000.0;
                    t += ms / 1000.0 + overshoot;
                },
                [this] {
                    ++yields;
                    t += 0.00001;
                },
                {}};
    }
};

TEST(FramePacer, TheWaitSleepsToWithinTheMarginThenYieldsToTheDueTime) {
    struct Case {
        double left, overshoot;
        bool sleeps, yields;
    };
    for (Case c :
         {Case{kStep, 0, true, true}, Case{kStep, 0.0015, true, true}, Case{kStep, 0.004, true, false},
          Case{0.0015, 0, false, true}, Case{0, 0, false, false}, Case{-0.003, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.left << " s left, sleeps overshoot by " << c.overshoot);
        FakeClock fake;
        fake.t = 100;
        fake.overshoot = c.overshoot;
        const double until = 100 + c.left;
        waitUntil(until, fake.clock(), 0.002);
        EXPECT_GE(fake.t, until);
        EXPECT_EQ(fake.sleeps > 0, c.sleeps);
        EXPECT_EQ(fake.yields > 0, c.yields);
        // What it asks to sleep always leaves the margin, so that a sleep on time never ends past the due
        // time.
        EXPECT_LE(fake.slept, std::max(0.0, c.left - 0.002) + 1e-12);
        if (c.overshoot < 0.002 && c.left > 0) {
            EXPECT_LT(fake.t - until, 0.00002);
        }
    }
}

TEST(FramePacer, AStopEndsTheWaitAtOnceAndIsAskedAtLeastEveryFewMilliseconds) {
    struct Case {
        int stopAtAsk; // the ask that says stop (0: none does)
    };
    for (Case c : {Case{0}, Case{1}, Case{3}}) {
        SCOPED_TRACE(c.stopAtAsk);
        FakeClock fake;
        fake.t = 100;
        WaitClock clock = fake.clock();
        int asks = 0;
        double lastAsk = fake.t, longestBetweenAsks = 0;
        clock.stop = [&] {
            longestBetweenAsks = std::max(longestBetweenAsks, fake.t - lastAsk);
            lastAsk = fake.t;
            return ++asks == c.stopAtAsk;
        };
        const double until = fake.t + kStep;
        const bool reached = waitUntil(until, clock, 0.002);
        EXPECT_EQ(reached, c.stopAtAsk == 0);
        if (c.stopAtAsk) {
            EXPECT_EQ(asks, c.stopAtAsk);
            EXPECT_NEAR(fake.t, 100 + (c.stopAtAsk - 1) * WaitClock::kMaxSleepMs / 1000.0, 1e-9);
        } else {
            EXPECT_GE(fake.t, until);
        }
        EXPECT_LE(longestBetweenAsks, WaitClock::kMaxSleepMs / 1000.0 + 1e-9);
    }
}

} // namespace

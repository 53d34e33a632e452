// FramePacer: when each frame of a loop at a fixed rate starts, on a clock given in seconds.
//
// Frame k is due at origin + k x step, computed from k each time, so that the due times never drift however
// long the loop runs. A frame that starts late (a slow frame before it, a sleep that overslept) does not move
// the frames after it: the loop catches up, but a frame never starts less than half a step after the one
// before it, so that the frames of a catch-up are not shown back to back. Behind by more than maxLag (the
// process was stopped, a very long frame), the lost time is dropped instead: the due times start again from
// the frame that starts then.
//
// waitUntil sleeps to a time with a sleep that may overshoot by a few milliseconds on a busy machine: it
// sleeps to within a margin of the time, then yields until it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace eng {

class FramePacer {
  public:
    FramePacer(double step, double maxLag) : step_(step), maxLag_(maxLag) {}

    // The next frame is due at now, and the frame before it is forgotten (the start, or back from the
    // background).
    void restart(double now) {
        origin_ = now;
        index_ = 0;
        lastStart_.reset();
    }
    // When the next frame is due.
    double due() const { return origin_ + double(index_) * step_; }
    // When the next frame may start: its due time, or half a step after the frame before it if that is later.
    double nextStart() const {
        const double due = this->due();
        if (!lastStart_) return due;
        const double earliest = *lastStart_ + step_ / 2;
        return earliest > due ? earliest : due;
    }
    // A frame starts at now: the next one is due a step after this one's due time (or, behind by more than
    // maxLag, a step after now).
    void started(double now) {
        if (now - due() > maxLag_) {
            origin_ = now;
            index_ = 0;
        }
        lastStart_ = now;
        ++index_;
    }
    double step() const { return step_; }

  private:
    double step_, maxLag_;
    double origin_ = 0;
    uint64_t index_ = 0;
    std::optional<double> lastStart_;
};

struct WaitClock {
    std::function<double()> now;              // seconds
    std::function<void(uint32_t ms)> sleepMs; // may sleep longer than asked
    std::function<void()> yield;
    // When given: asked before each sleep, which then lasts at most kMaxSleepMs; true ends the wait at once
    // (e.g. the window's close button was pressed).
    std::function<bool()> stop;
    static constexpr uint32_t kMaxSleepMs = 4;
};

// Returns at until or later: sleeps in whole milliseconds while more than margin seconds are left, then
// yields until the time has come. False: the wait was stopped before until.
bool waitUntil(double until, const WaitClock& clock, double margin = 0.002);

} // namespace eng

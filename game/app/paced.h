// --paced: a headless run at the speed of a real one. Headless frames follow each other as fast as they are
// made (the splash's second passes in some 60 ms), so the worker threads that decode the next scene's
// pictures get none of the waits a child's game gives them, and a benchmark's scene changes pay for decoding
// that a real run would have done ahead. Paced, each frame starts 1/60 s after the one before it, as in a
// window.
#pragma once

#include "engine/app.h"

#include <functional>

class PacedFrames final : public eng::FrameObserver {
  public:
    using Clock = std::function<double()>;     // seconds
    using Sleep = std::function<void(double)>; // seconds
    // The steady clock and a real sleep, for a run with these options: in a window the loop keeps its own
    // time, and nothing is added to it.
    explicit PacedFrames(const eng::RunOptions& run);
    PacedFrames(Clock now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}
    // Waits until the frame is due; a run behind by more than a quarter second starts counting afresh (the
    // lost time is not made up by frames back to back).
    void beforeFrame() override;

  private:
    Clock now_;
    Sleep sleep_;
    const eng::RunOptions* run_ = nullptr;
    double due_ = -1;
};

// Adds --paced to the program (see app/options.h).
void installPacedOption();

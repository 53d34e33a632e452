/*
 * Holds the start of headless frames to a schedule of 1/60 s steps, and adds the option that puts
 * this pacing ahead of the other observers.
 */
#include "app/paced.h"

#include "app/options.h"

#include <chrono>
#include <thread>

namespace {
constexpr double kStep = 1.0 / 60, kMaxLag = 0.25;
}

PacedFrames::PacedFrames(const eng::RunOptions& run)
    : now_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }),
      sleep_([](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }), run_(&run) {}

void PacedFrames::beforeFrame() {
    // run_ is null when the clock and sleep were handed in; pacing then applies regardless of any
    // window.
    if (run_ && !run_->headless) return;
    const double now = now_();
    // The first frame (due_ is -1) starts at once. Due at 10.0 and now 10.1: no wait, and the next
    // is due at 10.017, so a small lag is caught up. At 10.3 the count restarts there.
    if (due_ < 0 || now - due_ > kMaxLag)
        due_ = now;
    else if (now < due_)
        sleep_(due_ - now);
    due_ += kStep;
}

void installPacedOption() {
    registerOptionInstaller([](eng::CommandLine& cl, ProgramSetup& setup) {
        cl.add({"--paced",
                {},
                "headless, start each frame 1/60 s after the one before, as in a window, so that work done "
                "between frames (decoding the next scene's pictures) gets a real run's time; nothing in a "
                "window",
                [&setup](const std::vector<std::string>&) -> std::string {
                    // First, so that the others' frames start when it is due.
                    setup.observers.insert(setup.observers.begin(), std::make_shared<PacedFrames>(setup.run));
                    return "";
                }});
    });
}

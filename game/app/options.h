// Command-line options that other modules add to the program (scripted play, frame statistics, ...).
//
// A module writes an installer that adds its rows to the command line and, when its option is given, an
// observer of the frames; main.cpp calls every installer before it parses the command line. A module makes
// its installer known by calling registerOptionInstaller from its own install function, which main.cpp calls
// in its marked block (a registrar object in a static library would be dropped by the linker).
#pragma once

#include "engine/app.h"
#include "engine/command_line.h"

#include <functional>
#include <memory>
#include <vector>

// What the options may change before the program runs.
struct ProgramSetup {
    eng::RunOptions& run;
    // Observers of every frame, called in this order; the program fans out to all of them.
    std::vector<std::shared_ptr<eng::FrameObserver>> observers;
    // Launches the game again in the running process, the splash replacing the running scene (set by the
    // program once its application delegate exists; scripted play calls it between scripts).
    std::function<void()> relaunch;
};

using OptionInstaller = std::function<void(eng::CommandLine& commandLine, ProgramSetup& setup)>;

void registerOptionInstaller(OptionInstaller installer);
// Calls every registered installer, in the order they were registered.
void installExtraOptions(eng::CommandLine& commandLine, ProgramSetup& setup);

// One observer standing for several: before and after every frame each is called in turn; the program quits
// when any wants to; it keeps real time only when all do, and draws every frame when any wants that.
class FanOutObserver final : public eng::FrameObserver {
  public:
    explicit FanOutObserver(std::vector<std::shared_ptr<eng::FrameObserver>> observers)
        : observers_(std::move(observers)) {}
    void beforeFrame() override;
    void afterFrame(const eng::FrameTiming& timing) override;
    bool wantsQuit() override;
    bool realTime() override;
    bool drawsEveryFrame() override;
    // The first non-zero status of the observers.
    int exitStatus() override;

  private:
    std::vector<std::shared_ptr<eng::FrameObserver>> observers_;
};

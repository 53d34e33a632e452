// Brimlab: the program. Parses the command line (the engine's options, --lang and --banner, and the options
// other modules install), then runs the game's application delegate in a window or headless.
//
//   brimlab                 the game in a window (Escape or Backspace is the Back key)
//   brimlab --lang fr       as if the device were set to French
//   brimlab --banner 90     as if the host showed a banner and left the game 90 % of the screen
//   brimlab --headless --quit-after 6 --screenshot-every 1 DIR   six screenshots, no window, no sound card
//   brimlab --engine-demo   the engine's pieces on their own, without the game
#include "app/AppDelegate.h"
#include "app/EngineDemo.h"
#include "app/device_language.h"
#include "app/host.h"
#include "app/memory_report.h"
#include "app/narrator.h"
#include "app/options.h"
#include "app/paced.h"
#include "app/parents.h"
#include "app/replay.h"
#include "engine/app.h"
#include "engine/command_line.h"
#include "experiments/registry.h"
#include "lab/Assist.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// --banner PERCENT: plays the host that shows a banner and asks the game to keep PERCENT of the screen, again
// for every scene that starts (each new scene begins unscaled).
class BannerObserver final : public eng::FrameObserver {
  public:
    explicit BannerObserver(std::string percent) : percent_(std::move(percent)) {}
    void afterFrame(const eng::FrameTiming& timing) override {
        if (timing.sceneStarted) ScaleMyView(percent_);
    }

  private:
    std::string percent_;
};

} // namespace

#ifdef BRIMLAB_LSAN_SUPPRESSIONS
// The sanitizer build's leak check ignores what system libraries keep until exit (the window system's and the
// GL driver's); the file names those libraries and nothing of ours. LSAN_OPTIONS given by the user come after
// these and win.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" BRIMLAB_LSAN_SUPPRESSIONS;
}
// In this build libraries stay loaded until exit: the memory a driver keeps is then still reachable through
// its globals, and the leak report can name the library a leak comes from. An unloaded library leaves frames
// that no suppression can name.
extern "C" int dlclose(void*) noexcept {
    return 0;
}
#endif

namespace {

// The whole program but its exit; `window` tells whether it ran in a window.
int runProgram(int argc, char** argv, bool& window) {
    eng::RunOptions run;
    ProgramSetup setup{run, {}, {}};
    // The narration in the child's language goes first: scripted play listens to the audio engine it makes.
    setup.observers.push_back(
        std::shared_ptr<eng::FrameObserver>(&Narrator::get(), [](eng::FrameObserver*) {}));
    eng::CommandLine commandLine("brimlab", "Twelve science experiments with water, for young children.");
    commandLine.addEngineOptions(run);
    commandLine.add(
        {"--lang",
         {"CODE"},
         "play as if the device language were CODE (en, fr, zh, ... or a locale such as pt_BR.UTF-8)",
         [](const std::vector<std::string>& v) -> std::string {
             if (!isLanguageCode(v[0]))
                 return "not a language code (two or three letters, e.g. fr, or a locale such as "
                        "fr_FR.UTF-8): " +
                        eng::quotedForMessage(v[0]);
             setDeviceLanguageOverride(v[0]);
             return "";
         }});
    commandLine.add({"--banner",
                     {"PERCENT"},
                     "act as a host showing a banner: the game keeps PERCENT of the screen",
                     [&setup](const std::vector<std::string>& v) -> std::string {
                         auto percent = eng::parseUnsigned(v[0]);
                         if (!percent || *percent > 100) return "a whole number from 0 to 100 is needed";
                         setup.observers.push_back(std::make_shared<BannerObserver>(v[0]));
                         return "";
                     }});

    commandLine.add(
        {"--captions",
         {},
         "show the narration's text at the bottom edge while it plays (the key C turns it on and off)",
         [](const std::vector<std::string>&) -> std::string {
             Narrator::get().setCaptions(true);
             return "";
         }});

    bool engineDemo = false;
    commandLine.add({"--engine-demo",
                     {},
                     "show the engine's test scene instead of the game",
                     [&engineDemo](const std::vector<std::string>&) -> std::string {
                         engineDemo = true;
                         return "";
                     }});
    // --- Options of other modules: call their install functions here, one line each (for example the
    // scripted play's --replay FILE and the frame statistics' --frame-stats). Each one calls
    // registerOptionInstaller (app/options.h).
    installScriptedPlay();
    installAssistOptions();
    installParentOptions();
    installMemoryReport();
    installPacedOption();

    // --- end of the options of other modules
    installExtraOptions(commandLine, setup);

    if (auto status = commandLine.parse(argc, argv)) return *status;
    window = !run.headless;

    // The grown-ups' settings: the files, then the command line.
    ParentCorner& parents = ParentCorner::get();
    const auto dataDir = run.dataDir.empty() ? std::nullopt : std::optional(run.dataDir);
    parents.load(dataDir);
    if (!parents.settings().quitKey) run.kiosk = true;
    // A data directory cleared for a first launch takes its parents.conf with it: read again once it is.
    if (run.prepareData) {
        run.prepareData = [prepare = run.prepareData, dataDir](std::string& reason) {
            if (!prepare(reason)) return false;
            ParentCorner::get().load(dataDir);
            return true;
        };
    }

    // The popup and the experiment scenes, which the front-end opens through app/scene_factory.h.
    registerExperimentScenes();

    AppDelegate game;
    setup.relaunch = [&game] { game.relaunch(); };
    EngineDemo demo;
    eng::ApplicationDelegate& delegate = engineDemo ? static_cast<eng::ApplicationDelegate&>(demo) : game;
    std::optional<FanOutObserver> observers;
    if (!setup.observers.empty()) observers.emplace(std::move(setup.observers));
    int status = eng::runApplication(delegate, run, observers ? &*observers : nullptr);
    if (status == 0 && observers) status = observers->exitStatus();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    bool window = false;
    const int status = runProgram(argc, argv, window);
    // Everything of the program's own is done by now (the store written and synced when the window closed,
    // the observers' traces and figures written as they went away): in a window, what a normal exit would
    // still do (the OpenGL driver's exit handlers, static objects) is left to the system, which ends the
    // process at once.
    if (window) eng::exitNow(status);
    return status;
}

// The program around the game: SDL start-up, the window (or none, headless), the main loop on a fixed
// 1/60 s step, input, lifecycle events, screenshots and a clean shutdown.
//
// runApplication owns everything it makes: the Director, the window, the renderer and texture cache
// (SdlGraphics), the audio engine (installed as eng::audio()) and the settings store (installed as
// eng::settings()). The delegate builds the first scene in didFinishLaunching.
//
// The data directory is held with a DataDirectoryLock for the whole run. A second copy of the program on the
// same directory reads the settings but never writes them (its store's saveProblem() says so), so it cannot
// damage the first copy's progress.
//
// One frame: SDL events are turned into queued touches, the Back key and lifecycle calls; the observer's
// beforeFrame runs; Director::stepFrame(1/60); the tree is drawn; a screenshot is written when one is due.
// In a window the loop keeps real time (time spent stopped or in the background is not made up); headless, it
// runs as fast as the CPU allows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class ApplicationDelegate {
  public:
    // False stops the program at once (exit status 1).
    virtual bool didFinishLaunching() = 0;
    // The picture files the first scene shows: decoded on worker threads from the start, while SDL, the
    // window and the renderer are made, so that didFinishLaunching finds them decoded.
    virtual std::vector<std::string> firstScenePictures() { return {}; }
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual ~ApplicationDelegate() = default;
};

struct RunOptions {
    bool headless = false;
    bool fullscreen = false;
    // Ctrl+Q quits as the close button does; a kiosk ignores both (a signal still ends the program).
    bool kiosk = false;
    // Game seconds after which the program quits as the close button does.
    std::optional<double> quitAfter;
    // Game seconds between screenshots, written to screenshotDir as 000001.png, 000002.png, ...
    std::optional<double> screenshotEvery;
    std::filesystem::path screenshotDir;
    std::optional<uint64_t> seed;
    // Where settings.plist lives; empty: the user's data directory.
    std::filesystem::path dataDir;
    // Run once the data directory is held by this process and before the store reads it (e.g. to clear it
    // for a first launch). False, with a reason, stops the program (exit status 1). It is not run when
    // another copy of the game holds the directory: that copy's files are not this one's to change.
    std::function<bool(std::string& reason)> prepareData;
};

struct FrameTiming {
    uint64_t frame = 0;  // frames stepped so far, this one included
    double updateMs = 0; // input and Director::stepFrame, wall clock
    double drawMs = 0;   // Director::draw and the renderer until its work is done, wall clock
    // Between the update and the draw: pictures decoded ahead uploaded, and at a scene change what the scene
    // that left used let go, wall clock.
    double endFrameMs = 0;
    bool sceneStarted = false; // a new scene started in this frame
    // In a window paced at 60 Hz: the frame came on screen more than 1.5 / 60 s after the one before it (a
    // 60 Hz display showed the one before it twice).
    bool late = false;
};

// Hooks for scripted play and frame statistics.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    // Before each Director::stepFrame: may queue touches or the Back key on the Director, or call
    // requestBackground() / requestForeground().
    virtual void beforeFrame() {}
    virtual void afterFrame(const FrameTiming& /*timing*/) {}
    // True ends the program after the current frame, as the close button does.
    virtual bool wantsQuit() { return false; }
    // False lets a program with a window run as fast as it can, like a headless one. Headless runs never
    // wait for the clock.
    virtual bool realTime() { return true; }
    // Headless, a frame is drawn only when a screenshot is due, since nobody sees it; true draws every frame
    // (for frame statistics that include the cost of drawing).
    virtual bool drawsEveryFrame() { return false; }
    // The program's exit status once the run is over, when the run itself ended normally (e.g. 1 for a
    // scripted play whose expectation failed).
    virtual int exitStatus() { return 0; }
};

// Runs the program until it quits; returns its exit status (0: a normal quit).
int runApplication(ApplicationDelegate& delegate, const RunOptions& options,
                   FrameObserver* observer = nullptr);

// Ends the process with `status` without running what a normal exit runs (static objects' destructors,
// exit handlers: in a window the OpenGL driver's, which take down its threads and contexts one by one), for a
// program whose window has closed and that has nothing left to do. Nothing is lost: the settings store
// installed (if any) is written and synced first, then the standard streams are flushed. A sanitizer build
// exits normally, for its leak check.
[[noreturn]] void exitNow(int status);

// While runApplication runs (e.g. from FrameObserver::beforeFrame): go to the background or come back as if
// the window had been minimised or restored. Applied before the frame is stepped; asking for the state the
// program is already in does nothing.
void requestBackground();
void requestForeground();
// Whether the program is in the background now.
bool inBackground();

} // namespace eng

// runApplication: start-up, the main loop and shutdown.
//
// Sections: start-up and shutdown (Platform) · input (events to touches, Back, lifecycle) · the loop.
#include "engine/app.h"

#include "engine/audio.h"
#include "engine/deferred_opengl.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/settings_store.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#if defined(__linux__)
#include <csignal>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {
namespace {

constexpr double kStep = 1.0 / 60;
// Behind the clock by more than this (the process was stopped, a breakpoint, a very slow frame): the lost
// time is dropped instead of being caught up.
constexpr double kMaxLag = 0.25;

double seconds(Uint64 ticks) {
    return double(ticks) / double(SDL_GetPerformanceFrequency());
}
double nowSeconds() {
    return seconds(SDL_GetPerformanceCounter());
}

// The time the program started, as near to main as the engine gets (its static initialisation), for the
// start-up figure the log gives.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();
double msSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProgramStart)
        .count();
}
// A sanitizer build takes everything down at the end, so that its leak check at exit sees only what was
// forgotten.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// Where the time to the first frame goes, logged with it in a window: the end of each step of the start-up,
// in ms after the start.
class StartupSteps {
  public:
    void mark(const char* step) {
        if (done_) return;
        char text[64];
        std::snprintf(text, sizeof text, "%s%s %.1f", steps_.empty() ? "" : ", ", step, msSinceStart());
        steps_ += text;
    }
    // The steps so far, once (later calls give an empty text and marks are no longer kept).
    std::string take() {
        done_ = true;
        return std::exchange(steps_, {});
    }

  private:
    std::string steps_;
    bool done_ = false;
};

// The keys that move and act for the other ways to play (a second switch usually sends Return, a first one
// Space or Tab); letters go to the key listener.
std::optional<Key> gameKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    default:
        return std::nullopt;
    }
}

class App;
App* gApp = nullptr;

// What a program with a window leaves for the system to take down at its exit (see App::shutdown).
struct LeftToTheSystem {
    std::shared_ptr<SdlGraphics> graphics;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<DeferredOpenGl> deferredGl;
    SDL_Window* window;
};
LeftToTheSystem* gLeftToTheSystem = nullptr;

class App {
  public:
    App(ApplicationDelegate& delegate, const RunOptions& options, FrameObserver* observer)
        : delegate_(delegate), options_(options), observer_(observer) {
        assert(!gApp && "runApplication is already running");
        gApp = this;
    }
    ~App() {
        shutdown();
        gApp = nullptr;
    }

    int run();
    void askBackground(bool b) { pendingLifecycle_ = b ? 1 : -1; }
    bool background() const { return background_; }

  private:
    bool startUp();
    void shutdown();
    void pumpEvents();
    void handle(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void cancelTouches();
    Vec2 windowToDesign(float x, float y) const;
    int fingerSlot(SDL_FingerID id, bool create);
    void toggleFullscreen();
    void drawFrame(FrameTiming& timing, const std::function<void()>& beforePresent);
    bool screenshotDue() const;
    void requestQuit();
    void takeOpenGl();

    ApplicationDelegate& delegate_;
    const RunOptions& options_;
    FrameObserver* observer_;

    StartupSteps startup_;
    bool sdlReady_ = false, imageReady_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    // OpenGL's glFlush, when the window is drawn with OpenGL (see run).
    void (*glFlush_)() = nullptr;
    // The OpenGL renderer being made on a worker while the window is drawn in software (see takeOpenGl).
    std::unique_ptr<DeferredOpenGl> deferredGl_;
    bool showOpenGl_ = false; // the frame drawn is the first drawn with it
    double handOverMs_ = 0;   // what taking it cost that frame (the textures handed over)
    std::shared_ptr<SdlGraphics> graphics_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<SdlMixerAudio> audio_;
    std::unique_ptr<DataDirectoryLock> lock_;
    std::unique_ptr<SettingsStore> store_;
    DrawList drawList_;

    bool quit_ = false, quitPushed_ = false;
    bool shownFirstFrame_ = false;
    double lastShown_ = 0; // when the last frame was on screen (after its present)
    std::optional<std::chrono::steady_clock::time_point> quitAsked_; // when the close request came
    bool background_ = false;
    int pendingLifecycle_ = 0; // +1 go to the background, -1 come back (asked by the observer)
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    // Touch id i + 1 is the finger in slot i; slots are reused once their finger is up.
    struct Finger {
        SDL_FingerID id = 0;
        bool down = false;
        Vec2 at;
    };
    std::vector<Finger> fingers_;
    uint64_t steps_ = 0;
    const Scene* lastScene_ = nullptr;
    bool wasFading_ = false;
    uint64_t shotsTaken_ = 0;
};

// --- start-up and shutdown

bool App::startUp() {
    if (options_.headless) {
        // Override, so that a display or sound card in the environment is not touched.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // Mouse and touch events each stand for themselves; SDL's synthesised copies would double every touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A kiosk's window stays when its close button is pressed; a signal still ends the program.
    if (options_.kiosk) SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The first scene's pictures are decoded on the workers while SDL, the window and the renderer are made.
    graphics_ = std::make_shared<SdlGraphics>(nullptr);
    graphics_->preload(delegate_.firstScenePictures());
    startup_.mark("pictures asked");
    // In a window the sound device is opened on a worker once SDL's video runs (see SdlMixerAudio), so
    // SDL's audio is not started here.
    const Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (options_.headless ? SDL_INIT_AUDIO : 0);
    if (SDL_Init(subsystems) != 0) {
        // No sound card must not stop the game: try again without audio (the mixer then stays silent).
        log::warn("SDL audio unavailable (%s)", SDL_GetError());
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log::error("cannot initialise SDL: %s", SDL_GetError());
            return false;
        }
    }
    sdlReady_ = true;
    startup_.mark("SDL");
    if (!options_.headless) audio_ = std::make_unique<SdlMixerAudio>(true);
    for (const auto& root : assetSearchPath())
        log::info("assets: %s", root.string().c_str());
    imageReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady_) log::warn("SDL_image without PNG support: %s", IMG_GetError());

    director_ = std::make_unique<Director>();
    if (options_.headless) {
        renderer_ = SdlRenderer::createHeadless(int(Director::kDesignWidth), int(Director::kDesignHeight));
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Brimlab", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   int(Director::kDesignWidth), int(Director::kDesignHeight), flags);
        if (!window_) {
            log::error("cannot open a window: %s", SDL_GetError());
            return false;
        }
        startup_.mark("window");
        // Where the window would be drawn with OpenGL, it is drawn in software into its own pixels from its
        // first frame while the OpenGL renderer is made on a worker (some 100 ms, most of the time to the
        // first frame otherwise), then with OpenGL from the frame it is ready (see takeOpenGl).
        deferredGl_ = DeferredOpenGl::start(window_);
        // Without vsync: the loop keeps its own 60 Hz clock, and a present that also waits for the display's
        // refresh beats against it, showing every other frame twice when the two drift apart.
        renderer_ = deferredGl_ ? SdlRenderer::adopt(deferredGl_->software(), window_)
                                : SdlRenderer::createForWindow(window_, false);
        SDL_RendererInfo info;
        if (renderer_ && SDL_GetRendererInfo(renderer_->sdl(), &info) == 0)
            log::info("window on the %s video driver, drawn by the %s renderer%s",
                      SDL_GetCurrentVideoDriver(), info.name,
                      deferredGl_ ? " while the opengl one is made" : "");
        if (renderer_ && SDL_GetRendererInfo(renderer_->sdl(), &info) == 0 &&
            SDL_strcmp(info.name, "opengl") == 0)
            glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
        startup_.mark("renderer");
    }
    if (!renderer_) return false;
    graphics_->setRenderer(renderer_->sdl());
    if (deferredGl_) graphics_->expectRenderer();
    director_->setGraphics(graphics_);

    if (!audio_) {
        audio_ = std::make_unique<SdlMixerAudio>();
        // A mixer without a device is silent and cheap, so it stays installed: the game needs no special
        // case.
        if (!audio_->isOpen()) log::warn("no audio device: running without sound");
    }
    setAudio(audio_.get());

    const std::filesystem::path file =
        settingsFilePath(options_.dataDir.empty() ? std::nullopt : std::optional(options_.dataDir));
    lock_ = std::make_unique<DataDirectoryLock>(file.parent_path());
    if (lock_->status() == DataDirectoryLock::Status::HeldByAnother) {
        if (options_.prepareData) {
            log::error("%s: its files are left alone", lock_->reason().c_str());
            return false;
        }
        log::error("%s: this copy runs without saving", lock_->reason().c_str());
        store_ = std::make_unique<SettingsStore>(file, lock_->reason());
    } else {
        if (lock_->status() == DataDirectoryLock::Status::Held) {
            removeStaleTemporaryFiles(file);
        } else {
            log::warn("%s; running without the data directory lock", lock_->reason().c_str());
        }
        if (options_.prepareData) {
            std::string reason;
            if (!options_.prepareData(reason)) {
                log::error("%s", reason.c_str());
                return false;
            }
        }
        store_ = std::make_unique<SettingsStore>(file);
    }
    setSettings(store_.get());

    if (options_.seed) random().seed(*options_.seed);
    startup_.mark("store");
    return true;
}

void App::shutdown() {
    // The scenes go first: they may still use the audio engine and the store as they leave, and they hold
    // textures. Then the store is written, the sound stops, and the textures go before the renderer that made
    // them.
    director_.reset();
    if (store_) {
        store_->flush();
        setSettings(nullptr);
        store_.reset();
    }
    lock_.reset();
    if (audio_) {
        // In a window the program is about to end: the sound device is left to the system, which closes it
        // at once, rather than closed here (SDL waits for two buffers to drain).
        if (!options_.headless) audio_->keepDeviceOpenAtExit();
        audio_->stopAllEffects();
        audio_->stopMusic();
        setAudio(nullptr);
        audio_.reset();
    }
    if (options_.headless || kLeakChecked) {
        graphics_.reset();
        renderer_.reset();
        deferredGl_.reset();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (imageReady_) IMG_Quit();
        imageReady_ = false;
        // With a window, SDL's audio driver is left running like the sound device (its device watcher takes
        // up to 100 ms to stop); the rest of SDL is shut down.
        if (sdlReady_ && options_.headless) SDL_Quit();
        if (sdlReady_ && !options_.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    } else {
        // In a window the program is about to end, and the system takes down its window, its graphics context
        // and its threads at once. Taking them down here cost 20 to 50 ms: the texture cache waits for the
        // pictures its workers are decoding ahead, then the OpenGL context and SDL's video go one by one (and
        // SDL's audio driver would wait up to 100 ms for its device watcher).
        gLeftToTheSystem =
            new LeftToTheSystem{std::move(graphics_), std::move(renderer_), std::move(deferredGl_), window_};
        window_ = nullptr;
        imageReady_ = false;
    }
    sdlReady_ = false;
    if (quitAsked_ && !options_.headless)
        log::info("shut down %.1f ms after the close request",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *quitAsked_)
                      .count());
}

// --- input

Vec2 App::windowToDesign(float x, float y) const {
    int w = int(Director::kDesignWidth), h = int(Director::kDesignHeight);
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {};
    return {x * Director::kDesignWidth / float(w),
            Director::kDesignHeight - y * Director::kDesignHeight / float(h)};
}

int App::fingerSlot(SDL_FingerID id, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].down && fingers_[i].id == id) return int(i) + 1;
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].down) {
            fingers_[i] = {id, true, {}};
            return int(i) + 1;
        }
    fingers_.push_back({id, true, {}});
    return int(fingers_.size());
}

void App::cancelTouches() {
    if (mouseDown_) director_->queueTouch(TouchPhase::Cancelled, 0, mouseAt_);
    mouseDown_ = false;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].down) director_->queueTouch(TouchPhase::Cancelled, int(i) + 1, fingers_[i].at);
    fingers_.clear();
}

void App::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouches();
    delegate_.didEnterBackground();
}

void App::enterForeground() {
    if (!background_) return;
    background_ = false;
    delegate_.willEnterForeground();
}

void App::toggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log::warn("cannot change to %s: %s", full ? "a window" : "full screen", SDL_GetError());
}

void App::requestQuit() {
    // The same road as the close button: an SDL_QUIT event, handled by the next pump.
    if (quitPushed_) return;
    quitPushed_ = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    if (SDL_PushEvent(&e) < 0) quit_ = true;
}

void App::handle(const SDL_Event& e) {
    if (graphics_->handleEvent(e)) {
        renderer_->dropCaches();
        return;
    }
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        // Timed from when SDL queued the request, the wait for it to be handled included.
        if (!quitAsked_)
            quitAsked_ = std::chrono::steady_clock::now() -
                         std::chrono::milliseconds(SDL_GetTicks() - e.quit.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || background_) break;
        mouseDown_ = true;
        mouseAt_ = windowToDesign(float(e.button.x), float(e.button.y));
        director_->queueTouch(TouchPhase::Began, 0, mouseAt_);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        mouseAt_ = windowToDesign(float(e.motion.x), float(e.motion.y));
        director_->queueTouch(TouchPhase::Moved, 0, mouseAt_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        director_->queueTouch(TouchPhase::Ended, 0, windowToDesign(float(e.button.x), float(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || background_) break;
        const bool down = e.type == SDL_FINGERDOWN;
        int id = fingerSlot(e.tfinger.fingerId, down);
        if (id < 0) break; // a finger that went down before we listened
        // Finger positions are fractions of the window.
        Vec2 p{e.tfinger.x * Director::kDesignWidth, (1 - e.tfinger.y) * Director::kDesignHeight};
        TouchPhase phase = down                     ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        director_->queueTouch(phase, id, p);
        Finger& f = fingers_[size_t(id - 1)];
        f.at = p;
        if (e.type == SDL_FINGERUP) f.down = false;
        break;
    }
    case SDL_MOUSEWHEEL: {
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches != 0 && !background_) director_->queueScroll(notches);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode code = e.key.keysym.scancode;
        if (background_) break;
        // Held arrows repeat, so that a carried tool keeps moving; other keys count once.
        const std::optional<Key> key = gameKey(code);
        if (key) {
            const bool arrow =
                *key == Key::Left || *key == Key::Right || *key == Key::Up || *key == Key::Down;
            if (!e.key.repeat || arrow) director_->queueKey(*key, down);
            break;
        }
        if (!down || e.key.repeat) break;
        if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK || code == SDL_SCANCODE_BACKSPACE)
            director_->queueBack();
        else if (code == SDL_SCANCODE_F11)
            toggleFullscreen();
        else if (e.key.keysym.scancode == SDL_SCANCODE_Q && (e.key.keysym.mod & KMOD_CTRL)) {
            // A kiosk ignores it; it is never a letter key for the game.
            if (!options_.kiosk) requestQuit();
        } else if (e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z && !background_)
            director_->queueKey(char('a' + (e.key.keysym.sym - SDLK_a)));
        break;
    }
    case SDL_WINDOWEVENT:
        // The OpenGL renderer's child window has events of its own (SDL follows its size with them); only
        // the game's window counts here.
        if (deferredGl_ && deferredGl_->target() &&
            e.window.windowID == SDL_GetWindowID(deferredGl_->target()))
            break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (deferredGl_) deferredGl_->windowResized();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    default:
        break;
    }
}

void App::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
}

// --- the loop

// Once the OpenGL renderer made on the worker is ready, at the start of a frame: the textures are handed over
// to it (their pixels read from the software renderer's), the software renderer goes, and the frame is drawn
// with OpenGL into the child window, which comes on screen over the window at its present.
void App::takeOpenGl() {
    SDL_Renderer* gl = deferredGl_->poll();
    if (!gl && deferredGl_->failed()) {
        // Logged: the window stays drawn in software, as a window without OpenGL is.
        graphics_->setRenderer(renderer_->sdl());
        deferredGl_.reset();
    }
    if (!gl) return;
    const double t0 = nowSeconds();
    std::unique_ptr<SdlRenderer> next = SdlRenderer::adopt(gl, deferredGl_->target());
    if (!next) return;
    graphics_->setRenderer(gl);
    renderer_ = std::move(next);
    deferredGl_->follow();
    glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    showOpenGl_ = true;
    handOverMs_ = (nowSeconds() - t0) * 1000;
}

bool App::screenshotDue() const {
    if (!options_.screenshotEvery) return false;
    const double gameTime = double(steps_) * kStep;
    return uint64_t(std::floor(gameTime / *options_.screenshotEvery + 1e-6)) > shotsTaken_;
}

void App::drawFrame(FrameTiming& timing, const std::function<void()>& beforePresent) {
    // Headless frames that nobody looks at are not drawn: that is most of a scripted play's cost.
    if (options_.headless && !screenshotDue() && !(observer_ && observer_->drawsEveryFrame())) return;
    const double t0 = nowSeconds();
    if (!shownFirstFrame_) startup_.mark("first step");
    director_->draw(drawList_);
    renderer_->clear();
    renderer_->submit(drawList_);
    renderer_->flush();
    timing.drawMs = (nowSeconds() - t0) * 1000;

    if (options_.screenshotEvery) {
        // Shot k is due at k x every; counted from whole steps so that no shot is skipped or doubled.
        const double gameTime = double(steps_) * kStep;
        const auto due = uint64_t(std::floor(gameTime / *options_.screenshotEvery + 1e-6));
        if (due > shotsTaken_) {
            shotsTaken_ = due;
            char name[32];
            std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(due));
            renderer_->saveScreenshot(options_.screenshotDir / name);
        }
    }
    if (!shownFirstFrame_) startup_.mark("first draw");
    beforePresent();
    const double presenting = nowSeconds();
    if (showOpenGl_) deferredGl_->show();
    renderer_->present();
    if (showOpenGl_) {
        log::info("drawn with OpenGL from frame %llu, on screen %.1f ms after start (textures handed over in "
                  "%.1f ms, the frame drawn in %.1f ms and presented in %.1f ms; %s)",
                  static_cast<unsigned long long>(steps_), msSinceStart(), handOverMs_, timing.drawMs,
                  (nowSeconds() - presenting) * 1000, deferredGl_->steps().c_str());
        showOpenGl_ = false;
    }
    if (!shownFirstFrame_ && !options_.headless) {
        const double ms = msSinceStart();
        log::info("first frame on screen %.1f ms after start (steps done at: %s)", ms,
                  startup_.take().c_str());
    }
    shownFirstFrame_ = true;
}

int App::run() {
    if (!startUp()) return 1;
    if (!delegate_.didFinishLaunching()) {
        log::error("the game did not finish launching");
        return 1;
    }
    startup_.mark("launched");
    const uint64_t quitSteps =
        options_.quitAfter ? uint64_t(std::llround(*options_.quitAfter / kStep)) : UINT64_MAX;
    // In a window, one frame on screen every 1/60 s on a grid of due times that never drifts; a frame that
    // comes late is caught up on without showing frames back to back, and behind by more than kMaxLag (the
    // process was stopped, a long load) the lost time is dropped (FramePacer). Each frame is stepped and
    // drawn as soon as the one before is on screen, and waits for its due time to be presented: how long a
    // frame takes to step and draw then no longer moves the moment it comes on screen. With OpenGL the
    // drawing is sent to the driver before the wait (glFlush), so that a driver that draws on the processor
    // (Mesa's llvmpipe) draws while the loop waits instead of in the present. The wait sleeps to within 2 ms
    // of the due time and yields the rest, since a sleep on a busy machine can wake several milliseconds
    // late.
    FramePacer pacer(kStep, kMaxLag);
    pacer.restart(nowSeconds());
    // The wait ends early when the close button has been pressed (or Ctrl+Q, or a signal), so that quitting
    // does not wait for the next frame.
    const WaitClock clock{nowSeconds, [](uint32_t ms) { SDL_Delay(ms); }, [] { std::this_thread::yield(); },
                          [] {
                              SDL_PumpEvents();
                              return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
                          }};

    for (;;) {
        const bool paced = !options_.headless && (!observer_ || observer_->realTime());
        const double t0 = nowSeconds();
        if (deferredGl_) takeOpenGl();
        pumpEvents();
        const double inputSeconds = nowSeconds() - t0;
        if (quit_) break;
        if (steps_ >= quitSteps) {
            requestQuit();
            continue;
        }
        // Minimised: nothing to step or draw; wait for the window to come back instead of spinning. Time
        // spent here is not counted.
        if (paced && background_ && !observer_) {
            SDL_WaitEventTimeout(nullptr, 100);
            pacer.restart(nowSeconds());
            lastShown_ = 0;
            continue;
        }

        if (observer_) observer_->beforeFrame();
        if (pendingLifecycle_ > 0) enterBackground();
        if (pendingLifecycle_ < 0) enterForeground();
        pendingLifecycle_ = 0;

        const double t1 = nowSeconds();
        const uint64_t soundsBefore = audio_ ? audio_->soundUses() : 0;
        director_->stepFrame(float(kStep));
        ++steps_;
        FrameTiming timing;
        timing.frame = steps_;
        timing.updateMs = (inputSeconds + nowSeconds() - t1) * 1000;
        // The first scene starts outside a frame (runWithScene), so a change of scene counts too.
        Scene* scene = director_->runningScene();
        timing.sceneStarted = director_->sceneSwitchedLastFrame() || scene != lastScene_;
        lastScene_ = scene;
        // Pictures are let go once the scene that used them has left (at once, or at the end of a fade),
        // unless the scene expected next asks for them; that scene's pictures are decoded ahead while this
        // one runs (the instruction popup's 9 s decode the experiment).
        const bool fading = director_->isFading();
        const double t2 = nowSeconds();
        graphics_->endFrame(timing.sceneStarted && scene ? sceneKeyOf(*scene) : std::string(),
                            wasFading_ && !fading);
        // Sounds too: those the scene that left used and the new one has not taken up (never a playing one).
        if (timing.sceneStarted && audio_) audio_->releaseSoundsUnusedSince(soundsBefore);
        timing.endFrameMs = (nowSeconds() - t2) * 1000;
        wasFading_ = fading;
        drawFrame(timing, [&] {
            if (!paced) return;
            if (glFlush_) glFlush_();
            waitUntil(pacer.nextStart(), clock);
            pacer.started(nowSeconds());
        });
        // On screen more than half a frame after the one before it: a 60 Hz display showed the one before
        // twice.
        const double shown = nowSeconds();
        timing.late = paced && lastShown_ > 0 && shown - lastShown_ > 1.5 * kStep;
        lastShown_ = shown;
        if (observer_) {
            observer_->afterFrame(timing);
            if (observer_->wantsQuit()) requestQuit();
        }
    }
    return 0;
}

} // namespace

int runApplication(ApplicationDelegate& delegate, const RunOptions& options, FrameObserver* observer) {
    App app(delegate, options, observer);
    return app.run();
}

namespace {

#if defined(__linux__)
// The helper of leaveMemoryToAHelper: it lets go of every file it was given a copy of (so that it holds
// neither the window's connection nor the data directory's lock), waits for the program to end (the end of
// its pipe then reads as closed) and ends. Raw system calls only: it runs on a stack of its own in the
// program's memory, without a thread of the C library.
int memoryHelper(void* pipeEnd) {
    const auto readEnd = static_cast<unsigned>(reinterpret_cast<std::intptr_t>(pipeEnd));
    if ((readEnd > 0 && syscall(SYS_close_range, 0u, readEnd - 1, 0u) != 0) ||
        syscall(SYS_close_range, readEnd + 1, ~0u, 0u) != 0)
        return 0;
    char byte;
    while (syscall(SYS_read, readEnd, &byte, 1) > 0) {
    }
    return 0;
}

// A process's memory is given back to the system by the last one to use it, as it ends, and freeing some
// 60 MB of pages (the OpenGL driver's, the pictures') was most of the 20 to 30 ms from the close request to
// the end of the program. A helper process sharing the memory, and nothing else, ends just after the program
// and frees it then. When anything fails the program simply frees its memory itself.
void leaveMemoryToAHelper() {
    int ends[2];
    if (pipe(ends) != 0) return;
    // The helper inherits this thread's signal mask: no handler of the program may run in it, on the memory
    // the program is leaving (the program itself ends the moment after).
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    alignas(64) static char stack[16 * 1024];
    const pid_t helper = clone(memoryHelper, stack + sizeof stack, CLONE_VM | SIGCHLD,
                               reinterpret_cast<void*>(std::intptr_t(ends[0])));
    ::close(ends[0]);
    if (helper < 0) ::close(ends[1]);
}
#endif

} // namespace

void exitNow(int status) {
    settings().flush();
    std::fflush(nullptr);
    if (kLeakChecked) std::exit(status);
#if defined(__linux__)
    leaveMemoryToAHelper();
#endif
    std::_Exit(status);
}

void requestBackground() {
    assert(gApp && "requestBackground: no application runs");
    if (gApp) gApp->askBackground(true);
}

void requestForeground() {
    assert(gApp && "requestForeground: no application runs");
    if (gApp) gApp->askBackground(false);
}

bool inBackground() {
    return gApp && gApp->background();
}

} // namespace eng

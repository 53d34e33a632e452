// DeferredOpenGl: the OpenGL renderer made on a worker for a child window, the window drawn in software
// meanwhile (see deferred_opengl.h).
#include "engine/deferred_opengl.h"

#include "engine/log.h"

#include <SDL.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#if __has_include(<SDL_syswm.h>) && __has_include(<X11/Xlib.h>) && __has_include(<dlfcn.h>)
#include <SDL_syswm.h>
#include <dlfcn.h>
#define BRIMLAB_DEFERRED_OPENGL 1
#endif

namespace eng {

#if defined(BRIMLAB_DEFERRED_OPENGL) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The few Xlib calls made here, taken from the libX11 SDL has loaded (the program does not link it).
struct Xlib {
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Window (*createWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                           unsigned long, XSetWindowAttributes*) = nullptr;
    int (*mapWindow)(Display*, Window) = nullptr;
    int (*selectInput)(Display*, Window, long) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned, unsigned) = nullptr;
    int (*destroyWindow)(Display*, Window) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*flush)(Display*) = nullptr;
    Status (*setColormapWindows)(Display*, Window, Window*, int) = nullptr;

    bool load() {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) lib = dlopen("libX11.so.6", RTLD_LAZY);
        if (!lib) return false;
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        return get(getWindowAttributes, "XGetWindowAttributes") && get(createWindow, "XCreateWindow") &&
               get(mapWindow, "XMapWindow") && get(selectInput, "XSelectInput") &&
               get(resizeWindow, "XResizeWindow") && get(destroyWindow, "XDestroyWindow") &&
               get(sync, "XSync") && get(flush, "XFlush") && get(setColormapWindows, "XSetWMColormapWindows");
    }
};

Xlib& xlib() {
    static Xlib x;
    return x;
}

bool x11Of(SDL_Window* window, Display*& display, Window& id) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return display && id;
}

// The size the X server gives the window. SDL's may differ: a window made full-screen without a window
// manager keeps its size on the server while SDL takes it for the screen's (its software renderer then
// draws a screen's worth of pixels into it); the child takes the server's, the size that is on screen.
bool serverSizeOf(Display* display, Window id, int& w, int& h) {
    XWindowAttributes a;
    if (!xlib().getWindowAttributes(display, id, &a)) return false;
    w = a.width, h = a.height;
    return true;
}

int renderDriverNamed(const char* name) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, name) == 0) return i;
    }
    return -1;
}

// The render driver SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) tries first.
int firstAcceleratedDriver() {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED)) return i;
    }
    return -1;
}

// SDL's test of the hint in SDL_CreateWindowFramebuffer: the window's pixels go to the screen directly.
bool framebufferUnaccelerated() {
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return hint &&
           (*hint == '0' || SDL_strcasecmp(hint, "false") == 0 || SDL_strcasecmp(hint, "software") == 0);
}

// What a first frame of the game asks of the driver, drawn once off screen so that the driver compiles its
// code for it on the worker (llvmpipe compiles a program for each kind of draw, some 20 ms on the first
// present otherwise): pictures of odd and even sizes (it treats powers of two apart) in each blend mode, and
// untextured quads. Nothing of it is shown: the child window is not on screen yet.
void warmUp(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Vertex quad[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                {{8, 0}, {255, 255, 255, 200}, {1, 0}},
                                {{8, 8}, {255, 200, 255, 255}, {1, 1}},
                                {{0, 8}, {255, 255, 255, 255}, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_BlendMode blends[3] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD};
    const int sides[4][2] = {{3, 3}, {4, 4}, {4, 3}, {3, 4}};
    std::vector<Uint32> white(16, 0xFFFFFFFFu);
    std::vector<SDL_Texture*> made;
    for (const auto& side : sides) {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side[0], side[1]);
        if (!t) continue;
        made.push_back(t);
        SDL_UpdateTexture(t, nullptr, white.data(), side[0] * 4);
        for (SDL_BlendMode b : blends) {
            SDL_SetTextureBlendMode(t, b);
            SDL_RenderGeometry(r, t, quad, 4, indices, 6);
        }
    }
    for (SDL_BlendMode b : blends) {
        SDL_SetRenderDrawBlendMode(r, b);
        SDL_RenderGeometry(r, nullptr, quad, 4, indices, 6);
    }
    SDL_RenderFlush(r);
    if (auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"))) finish();
    for (SDL_Texture* t : made)
        SDL_DestroyTexture(t);
    SDL_RenderFlush(r);
}

// SDL quits when the last of its windows is closed; the child is a window of SDL's too, so closing the game's
// window would no longer quit. This does it instead, as SDL would (the hint says whether it does).
int quitWithTheWindow(void* windowId, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE &&
        e->window.windowID == *static_cast<const Uint32*>(windowId) &&
        SDL_GetHintBoolean(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_TRUE)) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return 0;
}

} // namespace

struct DeferredOpenGl::Worker {
    enum class Stage { Loading, Loaded, Creating, Ready, Failed };
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Loading;
    bool stop = false;
    // The worker's own hold on the driver (SDL counts its loads), let go when the worker is done with.
    bool loaded = false;
    std::string error;
    SDL_Window* child = nullptr;
    int driver = -1;
    SDL_Renderer* renderer = nullptr;
    Clock::time_point began = Clock::now();
    double loadedMs = 0, childMs = 0, createdMs = 0, readyMs = 0;
    // An SDL thread: SDL frees what it keeps for the thread (its error text, the current OpenGL context)
    // when it ends, which it does not for a thread of another making.
    SDL_Thread* thread = nullptr;
    void join() {
        if (thread) SDL_WaitThread(thread, nullptr);
        thread = nullptr;
    }

    void fail(const char* what) {
        std::lock_guard lock(mutex);
        error = std::string(what) + ": " + SDL_GetError();
        stage = Stage::Failed;
    }

    void run() {
        // SDL's OpenGL calls here touch only what the main thread leaves alone meanwhile: the driver's
        // state, and the child window and its renderer, which the main thread takes only once they are
        // done (Xlib serialises the calls of both threads on SDL's connection).
        if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("cannot load the OpenGL driver");
        {
            std::unique_lock lock(mutex);
            loaded = true;
            loadedMs = msBetween(began, Clock::now());
            stage = Stage::Loaded;
            changed.wait(lock, [this] { return stop || stage == Stage::Creating; });
            if (stop) return;
            childMs = msBetween(began, Clock::now());
        }
        SDL_Renderer* r = SDL_CreateRenderer(child, driver, SDL_RENDERER_ACCELERATED);
        if (!r) return fail("cannot make the OpenGL renderer");
        createdMs = msBetween(began, Clock::now());
        warmUp(r);
        // The context is let go here, so that the main thread can make it its own.
        SDL_GL_MakeCurrent(child, nullptr);
        std::lock_guard lock(mutex);
        renderer = r;
        readyMs = msBetween(began, Clock::now());
        stage = Stage::Ready;
    }
};

std::unique_ptr<DeferredOpenGl> DeferredOpenGl::start(SDL_Window* window) {
    const char* video = SDL_GetCurrentVideoDriver();
    if (!window || !video || SDL_strcmp(video, "x11") != 0) return nullptr;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) return nullptr;
    const int driver = renderDriverNamed("opengl");
    // Only where the OpenGL renderer is the one SDL would make for the window (an empty SDL_RENDER_DRIVER
    // names no driver: SDL then chooses as without it).
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && !*asked) asked = nullptr;
    if (driver < 0 || (asked ? SDL_strcasecmp(asked, "opengl") != 0 : firstAcceleratedDriver() != driver))
        return nullptr;
    Display* display = nullptr;
    Window id = 0;
    if (!x11Of(window, display, id) || !xlib().load()) return nullptr;
    // Where SDL takes the window for another size than it has (full screen without a window manager), the
    // software renderer would draw it cut; the OpenGL renderer, made at once, is left to draw it as before.
    int w = 0, h = 0, serverW = 0, serverH = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (!serverSizeOf(display, id, serverW, serverH) || w != serverW || h != serverH) return nullptr;
    // The software renderer draws into the window's own pixels, put on screen as they are. With the hint
    // set otherwise by the environment, SDL would make an OpenGL renderer for them (and the window again).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!framebufferUnaccelerated()) return nullptr;

    std::unique_ptr<DeferredOpenGl> d(new DeferredOpenGl);
    d->window_ = window;
    d->software_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!d->software_) {
        log::warn("no software renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    d->worker_ = std::make_unique<Worker>();
    d->worker_->driver = driver;
    d->worker_->thread = SDL_CreateThread(
        [](void* w) {
            static_cast<Worker*>(w)->run();
            return 0;
        },
        "opengl start", d->worker_.get());
    if (!d->worker_->thread) {
        log::warn("cannot start the OpenGL renderer's worker (%s)", SDL_GetError());
        SDL_DestroyRenderer(d->software_);
        return nullptr;
    }
    return d;
}

DeferredOpenGl::~DeferredOpenGl() {
    if (worker_) {
        {
            std::lock_guard lock(worker_->mutex);
            worker_->stop = true;
        }
        worker_->changed.notify_all();
        worker_->join();
        if (worker_->renderer && !taken_) SDL_DestroyRenderer(worker_->renderer);
        if (worker_->loaded) SDL_GL_UnloadLibrary();
    }
    if (child_) {
        SDL_DelEventWatch(quitWithTheWindow, &windowId_);
        SDL_DestroyWindow(child_);
    }
    Display* display = nullptr;
    Window parent = 0;
    if (childId_ && window_ && x11Of(window_, display, parent)) xlib().destroyWindow(display, childId_);
}

// On the main thread, with the driver loaded: a child window on the visual SDL chooses for an OpenGL
// window (that of a hidden window made with SDL_WINDOW_OPENGL for the purpose), the window's size, at its
// corner, not mapped, asking for no events; SDL takes it as a window of its own that OpenGL draws into.
bool DeferredOpenGl::makeChild() {
    Display* display = nullptr;
    Window parent = 0, probeId = 0;
    if (!x11Of(window_, display, parent)) return false;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    XWindowAttributes chosen;
    const bool found =
        x11Of(probe, display, probeId) && xlib().getWindowAttributes(display, probeId, &chosen);
    if (found && serverSizeOf(display, parent, childW_, childH_)) {
        XSetWindowAttributes a{};
        a.background_pixmap = 0; // None: mapping it leaves what the window shows until the child draws
        a.border_pixel = 0;
        a.backing_store = NotUseful;
        // The colormap SDL made for the visual: for a DirectColor one (Mesa's first choice under Xvfb) a ramp
        // it filled that shows the pixels as a TrueColor one would, which an empty one would show black. SDL
        // leaves it when it destroys the window.
        a.colormap = chosen.colormap;
        childId_ = xlib().createWindow(display, parent, 0, 0, unsigned(childW_), unsigned(childH_), 0,
                                       chosen.depth, InputOutput, chosen.visual,
                                       CWBackPixmap | CWBorderPixel | CWBackingStore | CWColormap, &a);
    }
    SDL_DestroyWindow(probe);
    if (!childId_) return false;
    // A child with a colormap of its own is named to the window manager, which installs the colormaps of a
    // window's children from this list.
    Window withOwnColours[2] = {childId_, parent};
    xlib().setColormapWindows(display, parent, withOwnColours, 2);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    child_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(std::uintptr_t(childId_)));
    SDL_ResetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL);
    if (!child_) return false;
    windowId_ = SDL_GetWindowID(window_);
    SDL_AddEventWatch(quitWithTheWindow, &windowId_);
    // The child window holds the driver now; the worker's own hold is let go.
    SDL_GL_UnloadLibrary();
    // SDL_CreateRenderer with a driver's index leaves the drawing unbatched; SDL batches it when it chooses
    // the driver itself, as it does for the window otherwise.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    return true;
}

SDL_Renderer* DeferredOpenGl::poll() {
    if (!worker_ || taken_) return nullptr;
    Worker& w = *worker_;
    std::unique_lock lock(w.mutex);
    switch (w.stage) {
    case Worker::Stage::Loaded:
        lock.unlock();
        if (!makeChild()) {
            lock.lock();
            w.error = std::string("cannot make a window for OpenGL: ") + SDL_GetError();
            w.stage = Worker::Stage::Failed;
            w.stop = true;
            lock.unlock();
            w.changed.notify_all();
            return nullptr;
        }
        lock.lock();
        w.child = child_;
        w.stage = Worker::Stage::Creating;
        lock.unlock();
        w.changed.notify_all();
        return nullptr;
    case Worker::Stage::Ready:
        lock.unlock();
        w.join();
        SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
        taken_ = true;
        return w.renderer;
    case Worker::Stage::Failed:
        if (!failedLogged_) {
            failedLogged_ = true;
            log::warn("%s; drawing in software", w.error.c_str());
            SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

bool DeferredOpenGl::failed() const {
    if (!worker_) return true;
    std::lock_guard lock(worker_->mutex);
    return worker_->stage == Worker::Stage::Failed;
}

void DeferredOpenGl::follow() {
    Display* display = nullptr;
    Window parent = 0;
    if (following_ || !childId_ || !x11Of(window_, display, parent)) return;
    following_ = true;
    xlib().selectInput(display, childId_, StructureNotifyMask);
    windowResized();
}

void DeferredOpenGl::show() {
    Display* display = nullptr;
    Window parent = 0;
    if (shown_ || !following_ || !x11Of(window_, display, parent)) return;
    shown_ = true;
    // Sent on SDL's connection, so that the server maps it just before the present's pixels reach it.
    xlib().mapWindow(display, childId_);
}

void DeferredOpenGl::windowResized() {
    Display* display = nullptr;
    Window parent = 0;
    int w = 0, h = 0;
    if (!following_ || !x11Of(window_, display, parent) || !serverSizeOf(display, parent, w, h) || w <= 0 ||
        h <= 0 || (w == childW_ && h == childH_))
        return;
    childW_ = w, childH_ = h;
    xlib().resizeWindow(display, childId_, unsigned(w), unsigned(h));
    // The child's new size reaches SDL with the next events pumped, before the next frame is drawn.
    xlib().sync(display, False);
}

std::string DeferredOpenGl::steps() const {
    if (!worker_) return {};
    std::lock_guard lock(worker_->mutex);
    const Worker& w = *worker_;
    char text[160];
    std::snprintf(text, sizeof text,
                  "in ms after the worker started: OpenGL driver loaded %.1f, child window %.1f, renderer "
                  "%.1f, its first drawing %.1f",
                  w.loadedMs, w.childMs, w.createdMs, w.readyMs);
    return text;
}

#else

std::unique_ptr<DeferredOpenGl> DeferredOpenGl::start(SDL_Window*) {
    return nullptr;
}
DeferredOpenGl::~DeferredOpenGl() = default;
SDL_Renderer* DeferredOpenGl::poll() {
    return nullptr;
}
bool DeferredOpenGl::failed() const {
    return true;
}
void DeferredOpenGl::follow() {}
void DeferredOpenGl::show() {}
void DeferredOpenGl::windowResized() {}
std::string DeferredOpenGl::steps() const {
    return {};
}
bool DeferredOpenGl::makeChild() {
    return false;
}
struct DeferredOpenGl::Worker {};

#endif

} // namespace eng

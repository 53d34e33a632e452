// The OpenGL renderer of a window made on a worker thread while the window is already drawn in software.
//
// With SDL 2 on X11, a window OpenGL can draw into loads the OpenGL driver before the window is made, and a
// window made without it is made again (it vanishes and comes back) when SDL makes an OpenGL renderer for
// it; loading the driver and making the renderer take some 100 ms (Mesa, LLVM among its libraries, its
// contexts, SDL's shaders). So the game's window is made as a plain one and drawn by SDL's software renderer
// into its own pixels from the first frame, while a worker loads the driver and makes the OpenGL renderer
// for a child window of the same size, not yet shown, with the visual SDL itself chooses for OpenGL. Once
// it is ready the game hands its textures over to it (SdlGraphics::setRenderer) and shows the child over
// its window at the frame it first draws into it: the window stays the one a person sees, and takes every
// input as before (the child asks for no events, so they all reach its parent).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace eng {

class DeferredOpenGl {
  public:
    // Starts the worker for `window`, a window made without SDL_WINDOW_OPENGL on SDL's x11 video driver,
    // and makes the software renderer that draws into it meanwhile (`software`). nullptr (and nothing made)
    // where this does not apply: another video driver, a render driver other than "opengl" asked for with
    // SDL_RENDER_DRIVER, the window's pixels put on screen through OpenGL by SDL_FRAMEBUFFER_ACCELERATION,
    // or no OpenGL render driver in this SDL.
    static std::unique_ptr<DeferredOpenGl> start(SDL_Window* window);
    // Waits for the worker (a renderer made and not taken is destroyed, the child window too).
    ~DeferredOpenGl();
    DeferredOpenGl(const DeferredOpenGl&) = delete;
    DeferredOpenGl& operator=(const DeferredOpenGl&) = delete;

    // The software renderer made by start(), drawing into the window until the OpenGL one is taken.
    SDL_Renderer* software() const { return software_; }
    // Once a frame on the main thread: moves the work on (the child window is made there once the driver
    // is loaded) and gives the OpenGL renderer once it is ready, once; nullptr before, and for good after a
    // failure (logged once: the software renderer then stays, as when a window has no OpenGL).
    SDL_Renderer* poll();
    bool failed() const;
    // The child window the OpenGL renderer draws into (nullptr until it is made).
    SDL_Window* target() const { return child_; }
    // Once the renderer is taken, before the events of the frame are pumped: from now on the child takes the
    // window's size, and SDL follows its size (its renderer then fits its output to it).
    void follow();
    // Before the first frame drawn into the child is presented: the child comes on screen over the window
    // at that present, showing what the window showed until then (it has no background of its own).
    void show();
    // The game's window changed size: the child takes the size the X server gives it (once follow() has
    // been called).
    void windowResized();
    // When the steps ended, in ms after the worker started: the driver loaded, the renderer made.
    std::string steps() const;

  private:
    struct Worker;
    DeferredOpenGl() = default;
    bool makeChild();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* software_ = nullptr;
    SDL_Window* child_ = nullptr;
    unsigned long childId_ = 0; // the X window
    std::uint32_t windowId_ = 0;
    int childW_ = 0, childH_ = 0;
    bool following_ = false, shown_ = false, taken_ = false, failedLogged_ = false;
    std::unique_ptr<Worker> worker_;
};

} // namespace eng

// The scene manager and main loop of one frame.
//
// One frame: queued input is dispatched; running actions step; per-frame updates run; due scheduled
// callbacks run; a fade advances; a pending scene replacement takes effect; what was added during the frame
// joins its manager; nodes removed during the frame are released. Drawing happens after that.
#pragma once

#include "engine/draw_list.h"
#include "engine/notifications.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;
class Scene;
struct LabelSpec;

// Where pictures come from: the platform's texture cache, or a stand-in for tests without graphics.
class GraphicsBackend {
  public:
    virtual ~GraphicsBackend() = default;
    // A picture by file name; a missing picture gives a visible placeholder, never null.
    virtual std::shared_ptr<Texture> texture(std::string_view name) = 0;
    // The rendered text of a label.
    virtual std::shared_ptr<Texture> text(const LabelSpec& spec) = 0;
    // The size text(spec) has; a backend that can measure text without drawing it does so.
    virtual Size textSize(const LabelSpec& spec) { return text(spec)->size(); }
    // A hint that a label with this spec is coming: a backend that can lay its text out (and, `drawn`, draw
    // it) ahead, off the caller's thread, does so; text() and textSize() then give what they would have.
    virtual void prepareText(const LabelSpec& spec, bool drawn) {
        (void)spec;
        (void)drawn;
    }
    // A hint that these picture files are coming: a backend that can decode them ahead, off the caller's
    // thread, does so; texture() then gives what it would have.
    virtual void preparePictures(const std::vector<std::string>& names) { (void)names; }
    // A picture decoded from file bytes held in memory (e.g. embedded in a particle file), cached by key.
    virtual std::shared_ptr<Texture> textureFromMemory(std::string_view key,
                                                       const std::vector<uint8_t>& bytes) {
        (void)bytes;
        return texture(key);
    }
};

class Director {
  public:
    static constexpr float kDesignWidth = 1024, kDesignHeight = 768;

    Director();
    ~Director();
    static Director& get();
    static bool exists();

    // --- screen
    Size winSize() const { return {kDesignWidth, kDesignHeight}; }
    float animationInterval() const { return interval_; }
    void setAnimationInterval(float s) { interval_ = s; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- scenes
    void runWithScene(std::shared_ptr<Scene> scene);
    // The switch happens at the end of the current frame; with a fade, the new scene enters at once and the
    // old one leaves when the fade to black and back is over. Touches are ignored during a fade.
    void replaceScene(std::shared_ptr<Scene> scene, float fadeSeconds = 0);
    // The scene that is shown, or is being faded to.
    Scene* runningScene() const;
    bool isFading() const { return fadeOut_ != nullptr; }

    // --- frames
    void stepFrame(float dt);
    void draw(DrawList& out);
    uint64_t frameCount() const { return frames_; }
    double gameTime() const { return gameTime_; }
    // True when the last frame switched to a scene (for frame statistics).
    bool sceneSwitchedLastFrame() const { return switched_; }

    // --- input (dispatched at the start of the next frame)
    // A touch that is not `filtered` passes by the input filter (it is the filter's own).
    void queueTouch(TouchPhase phase, int id, Vec2 location, bool filtered = true);
    void queueBack();
    void queueScroll(float notches);
    // Tab, Return, Space or an arrow going down or up, delivered to the layers that take the Back key.
    void queueKey(Key key, bool pressed);
    // The filter asked about every touch before dispatch (null: none). It must outlive its installation.
    void setInputFilter(InputFilter* f) { filter_ = f; }
    InputFilter* inputFilter() const { return filter_; }
    // A key that means something beyond Back (a desktop addition): its lower-case letter, delivered to the
    // key listener with the other input of the frame.
    void queueKey(char key);
    void setKeyListener(std::function<void(char)> listener) { keyListener_ = std::move(listener); }
    // Touches that are down now (began and not yet ended or cancelled).
    std::size_t touchesDown() const { return liveTouches_.size(); }

    // --- lifetime: holds a removed node until the end of the frame.
    void keepAliveUntilFrameEnd(std::shared_ptr<Node> node);

    ActionManager& actions() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    TouchDispatcher& touches() { return touches_; }
    Notifications& notifications() { return notifications_; }
    GraphicsBackend& graphics() { return *graphics_; }
    void setGraphics(std::shared_ptr<GraphicsBackend> g);

  private:
    struct QueuedInput {
        enum class Kind { Touch, Back, Scroll, Key, Letter };
        Kind kind;
        TouchPhase phase;
        int id;
        Vec2 location;
        float notches;
        bool filtered = true;
        Key key = Key::Tab;
        bool pressed = false;
        char letter = 0;
    };
    void dispatchInput();
    void switchScene();
    void finishFade();

    ActionManager actions_;
    Scheduler scheduler_;
    TouchDispatcher touches_;
    Notifications notifications_;
    std::shared_ptr<GraphicsBackend> graphics_;
    InputFilter* filter_ = nullptr;

    std::shared_ptr<Scene> running_, next_, fadeOut_;
    float nextFade_ = 0, fadeTime_ = 0, fadeElapsed_ = 0;
    bool hasNext_ = false;
    std::vector<std::shared_ptr<Node>> graveyard_;
    std::vector<QueuedInput> input_;
    std::function<void(char)> keyListener_;
    std::vector<Touch> liveTouches_;
    std::vector<Touch*> touchScratch_;
    float interval_ = 1.0f / 60;
    bool animating_ = true;
    bool switched_ = false;
    uint64_t frames_ = 0;
    double gameTime_ = 0;
};

} // namespace eng

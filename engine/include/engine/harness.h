// Runs scenes without a window on a fake clock: step frames of a fixed 1/60 s, inject touches at design
// points, press Back, go to the background and back. Game tests and scripted play stand on it.
#pragma once

#include "engine/director.h"
#include "engine/node.h"
#include "engine/query.h"

#include <functional>
#include <memory>

namespace eng {

class Sprite;

class Harness {
  public:
    struct Hooks {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };
    explicit Harness(std::shared_ptr<GraphicsBackend> graphics = nullptr);
    ~Harness();

    Director& director() { return *director_; }
    void setLifecycleHooks(Hooks h) { hooks_ = std::move(h); }
    void run(std::shared_ptr<Scene> scene);

    static constexpr float kFrame = 1.0f / 60;
    void step(int frames = 1);
    // Steps as many frames as make up `seconds` (rounded to whole frames).
    void advance(float seconds);
    // Steps until pred holds or `maxSeconds` pass; returns whether it held.
    bool advanceUntil(const std::function<bool()>& pred, float maxSeconds);

    // Touch events are queued and delivered at the start of the next frame, which these calls step.
    void down(Vec2 p, int id = 0);
    void move(Vec2 p, int id = 0);
    void up(Vec2 p, int id = 0);
    void tap(Vec2 p, int id = 0);
    // Down at `from`, one move per frame along the line for `seconds`, up at `to`.
    void drag(Vec2 from, Vec2 to, float seconds, int id = 0);
    void back();
    // A key goes down (or up) in the next frame; press() puts it down and up in one frame.
    void key(Key k, bool pressed);
    void press(Key k);
    // Turns the mouse wheel by `notches` (positive: away from the user).
    void scroll(float notches);
    void background();
    void foreground();

    Scene* scene() const { return director_->runningScene(); }
    std::vector<Sprite*> sprites(std::string_view file) const { return spritesShowing(scene(), file); }
    Sprite* sprite(std::string_view file) const;
    bool shown(std::string_view file) const { return anyDrawn(sprites(file)); }
    template <class T> T* find() const { return findType<T>(scene()); }

  private:
    std::unique_ptr<Director> director_;
    Hooks hooks_;
};

} // namespace eng

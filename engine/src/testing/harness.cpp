/*
 * Drives a Director frame by frame from test code, so time passes only when a method steps it.
 * Input methods queue their events on the director and then step a frame, so each gesture costs at
 * least one frame. Durations in seconds are rounded to whole frames of kFrame, and the waiting and
 * dragging methods are built on the same stepping.
 */
#include "engine/harness.h"

#include "engine/sprite.h"

#include <cmath>

namespace eng {

Harness::Harness(std::shared_ptr<GraphicsBackend> graphics) : director_(std::make_unique<Director>()) {
    if (graphics) director_->setGraphics(std::move(graphics));
}

Harness::~Harness() = default;

void Harness::run(std::shared_ptr<Scene> scene) {
    if (director_->runningScene())
        director_->replaceScene(std::move(scene));
    else
        director_->runWithScene(std::move(scene));
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i)
        director_->stepFrame(kFrame);
}

void Harness::advance(float seconds) {
    step(int(std::lround(seconds / kFrame)));
}

// The predicate is tested before each frame and once more after the last, so a condition that
// already holds costs no frame.
bool Harness::advanceUntil(const std::function<bool()>& pred, float maxSeconds) {
    int frames = int(std::lround(maxSeconds / kFrame));
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        step();
    }
    return pred();
}

void Harness::down(Vec2 p, int id) {
    director_->queueTouch(TouchPhase::Began, id, p);
    step();
}
void Harness::move(Vec2 p, int id) {
    director_->queueTouch(TouchPhase::Moved, id, p);
    step();
}
void Harness::up(Vec2 p, int id) {
    director_->queueTouch(TouchPhase::Ended, id, p);
    step();
}
void Harness::tap(Vec2 p, int id) {
    down(p, id);
    up(p, id);
}

void Harness::drag(Vec2 from, Vec2 to, float seconds, int id) {
    down(from, id);
    // At least one move keeps the division below defined; with 4 frames t runs 0.25, 0.5, 0.75, 1,
    // so the last move lands on `to`.
    int frames = std::max(1, int(std::lround(seconds / kFrame)));
    for (int i = 1; i <= frames; ++i) {
        float t = float(i) / float(frames);
        move(from + (to - from) * t, id);
    }
    up(to, id);
}

void Harness::back() {
    director_->queueBack();
    step();
}

void Harness::key(Key k, bool pressed) {
    director_->queueKey(k, pressed);
    step();
}

// Both events go into the queue before a single frame, unlike two calls of key(), which take two.
void Harness::press(Key k) {
    director_->queueKey(k, true);
    director_->queueKey(k, false);
    step();
}

void Harness::scroll(float notches) {
    director_->queueScroll(notches);
    step();
}

void Harness::background() {
    if (hooks_.enterBackground)
        hooks_.enterBackground();
    else
        director_->stopAnimation();
}

void Harness::foreground() {
    if (hooks_.enterForeground)
        hooks_.enterForeground();
    else
        director_->startAnimation();
}

Sprite* Harness::sprite(std::string_view file) const {
    auto all = sprites(file);
    return all.empty() ? nullptr : all.front();
}

} // namespace eng

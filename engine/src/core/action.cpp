/*
 * Runs timed changes on nodes: moves, fades, call-backs and combinations of them. An action is
 * started, stepped with the frame time until done, then stopped. step() returns -1 while the
 * action runs, otherwise the part of dt it did not use, which containers hand to the next action
 * so that no time is lost. Interval actions turn elapsed time into a fraction for update(), and
 * easings bend that fraction first. A call-back may stop a container in the middle of a step, so
 * containers check stopped_ after stepping a child.
 */
#include "engine/action.h"

#include "engine/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Frame times are added up in floats; a duration counts as reached within this margin.
constexpr float kTimeEpsilon = 1e-4f;
} // namespace

// Resets the flags, so the same action can be started again, as Repeat does with its inner one.
void Action::start(Node* target) {
    target_ = target;
    done_ = false;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

// --- IntervalAction

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// With duration 0.5 and 0.4 elapsed, a step of 0.25 ends at 0.65 and returns 0.15. A duration of 0
// finishes on the first step and does not reach the division.
float IntervalAction::step(float dt) {
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        update(1.0f);
        done_ = true;
        return std::max(0.0f, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return -1;
}

float InstantAction::step(float dt) {
    // Set before execute(), which may run game code; no member is touched after that call.
    done_ = true;
    execute();
    return dt;
}

// --- instant actions

void Show::execute() {
    target_->setVisible(true);
}
ActionPtr Show::reverse() const {
    return Hide::create();
}
void Hide::execute() {
    target_->setVisible(false);
}
ActionPtr Hide::reverse() const {
    return Show::create();
}
void Place::execute() {
    target_->setPosition(p_);
}
void RemoveSelf::execute() {
    target_->removeFromParent(cleanup_);
}
void CallFunc::execute() {
    if (fn_) fn_();
}

// --- moves, scales, rotations, jumps, fades

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
void MoveTo::update(float t) {
    // At t = 1 the goal is set exactly, free of rounding error. An easing may pass t below 0 or
    // above 1, which carries the node past its end points.
    target_->setPosition(t == 1.0f ? to_ : from_ + (to_ - from_) * t);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
void MoveBy::update(float t) {
    target_->setPosition(from_ + delta_ * t);
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    if (t == 1.0f) return target_->setScale(toX_, toY_);
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

// 750 degrees becomes 30, so a turn to 90 covers 60 degrees rather than 660 backwards. The shorter
// way round is not looked for: 350 to 10 turns back through 340.
void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    // The same angle within one turn looks the same; the node takes it so the turn starts there.
    from_ = std::fmod(target->rotation(), 360.0f);
    target->setRotation(from_);
}
void RotateTo::update(float t) {
    target_->setRotation(t == 1.0f ? to_ : from_ + (to_ - from_) * t);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->rotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void JumpBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
void JumpBy::update(float t) {
    // frac is the position within the current hop, and 4 * frac * (1 - frac) peaks at 1 halfway:
    // with 2 jumps, t = 0.25 gives frac 0.5 and the full height.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    float hop = t >= 1.0f ? 0.0f : height_ * 4 * frac * (1 - frac);
    target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + hop);
}

// The offset depends on where the node stands, so it is worked out at every start, once from_ is
// known.
void JumpTo::start(Node* target) {
    JumpBy::start(target);
    delta_ = to_ - from_;
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = float(target->opacity());
}
// t is clamped because an overshooting easing would carry the opacity past its goal; v is clamped
// to what uint8_t can hold before it is narrowed.
void FadeTo::update(float t) {
    float v = from_ + (float(to_) - from_) * std::clamp(t, 0.0f, 1.0f);
    target_->setOpacity(uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

// Fades from 0 whatever the node's opacity is, replacing the value FadeTo::start() read.
void FadeIn::start(Node* target) {
    FadeTo::start(target);
    from_ = 0;
}
ActionPtr FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

void FadeOut::start(Node* target) {
    FadeTo::start(target);
    from_ = 255;
}

// --- Sequence

Sequence::Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    for (auto& a : actions_) {
        assert(a && "Sequence: null action");
        duration_ += a->duration();
    }
}

// Only resets the position. A child is started when its turn comes, so it reads the node as the
// previous child left it.
void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
}

// Runs as many children as fit into dt. With children of 0.5 and 1.0, a first step of 0.7 ends the
// first with 0.2 left, and the second starts and receives that 0.2. An empty sequence ends at once
// and returns all of dt.
float Sequence::step(float dt) {
    while (index_ < actions_.size()) {
        Action* a = actions_[index_].get();
        if (!currentStarted_) {
            a->start(target_);
            currentStarted_ = true;
        }
        float left = a->step(dt);
        // A call-back inside may have stopped this sequence (stopAllActions on its node).
        if (stopped_) return -1;
        if (left < 0) return -1;
        a->stop();
        currentStarted_ = false;
        ++index_;
        dt = left;
    }
    done_ = true;
    return dt;
}

// Only a child that is under way needs stopping. Its flag is cleared first, so a nested stop()
// does not reach it twice.
void Sequence::stop() {
    if (!stopped_ && currentStarted_ && index_ < actions_.size()) {
        currentStarted_ = false;
        actions_[index_]->stop();
    }
    Action::stop();
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> v;
    for (auto& a : actions_)
        v.push_back(a->clone());
    return create(std::move(v));
}

ActionPtr Sequence::reverse() const {
    std::vector<ActionPtr> v;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        v.push_back((*it)->reverse());
    return create(std::move(v));
}

// --- Spawn

Spawn::Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {
    for (auto& a : actions_) {
        assert(a && "Spawn: null action");
        duration_ = std::max(duration_, a->duration());
    }
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& a : actions_)
        a->start(target);
}

float Spawn::step(float dt) {
    bool all = true;
    float left = dt;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        float l = a->step(dt);
        if (stopped_) return -1;
        if (l < 0) {
            all = false;
        } else {
            a->stop();
            left = std::min(left, l);
        }
    }
    if (!all) return -1;
    done_ = true;
    return left;
}

void Spawn::stop() {
    if (!stopped_)
        for (auto& a : actions_)
            if (!a->isStopped()) a->stop();
    Action::stop();
}

ActionPtr Spawn::clone() const {
    std::vector<ActionPtr> v;
    for (auto& a : actions_)
        v.push_back(a->clone());
    return std::make_unique<Spawn>(std::move(v));
}

ActionPtr Spawn::reverse() const {
    std::vector<ActionPtr> v;
    for (auto& a : actions_)
        v.push_back(a->reverse());
    return std::make_unique<Spawn>(std::move(v));
}

// --- Repeat, RepeatForever

void Repeat::start(Node* target) {
    Action::start(target);
    count_ = 0;
    innerStarted_ = false;
    // Zero rounds are done at once; step() then hands back its dt without starting the inner
    // action.
    if (times_ == 0) done_ = true;
}

// Each round starts the inner action anew, so a relative move goes on from where the last round
// ended. Several rounds can fit into one step.
float Repeat::step(float dt) {
    if (times_ == 0) return dt;
    for (;;) {
        if (!innerStarted_) {
            inner_->start(target_);
            innerStarted_ = true;
        }
        float left = inner_->step(dt);
        if (stopped_ || left < 0) return -1;
        inner_->stop();
        innerStarted_ = false;
        if (++count_ >= times_) {
            done_ = true;
            return left;
        }
        dt = left;
    }
}

void Repeat::stop() {
    if (!stopped_ && innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    innerStarted_ = false;
}

// Does not finish: every return is -1. Leftover time goes into the next round, so a 0.5 loop
// stepped by 0.6 is already 0.1 into its second round.
float RepeatForever::step(float dt) {
    // An inner action that takes no time runs once per frame rather than endlessly within one.
    bool timeless = inner_->duration() <= 0;
    for (;;) {
        if (!innerStarted_) {
            inner_->start(target_);
            innerStarted_ = true;
        }
        float left = inner_->step(dt);
        if (stopped_ || left < 0) return -1;
        inner_->stop();
        innerStarted_ = false;
        if (timeless) return -1;
        dt = left;
    }
}

void RepeatForever::stop() {
    if (!stopped_ && innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    Action::stop();
}

// --- easings

namespace ease {

namespace {
constexpr float kOvershoot = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;
} // namespace

// Leaves the range 0..1 by about a tenth on both sides: 0.25 gives about -0.1 and 0.75 about 1.1.
float backInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float o = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

float backOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

// Four pieces of one parabola that reach 1 where they meet and dip to 0.75, 0.9375 and 0.984375 in
// between. t = 0.5 falls in the second piece: 0.5 - 0.5455 = -0.0455, which gives about 0.766.
float bounceOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The shift by a quarter period makes the sine -1 at t = 0, so the curve starts at 0 without a
// jump. The swing halves with every 0.1 of t. period is a divisor and must not be 0.
float elasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

} // namespace ease

// The base class is built before inner_, so duration() is read before the pointer is moved from.
Ease::Ease(std::unique_ptr<IntervalAction> inner, Curve curve, float param)
    : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(curve), param_(param) {}

void Ease::start(Node* target) {
    IntervalAction::start(target);
    inner_->start(target);
}
void Ease::update(float t) {
    // Drives the inner action by fraction alone; its step() is not called, so its own clock does
    // not advance.
    inner_->update(curve_(t, param_));
}
void Ease::stop() {
    if (!stopped_) inner_->stop();
    IntervalAction::stop();
}
// The cast relies on the clone of an IntervalAction being one too.
ActionPtr Ease::clone() const {
    auto inner = inner_->clone();
    return std::make_unique<Ease>(
        std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(inner.release())), curve_, param_);
}

std::unique_ptr<Ease> Ease::backInOut(std::unique_ptr<IntervalAction> a) {
    return std::make_unique<Ease>(
        std::move(a), [](float t, float) { return ease::backInOut(t); }, 0.0f);
}
std::unique_ptr<Ease> Ease::backOut(std::unique_ptr<IntervalAction> a) {
    return std::make_unique<Ease>(
        std::move(a), [](float t, float) { return ease::backOut(t); }, 0.0f);
}
std::unique_ptr<Ease> Ease::bounceOut(std::unique_ptr<IntervalAction> a) {
    return std::make_unique<Ease>(
        std::move(a), [](float t, float) { return ease::bounceOut(t); }, 0.0f);
}
std::unique_ptr<Ease> Ease::elasticOut(std::unique_ptr<IntervalAction> a, float period) {
    return std::make_unique<Ease>(std::move(a), &ease::elasticOut, period);
}

// --- CustomAction

void CustomAction::start(Node* target) {
    IntervalAction::start(target);
    if (hooks_.onStart) hooks_.onStart(target);
}
void CustomAction::update(float t) {
    if (hooks_.onUpdate) hooks_.onUpdate(target_, t);
}
// The flag is read before it is set, so onStop runs once per start however often stop() is called.
void CustomAction::stop() {
    bool was = !stopped_;
    IntervalAction::stop();
    if (was && hooks_.onStop) hooks_.onStop(target_);
}

} // namespace eng

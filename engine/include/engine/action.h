// Timed actions run on nodes: interval actions with a duration, instant actions, composites and easings.
//
// Timing: an action started during a frame takes its first step on the next frame. Each step adds the frame's
// time; an interval action ends on the frame at which its elapsed time reaches its duration and applies its
// final value exactly. Inside a sequence the time left over when one action ends goes to the next, so instant
// actions after an interval action run in the same frame as its end.
//
// Sections: Action · IntervalAction · instant actions · moves, scales, rotations, jumps, fades, delay ·
// composites (Sequence, Spawn, Repeat, RepeatForever) · easings · CustomAction.
#pragma once

#include "engine/geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Node;

using ActionPtr = std::unique_ptr<class Action>;

class Action {
  public:
    virtual ~Action() = default;
    // Binds the action to its target and resets it; called again when a repeat restarts it.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns the time left over if the action finished in this step, else -1.
    virtual float step(float dt) = 0;
    // Ends the action: when it finished, or when it is stopped early. Runs at most once per start.
    virtual void stop();
    virtual float duration() const { return 0; }
    virtual ActionPtr clone() const = 0;
    // The action played backwards; actions without a meaningful reverse return a copy.
    virtual ActionPtr reverse() const { return clone(); }

    bool isDone() const { return done_; }
    bool isStopped() const { return stopped_; }
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

  protected:
    Node* target_ = nullptr;
    bool done_ = false;
    bool stopped_ = true;
    int tag_ = -1;
};

// An action with a duration and a progress t from 0 to 1.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node* target) override;
    float step(float dt) override;
    float duration() const override { return duration_; }
    float elapsed() const { return elapsed_; }
    // Applies progress t (0..1; easings may go beyond).
    virtual void update(float t) = 0;

  protected:
    float duration_;
    float elapsed_ = 0;
};

// Runs once, on its first step; takes no time.
class InstantAction : public Action {
  public:
    float step(float dt) override;
    virtual void execute() = 0;
};

// --- instant actions
class Show final : public InstantAction {
  public:
    static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }
    void execute() override;
    ActionPtr clone() const override { return create(); }
    ActionPtr reverse() const override;
};
class Hide final : public InstantAction {
  public:
    static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }
    void execute() override;
    ActionPtr clone() const override { return create(); }
    ActionPtr reverse() const override;
};
class Place final : public InstantAction {
  public:
    explicit Place(Vec2 p) : p_(p) {}
    static std::unique_ptr<Place> create(Vec2 p) { return std::make_unique<Place>(p); }
    void execute() override;
    ActionPtr clone() const override { return create(p_); }

  private:
    Vec2 p_;
};
class RemoveSelf final : public InstantAction {
  public:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    static std::unique_ptr<RemoveSelf> create(bool cleanup = true) {
        return std::make_unique<RemoveSelf>(cleanup);
    }
    void execute() override;
    ActionPtr clone() const override { return create(cleanup_); }

  private:
    bool cleanup_;
};
class CallFunc final : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static std::unique_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_unique<CallFunc>(std::move(fn));
    }
    void execute() override;
    ActionPtr clone() const override { return create(fn_); }

  private:
    std::function<void()> fn_;
};

// --- interval actions
class DelayTime final : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    static std::unique_ptr<DelayTime> create(float d) { return std::make_unique<DelayTime>(d); }
    void update(float) override {}
    ActionPtr clone() const override { return create(duration_); }
};

class MoveTo : public IntervalAction {
  public:
    MoveTo(float d, Vec2 to) : IntervalAction(d), to_(to) {}
    static std::unique_ptr<MoveTo> create(float d, Vec2 to) { return std::make_unique<MoveTo>(d, to); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

  protected:
    Vec2 from_, to_;
};

class MoveBy final : public IntervalAction {
  public:
    MoveBy(float d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    static std::unique_ptr<MoveBy> create(float d, Vec2 delta) { return std::make_unique<MoveBy>(d, delta); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, delta_); }
    ActionPtr reverse() const override { return create(duration_, -delta_); }

  private:
    Vec2 from_, delta_;
};

class ScaleTo final : public IntervalAction {
  public:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    static std::unique_ptr<ScaleTo> create(float d, float s) { return std::make_unique<ScaleTo>(d, s, s); }
    static std::unique_ptr<ScaleTo> create(float d, float sx, float sy) {
        return std::make_unique<ScaleTo>(d, sx, sy);
    }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, toX_, toY_); }

  private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns from the current angle, taken within one turn, to the given one the whole way: 720 from 0 is two
// turns, and a rotate-to 720 repeated for ever keeps turning, since 720 counts as 0 when it starts again.
class RotateTo final : public IntervalAction {
  public:
    RotateTo(float d, float deg) : IntervalAction(d), to_(deg) {}
    static std::unique_ptr<RotateTo> create(float d, float deg) { return std::make_unique<RotateTo>(d, deg); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

  private:
    float from_ = 0, to_;
};

class RotateBy final : public IntervalAction {
  public:
    RotateBy(float d, float deg) : IntervalAction(d), by_(deg) {}
    static std::unique_ptr<RotateBy> create(float d, float deg) { return std::make_unique<RotateBy>(d, deg); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, by_); }
    ActionPtr reverse() const override { return create(duration_, -by_); }

  private:
    float from_ = 0, by_;
};

// Hops `jumps` times of the given height while moving by delta; ends exactly at start + delta.
class JumpBy : public IntervalAction {
  public:
    JumpBy(float d, Vec2 delta, float height, int jumps)
        : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps) {}
    static std::unique_ptr<JumpBy> create(float d, Vec2 delta, float height, int jumps) {
        return std::make_unique<JumpBy>(d, delta, height, jumps);
    }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, delta_, height_, jumps_); }
    ActionPtr reverse() const override { return create(duration_, -delta_, height_, jumps_); }

  protected:
    Vec2 from_, delta_;
    float height_;
    int jumps_;
};

class JumpTo final : public JumpBy {
  public:
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    static std::unique_ptr<JumpTo> create(float d, Vec2 to, float height, int jumps) {
        return std::make_unique<JumpTo>(d, to, height, jumps);
    }
    void start(Node* target) override;
    ActionPtr clone() const override { return create(duration_, to_, height_, jumps_); }

  private:
    Vec2 to_;
};

// Fades from the current opacity to a target opacity.
class FadeTo : public IntervalAction {
  public:
    FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    static std::unique_ptr<FadeTo> create(float d, uint8_t to) { return std::make_unique<FadeTo>(d, to); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

  protected:
    float from_ = 0;
    uint8_t to_;
};
// Fade in goes from 0 to 255 and fade out from 255 to 0, whatever the opacity was.
class FadeIn final : public FadeTo {
  public:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
    static std::unique_ptr<FadeIn> create(float d) { return std::make_unique<FadeIn>(d); }
    void start(Node* target) override;
    ActionPtr clone() const override { return create(duration_); }
    ActionPtr reverse() const override;
};
class FadeOut final : public FadeTo {
  public:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
    static std::unique_ptr<FadeOut> create(float d) { return std::make_unique<FadeOut>(d); }
    void start(Node* target) override;
    ActionPtr clone() const override { return create(duration_); }
    ActionPtr reverse() const override { return FadeIn::create(duration_); }
};

// --- composites
class Sequence final : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> actions);
    template <class... A> static std::unique_ptr<Sequence> create(A&&... actions) {
        std::vector<ActionPtr> v;
        (v.push_back(std::forward<A>(actions)), ...);
        return std::make_unique<Sequence>(std::move(v));
    }
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> actions) {
        return std::make_unique<Sequence>(std::move(actions));
    }
    void start(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float duration() const override { return duration_; }
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    std::vector<ActionPtr> actions_;
    size_t index_ = 0;
    bool currentStarted_ = false;
    float duration_ = 0;
};

class Spawn final : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> actions);
    template <class... A> static std::unique_ptr<Spawn> create(A&&... actions) {
        std::vector<ActionPtr> v;
        (v.push_back(std::forward<A>(actions)), ...);
        return std::make_unique<Spawn>(std::move(v));
    }
    void start(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float duration() const override { return duration_; }
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    std::vector<ActionPtr> actions_;
    float duration_ = 0;
};

class Repeat final : public Action {
  public:
    Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times) {
        return std::make_unique<Repeat>(std::move(inner), times);
    }
    void start(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float duration() const override { return inner_->duration() * float(times_); }
    ActionPtr clone() const override { return create(inner_->clone(), times_); }
    ActionPtr reverse() const override { return create(inner_->reverse(), times_); }

  private:
    ActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool innerStarted_ = false;
};

class RepeatForever final : public Action {
  public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    static std::unique_ptr<RepeatForever> create(ActionPtr inner) {
        return std::make_unique<RepeatForever>(std::move(inner));
    }
    void start(Node* target) override;
    float step(float dt) override;
    void stop() override;
    ActionPtr clone() const override { return create(inner_->clone()); }
    ActionPtr reverse() const override { return create(inner_->reverse()); }

  private:
    ActionPtr inner_;
    bool innerStarted_ = false;
};

// --- easings: the standard curves, exact at 0 and 1
namespace ease {
float backInOut(float t);
float backOut(float t);
float bounceOut(float t);
float elasticOut(float t, float period);
} // namespace ease

class Ease final : public IntervalAction {
  public:
    using Curve = float (*)(float t, float param);
    Ease(std::unique_ptr<IntervalAction> inner, Curve curve, float param);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override;

    static std::unique_ptr<Ease> backInOut(std::unique_ptr<IntervalAction> a);
    static std::unique_ptr<Ease> backOut(std::unique_ptr<IntervalAction> a);
    static std::unique_ptr<Ease> bounceOut(std::unique_ptr<IntervalAction> a);
    static std::unique_ptr<Ease> elasticOut(std::unique_ptr<IntervalAction> a, float period = 0.3f);

  private:
    std::unique_ptr<IntervalAction> inner_;
    Curve curve_;
    float param_;
};

// An interval action made of hooks, for one-off effects.
class CustomAction final : public IntervalAction {
  public:
    struct Hooks {
        std::function<void(Node*)> onStart;
        std::function<void(Node*, float)> onUpdate;
        std::function<void(Node*)> onStop;
    };
    CustomAction(float d, Hooks hooks) : IntervalAction(d), hooks_(std::move(hooks)) {}
    static std::unique_ptr<CustomAction> create(float d, Hooks hooks) {
        return std::make_unique<CustomAction>(d, std::move(hooks));
    }
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override { return create(duration_, hooks_); }

  private:
    Hooks hooks_;
};

} // namespace eng

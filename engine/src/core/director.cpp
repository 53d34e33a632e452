/*
 * Drives the engine one frame at a time: stepFrame() delivers queued input, advances actions,
 * updates and timers, moves a fade along, switches scenes and then frees the nodes removed
 * meanwhile, while draw() turns the current scene into quads. Input and scene replacements are
 * recorded when asked for and take effect inside stepFrame(), so a replaced scene is not torn down
 * in the middle of a pass. The one Director is reached through a global pointer, which node
 * destructors test before they deregister. The notification list and the shared random generator
 * follow at the end.
 */
#include "engine/director.h"

#include "engine/label.h"
#include "engine/node.h"
#include "engine/random.h"

#include <cassert>
#include <map>

namespace eng {

namespace {

Director* gInstance = nullptr;

// Stands in when no graphics backend is installed (pure logic tests): every picture is 64 x 64 and text is
// measured roughly from its length.
class PlaceholderGraphics final : public GraphicsBackend {
  public:
    std::shared_ptr<Texture> texture(std::string_view name) override {
        auto& t = cache_[std::string(name)];
        if (!t) t = std::make_shared<Texture>(std::string(name), 64, 64);
        return t;
    }
    std::shared_ptr<Texture> text(const LabelSpec& spec) override {
        // A box side above 0 is taken as it is. Otherwise five bytes at size 20 give 0.6 * 20 * 5
        // = 60 wide and 1.2 * 20 = 24 high.
        int w = int(spec.box.width > 0 ? spec.box.width : 0.6f * spec.size * float(spec.text.size()));
        int h = int(spec.box.height > 0 ? spec.box.height : 1.2f * spec.size);
        return std::make_shared<Texture>(spec.text, w, h);
    }

  private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache_;
};

} // namespace

Director::Director() : graphics_(std::make_shared<PlaceholderGraphics>()) {
    assert(!gInstance && "only one Director at a time");
    gInstance = this;
    input_.reserve(64);
    liveTouches_.reserve(16);
}

Director::~Director() {
    // A scene still waiting here was not entered, so it is dropped without onExit().
    next_.reset();
    if (fadeOut_) {
        fadeOut_->onExit();
        fadeOut_->cleanup();
        fadeOut_.reset();
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_.reset();
    }
    while (!graveyard_.empty()) {
        // Node destructors may hand over further nodes, so each batch is moved out before it is
        // released.
        auto dead = std::move(graveyard_);
        dead.clear();
    }
    // Cleared last: the nodes released above deregister through Director::get() in their
    // destructors.
    gInstance = nullptr;
}

Director& Director::get() {
    assert(gInstance && "no Director exists");
    return *gInstance;
}

bool Director::exists() {
    return gInstance != nullptr;
}

void Director::setGraphics(std::shared_ptr<GraphicsBackend> g) {
    // Null goes back to the placeholder, so graphics_ is not left empty.
    graphics_ = g ? std::move(g) : std::make_shared<PlaceholderGraphics>();
}

// For the first scene: it is entered at once, outside any frame. Later changes go through
// replaceScene().
void Director::runWithScene(std::shared_ptr<Scene> scene) {
    assert(scene && !running_ && "runWithScene: a scene already runs");
    running_ = std::move(scene);
    running_->onEnter();
    switched_ = true;
}

// Takes effect near the end of a frame. A second call before that replaces the first scene, which
// is then not entered at all. A fade time of 0 or less gives a hard cut.
void Director::replaceScene(std::shared_ptr<Scene> scene, float fadeSeconds) {
    assert(scene && "replaceScene: null scene");
    next_ = std::move(scene);
    nextFade_ = fadeSeconds;
    hasNext_ = true;
}

Scene* Director::runningScene() const {
    return running_.get();
}

void Director::keepAliveUntilFrameEnd(std::shared_ptr<Node> node) {
    graveyard_.push_back(std::move(node));
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 location, bool filtered) {
    input_.push_back({QueuedInput::Kind::Touch, phase, id, location, 0, filtered});
}

void Director::queueKey(Key key, bool pressed) {
    // The `true` merely fills the place before the key fields; dispatchInput() handles keys before
    // it looks at the filter.
    input_.push_back({QueuedInput::Kind::Key, TouchPhase::Began, 0, {}, 0, true, key, pressed});
}

void Director::queueBack() {
    input_.push_back({QueuedInput::Kind::Back, TouchPhase::Began, 0, {}, 0});
}

void Director::queueScroll(float notches) {
    input_.push_back({QueuedInput::Kind::Scroll, TouchPhase::Moved, 0, {}, notches});
}

void Director::queueKey(char key) {
    QueuedInput in{QueuedInput::Kind::Letter, TouchPhase::Began, 0, {}, 0};
    in.letter = key;
    input_.push_back(in);
}

void Director::dispatchInput() {
    for (size_t i = 0; i < input_.size(); ++i) {
        // A copy, and a size read anew on each round: a handler may queue more input, which can
        // move the vector's storage and is then delivered in this same pass.
        QueuedInput in = input_[i];
        if (in.kind == QueuedInput::Kind::Back) {
            touches_.dispatchBack();
            continue;
        }
        if (in.kind == QueuedInput::Kind::Letter) {
            if (keyListener_) keyListener_(in.letter);
            continue;
        }
        if (in.kind == QueuedInput::Kind::Scroll) {
            touches_.dispatchScroll(in.notches);
            continue;
        }
        if (in.kind == QueuedInput::Kind::Key) {
            touches_.dispatchKey(in.key, in.pressed);
            continue;
        }
        // While touches are off (a fade) the filter is not asked either: nothing would be delivered.
        if (in.filtered && filter_ && touches_.enabled() && !filter_->admit(in.phase, in.id, in.location))
            continue;
        auto it = std::find_if(liveTouches_.begin(), liveTouches_.end(),
                               [&](const Touch& t) { return t.id == in.id; });
        if (in.phase == TouchPhase::Began) {
            // A second Began with a known id restarts that record instead of adding another.
            if (it == liveTouches_.end())
                it = liveTouches_.insert(liveTouches_.end(), Touch{in.id, {}, {}, {}});
            *it = Touch{in.id, in.location, in.location, in.location};
        } else {
            if (it == liveTouches_.end()) continue; // never began: nothing to continue
            // After Began at (10, 10) and a move to (14, 10), previous is (10, 10) and location
            // (14, 10).
            it->previous = it->location;
            it->location = in.location;
        }
        // The scratch list points into liveTouches_, so that vector must not grow or shrink while
        // the touch is being dispatched.
        touchScratch_.assign(1, &*it);
        touches_.dispatch(in.phase, touchScratch_);
        if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) {
            // Searched again by id instead of trusting an iterator from before the handlers ran.
            auto again = std::find_if(liveTouches_.begin(), liveTouches_.end(),
                                      [&](const Touch& t) { return t.id == in.id; });
            if (again != liveTouches_.end()) liveTouches_.erase(again);
        }
    }
    input_.clear();
}

// Needs a scene in fadeOut_. That scene stayed running through the fade and gets its onExit() and
// cleanup() here, after which touches come back on.
void Director::finishFade() {
    auto old = std::move(fadeOut_);
    old->onExit();
    old->cleanup();
    keepAliveUntilFrameEnd(std::move(old));
    touches_.setEnabled(true);
}

void Director::switchScene() {
    // Taken out and the flag cleared first, so a replaceScene() made in the new scene's onEnter()
    // is kept for the next frame.
    auto next = std::move(next_);
    hasNext_ = false;
    // A switch during a fade ends that fade at once, as there is room for one outgoing scene.
    if (fadeOut_) finishFade();
    if (nextFade_ > 0 && running_) {
        // The old scene is not exited yet: both scenes run until finishFade(), with touches off.
        fadeOut_ = std::move(running_);
        fadeTime_ = nextFade_;
        fadeElapsed_ = 0;
        touches_.setEnabled(false);
    } else if (running_) {
        running_->onExit();
        running_->cleanup();
        keepAliveUntilFrameEnd(std::move(running_));
    }
    running_ = std::move(next);
    running_->onEnter();
    switched_ = true;
}

void Director::stepFrame(float dt) {
    // While halted, queued input stays in its list and is delivered once frames run again.
    if (!animating_) return;
    switched_ = false;
    ++frames_;
    gameTime_ += dt;
    // What was started between frames (set-up code, tests) takes its first step in this frame; what is
    // started during the frame waits for the next one.
    actions_.commit();
    scheduler_.commit();
    dispatchInput();
    actions_.step(dt);
    scheduler_.runUpdates(dt);
    scheduler_.runTimers(dt);
    if (fadeOut_) {
        fadeElapsed_ += dt;
        // The small tolerance keeps rounding in the summed dt from adding a frame to the fade.
        if (fadeElapsed_ + 1e-4f >= fadeTime_) finishFade();
    }
    // Done after all passes, so a new fade begins counting in the next frame.
    if (hasNext_) switchScene();
    // Also drops the entries of stopped actions and timers before the nodes below are released.
    actions_.commit();
    scheduler_.commit();
    // Releasing may run destructors that release more; repeat until nothing is left.
    while (!graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
}

void Director::draw(DrawList& out) {
    out.clear();
    const Affine identity;
    float black = 0;
    if (fadeOut_) {
        // First half: the old scene darkens; second half: the new one brightens. With a fade of 1
        // s, both 0.25 s and 0.75 s give black = 0.5, an alpha of 127. half is not 0, since a fade
        // starts only with a time above 0.
        float half = fadeTime_ / 2;
        if (fadeElapsed_ < half) {
            fadeOut_->visit(out, identity);
            black = fadeElapsed_ / half;
        } else {
            running_->visit(out, identity);
            black = 1 - (fadeElapsed_ - half) / half;
        }
    } else if (running_) {
        running_->visit(out, identity);
    }
    if (black > 0) {
        Color4 c{0, 0, 0, uint8_t(std::clamp(black, 0.0f, 1.0f) * 255)};
        const Vertex q[4] = {{0, 0, c, 0, 0},
                             {kDesignWidth, 0, c, 0, 0},
                             {0, kDesignHeight, c, 0, 0},
                             {kDesignWidth, kDesignHeight, c, 0, 0}};
        out.addQuad(nullptr, Blend::Alpha, q);
    }
}

// --- notifications, random

void Notifications::addObserver(const void* owner, std::string name, std::function<void()> fn) {
    observers_.push_back({owner, std::move(name), std::move(fn)});
}

void Notifications::removeObserver(const void* owner) {
    for (auto& o : observers_)
        if (o.owner == owner) o.dead = true;
    // During a post the entries are only marked, because post() is walking the list by index.
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

void Notifications::post(std::string_view name) {
    // A counter, not a flag: an observer may post again, and the list may shrink only when the
    // outermost post ends.
    ++posting_;
    // The count is fixed up front, so observers added during this post are not called by it.
    for (size_t i = 0, n = observers_.size(); i < n; ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        auto fn = observers_[i].fn; // the observer may remove itself
        fn();
    }
    if (--posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

Random& random() {
    // Built on first use and shared by all callers.
    static Random r;
    return r;
}

} // namespace eng

#include "lab/Assist.h"

#include "app/options.h"
#include "engine/action.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "lab/ExperimentScene.h"
#include "lab/SettingButtons.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

bool gShowMe = true;
bool gTapThenTap = false;

Vec2 centre(const Rect& r) {
    return {r.midX(), r.midY()};
}

// The box grown to at least kMinTarget on each side, about its centre.
Rect atLeastMinimum(const Rect& r) {
    static_assert(Assist::kMinTarget == FocusFrame::kMinSide);
    return FocusFrame::atLeastMinimum(r);
}

constexpr int kHandTag = 0x4a4d;

} // namespace

void Assist::setShowMeEnabled(bool on) {
    gShowMe = on;
}

bool Assist::showMeEnabled() {
    return gShowMe;
}

void Assist::setTapThenTap(bool on) {
    gTapThenTap = on;
}

bool Assist::tapThenTap() {
    return gTapThenTap;
}

void installAssistOptions() {
    registerOptionInstaller([](eng::CommandLine& cl, ProgramSetup&) {
        cl.add({"--tap-then-tap",
                {},
                "a tap on a tool takes it, a second tap puts it: play without dragging",
                [](const std::vector<std::string>&) -> std::string {
                    Assist::setTapThenTap(true);
                    return "";
                }});
        cl.add({"--no-show-me",
                {},
                "never show the hand that shows a stuck child what to do next",
                [](const std::vector<std::string>&) -> std::string {
                    Assist::setShowMeEnabled(false);
                    return "";
                }});
    });
}

Assist::Assist(ExperimentScene& scene) : scene_(scene) {}

std::shared_ptr<Assist> Assist::create(ExperimentScene& scene) {
    auto a = std::make_shared<Assist>(scene);
    a->setKeypadEnabled(true);
    // The fingertip is the hand's anchor, so the tip travels from the tool to the target.
    a->hand_ = Sprite::create("ShowMe_hand.png");
    a->hand_->setAnchor({0.5f, 0.96f});
    a->hand_->setVisible(false);
    a->addChild(a->hand_, 2);
    a->frame_.attach(*a, 0);
    a->scheduleUpdate();
    return a;
}

void Assist::onEnter() {
    Layer::onEnter();
    // Keys pressed on an earlier screen: the highlight shows at once.
    keysUsed_ = keysUsed_ || KeyFocus::keysUsed();
    Director::get().setInputFilter(this);
}

void Assist::onExit() {
    if (Director::get().inputFilter() == this) Director::get().setInputFilter(nullptr);
    Layer::onExit();
}

double Assist::now() const {
    return Director::get().gameTime();
}

void Assist::touch(TouchPhase phase, int id, Vec2 p) {
    Director::get().queueTouch(phase, id, p, false);
}

// --- a rub made for the child

Vec2 Assist::rubFrom(const Rect& r) {
    return {r.minX() + 0.15f * r.size.width, r.midY()};
}

Vec2 Assist::rubTo(const Rect& r) {
    return {r.minX() + 0.85f * r.size.width, r.midY()};
}

void Assist::startRub(const Rect& r) {
    if (rub_) return;
    rub_ = Rub{r};
    touch(TouchPhase::Began, kRubTouch, rubFrom(r));
}

// One frame of the rub: the touch moves on across the spot, and lifts at its end.
void Assist::stepRub(float dt) {
    if (!rub_) return;
    rub_->t += dt;
    const float k = std::min(rub_->t / kRubSeconds, 1.f);
    const Vec2 a = rubFrom(rub_->box), b = rubTo(rub_->box);
    const Vec2 p{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
    touch(TouchPhase::Moved, kRubTouch, p);
    if (k >= 1) {
        touch(TouchPhase::Ended, kRubTouch, p);
        rub_.reset();
    }
}

// --- tap, then tap

bool Assist::admit(TouchPhase phase, int id, Vec2 p) {
    if (phase == TouchPhase::Began) {
        activity();
        // A finger takes over from the keyboard: the tool the keys carried is let go first.
        if (keyDown_) {
            touch(TouchPhase::Ended, kKeyTouch, keyAt_);
            keyDown_ = false;
        }
        if (finger_ || !gTapThenTap) return true; // a second finger, or taps are drags
        finger_ = Finger{id, p, now()};
        if (!held_) {
            const ExperimentScene::AssistView v = scene_.assistView();
            // A piece the experiment keeps in hand after the finger lifted: this touch goes on with it.
            if (scene_.carrying()) {
                if (v.target && v.drop && atLeastMinimum(*v.target).contains(p))
                    touch(TouchPhase::Moved, id, *v.drop);
                return true;
            }
            // A tap on a spot to rub rubs it once the tap ends; a finger that moves on it rubs it itself.
            if (v.rub && atLeastMinimum(*v.rub).contains(p)) {
                finger_->rubs = *v.rub;
                return true;
            }
            // A tool or a tap target smaller than 48 points answers a tap near it as one on its centre.
            auto snap = [&](const Rect& r) {
                if (r.contains(p) || !atLeastMinimum(r).contains(p)) return false;
                finger_->snapped = centre(r);
                touch(TouchPhase::Began, id, centre(r));
                return true;
            };
            for (const Rect& r : v.taps)
                if (snap(r)) return false;
            if (v.tool && snap(*v.tool)) return false;
            return true;
        }
        // The touch after a tap goes on as the held drag: at (or near) the target, the tool enters it.
        finger_->carries = held_->id;
        const ExperimentScene::AssistView v = scene_.assistView();
        const bool onTarget = v.target && v.drop && atLeastMinimum(*v.target).contains(p);
        touch(TouchPhase::Moved, held_->id, onTarget ? *v.drop : p);
        held_.reset();
        return false;
    }
    if (!finger_ || finger_->id != id) return true;
    const Finger f = *finger_;
    // A touch put on a small target's centre stays there while the finger is near.
    if (f.snapped && f.carries < 0) {
        const bool near = std::hypot(p.x - f.start.x, p.y - f.start.y) <= kTapSlop;
        const Vec2 at = near ? *f.snapped : p;
        if (phase != TouchPhase::Moved) finger_.reset();
        // A small tool taken by the tap stays in hand, as any tapped tool.
        if (phase == TouchPhase::Ended && near && now() - f.since <= kTapSeconds && scene_.carrying()) {
            held_ = Held{id, at};
            return false;
        }
        touch(phase, id, at);
        return false;
    }
    if (phase == TouchPhase::Moved) {
        if (f.carries < 0) return true;
        touch(TouchPhase::Moved, f.carries, p);
        return false;
    }
    finger_.reset();
    if (f.carries >= 0) {
        touch(phase, f.carries, p);
        return false;
    }
    // A tap that took a tool: the touch stays down, with the tool at the finger's last point.
    const bool tap =
        std::hypot(p.x - f.start.x, p.y - f.start.y) <= kTapSlop && now() - f.since <= kTapSeconds;
    if (phase == TouchPhase::Ended && tap && scene_.carrying()) {
        held_ = Held{id, p};
        touch(TouchPhase::Moved, id, p);
        return false;
    }
    if (phase == TouchPhase::Ended && tap && f.rubs) rubNext_ = f.rubs;
    return true;
}

// --- keys

const std::vector<Assist::Item>& Assist::items() const {
    std::vector<Item>& out = items_;
    out.clear();
    const ExperimentScene::AssistView v = scene_.assistView();
    // A piece left in hand by a lifted finger (an experiment that keeps it) can be put by keys too.
    if ((keyDown_ || scene_.carrying()) && v.target && v.drop)
        out.push_back({Item::Target, *v.target, *v.drop});
    // The tool in hand can be let go where it is, as a finger lifts.
    if (keyDown_) out.push_back({Item::LetGo, {keyAt_.x - 40, keyAt_.y - 40, 80, 80}, keyAt_});
    if (!keyDown_ && v.tool) out.push_back({Item::Tool, *v.tool, centre(*v.tool)});
    if (!keyDown_ && v.rub) out.push_back({Item::Rub, *v.rub, centre(*v.rub)});
    for (const Rect& r : v.taps)
        out.push_back({Item::Tap, r, centre(r)});
    if (SettingButtons* s = scene_.settingsOverlay())
        for (Menu* m : {s->gearMenu(), s->menuMenu(), s->soundMenu()}) {
            if (!m) continue;
            // Only a button a finger could press now: not while the column opens (its touches are still off).
            for (const auto& child : m->children())
                if (auto item = usableItem(m, dynamic_cast<const MenuItem*>(child.get())))
                    out.push_back({Item::Tap, item->box, centre(item->box)});
        }
    return out;
}

void Assist::next(int by) {
    const int n = int(items().size());
    if (n == 0) return;
    selected_ = ((selected_ + by) % n + n) % n;
}

void Assist::act() {
    const std::vector<Item>& list = items();
    if (list.empty()) return;
    const Item item = list[size_t(std::clamp(selected_, 0, int(list.size()) - 1))];

    switch (item.kind) {
    case Item::Tool:
        touch(TouchPhase::Began, kKeyTouch, item.point);
        keyDown_ = true;
        keyAt_ = item.point;
        // The target comes first while a tool is in hand.
        selected_ = 0;
        break;
    case Item::Target:
        if (!keyDown_) touch(TouchPhase::Began, kKeyTouch, item.point);
        touch(TouchPhase::Moved, kKeyTouch, item.point);
        touch(TouchPhase::Ended, kKeyTouch, item.point);
        keyDown_ = false;
        selected_ = 0;
        break;
    case Item::LetGo:
        touch(TouchPhase::Ended, kKeyTouch, keyAt_);
        keyDown_ = false;
        selected_ = 0;
        break;
    case Item::Tap:
        // Whatever the keys carried goes home first, as a released drag does.
        if (keyDown_) touch(TouchPhase::Ended, kKeyTouch, keyAt_);
        keyDown_ = false;
        touch(TouchPhase::Began, kKeyTouch, item.point);
        touch(TouchPhase::Ended, kKeyTouch, item.point);
        break;
    case Item::Rub:
        startRub(item.box);
        break;
    }
}

void Assist::onKey(Key key, bool pressed) {
    if (pressed) activity();
    // The first press of a key that moves the highlight only shows it, on the live tool.
    const bool first = !keysUsed_;
    keysUsed_ = true;
    KeyFocus::noteKeys();
    if (first && pressed && key != Key::Return) {
        selected_ = 0;
        return;
    }
    switch (key) {
    case Key::Tab:
        if (pressed) next(1);
        break;
    case Key::Return:
        if (pressed) act();
        break;
    case Key::Space:
        // One switch: a press moves the highlight, a press held acts (update() acts when it is long enough).
        if (pressed) {
            spaceSince_ = now();
            spaceActed_ = false;
        } else {
            // A tapped tool that the experiment took back meanwhile: its touch ends, so the next tap is a new
            // one.
            if (held_ && !scene_.carrying()) {
                touch(TouchPhase::Ended, held_->id, held_->at);
                held_.reset();
            }
            if (spaceSince_ && !spaceActed_) next(1);
            spaceSince_.reset();
        }
        break;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
        if (!pressed) break;
        const bool back = key == Key::Left || key == Key::Down;
        if (!keyDown_) {
            next(back ? -1 : 1);
            break;
        }
        const Vec2 step = key == Key::Left    ? Vec2{-kArrowStep, 0}
                          : key == Key::Right ? Vec2{kArrowStep, 0}
                          : key == Key::Up    ? Vec2{0, kArrowStep}
                                              : Vec2{0, -kArrowStep};
        keyAt_ = {std::clamp(keyAt_.x + step.x, 0.f, Director::kDesignWidth),
                  std::clamp(keyAt_.y + step.y, 0.f, Director::kDesignHeight)};
        touch(TouchPhase::Moved, kKeyTouch, keyAt_);
        break;
    }
    }
}

// --- show me and the highlight

void Assist::activity() {
    idle_ = 0;
    nextShowMe_ = kFirstShowMe;
    if (hand_->visible()) {
        hand_->stopActionByTag(kHandTag);
        hand_->setVisible(false);
    }
}

bool Assist::showingMe() const {
    return hand_->visible() && hand_->numberOfRunningActions() > 0;
}

void Assist::showMe() {
    const ExperimentScene::AssistView v = scene_.assistView();
    const Vec2 to = v.target ? centre(*v.target) : Vec2{};
    ActionPtr move;
    Vec2 from;
    // Two presses of the fingertip on the spot.
    auto presses = [] {
        return Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.25f, 0.8f),
                                ScaleTo::create(0.25f, 1), ScaleTo::create(0.25f, 0.8f),
                                ScaleTo::create(0.25f, 1), DelayTime::create(0.3f));
    };
    if (v.tool && v.target) {
        from = centre(*v.tool);
        move = Sequence::create(DelayTime::create(0.3f), MoveTo::create(1.6f, to), DelayTime::create(0.5f));
    } else if (scene_.carrying() && v.target) {
        // A piece the experiment keeps in hand with no finger down: a tap on its target puts it.
        from = to;
        move = presses();
    } else if (v.rub) {
        // Across the spot and back.
        from = rubFrom(*v.rub);
        move = Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.8f, rubTo(*v.rub)),
                                MoveTo::create(0.8f, from), DelayTime::create(0.3f));
    } else if (!v.taps.empty()) {
        from = centre(v.taps.front());
        move = presses();
    } else {
        return;
    }
    hand_->stopActionByTag(kHandTag);
    hand_->setScale(1);
    hand_->setPosition(from);
    hand_->setOpacity(0);
    hand_->setVisible(true);
    hand_
        ->runAction(Sequence::create(FadeTo::create(0.3f, 170), std::move(move), FadeTo::create(0.4f, 0),
                                     Hide::create()))
        ->setTag(kHandTag);
}

void Assist::placeHighlight() {
    frame_.place(keysUsed_ ? highlighted() : std::nullopt);
}

std::optional<Rect> Assist::highlighted() const {
    if (!keysUsed_) return std::nullopt;
    const std::vector<Item>& list = items();
    if (list.empty()) return std::nullopt;
    return list[size_t(std::clamp(selected_, 0, int(list.size()) - 1))].box;
}

void Assist::update(float dt) {
    // A tool the keys carried that is no longer in hand (an arrow moved it into its target): its touch ends,
    // as a drag's finger lifts.
    if (keyDown_ && !scene_.carrying()) {
        touch(TouchPhase::Ended, kKeyTouch, keyAt_);
        keyDown_ = false;
        selected_ = 0;
    }
    stepRub(dt);
    if (rubNext_) {
        startRub(*rubNext_);
        rubNext_.reset();
    }
    if (spaceSince_ && !spaceActed_ && now() - *spaceSince_ >= kSpaceHold) {
        spaceActed_ = true;
        act();
    }
    // A tool that becomes live, or moves (the next step's), takes the highlight.
    const ExperimentScene::AssistView v = scene_.assistView();
    const std::optional<Vec2> tool = v.tool ? std::optional(centre(*v.tool)) : std::nullopt;
    if (tool && (!liveTool_ || std::hypot(tool->x - liveTool_->x, tool->y - liveTool_->y) > 1)) selected_ = 0;
    liveTool_ = tool;
    placeHighlight();

    // A piece the experiment keeps in hand while no finger is down waits to be put, as a tool to be taken.
    const bool free = !held_ && !keyDown_ && !rub_ &&
                      (!scene_.carrying() || (Director::get().touchesDown() == 0 && v.target));
    const bool waits =
        free && ((v.tool && v.target) || (scene_.carrying() && v.target) || v.rub || !v.taps.empty());
    if (!gShowMe || !waits) {
        idle_ = 0;
        nextShowMe_ = kFirstShowMe;
        return;
    }
    idle_ += dt;
    if (idle_ + 1e-4f >= nextShowMe_) {
        nextShowMe_ += kShowMeAgain;
        showMe();
    }
}

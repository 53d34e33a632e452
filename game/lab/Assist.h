// The other ways to play an experiment, for children who cannot drag:
// - tap, then tap (with --tap-then-tap; a plain tap otherwise stays a released drag): a tap on the live tool
// takes it as a touch-down does and keeps it at the finger's last
//   point; the next touch goes on as the same drag, so a tap on the target (or near it: at least 48 points
//   square) moves the tool into it, and a tap anywhere else lets it go as a released drag does;
// - a keyboard or switches: Tab or Space moves a highlight through what can be used now (the live tool, the
//   target of the tool in hand, what a tap uses, the settings buttons); Return, or Space held, acts on it;
//   the arrows move a tool in hand in steps. Nothing shows until a key is pressed;
// - a spot to rub (AssistView::rub) is rubbed for the child: a tap on it (with --tap-then-tap) or Return on
//   it moves a touch across it in kRubSeconds;
// - show me: after 10 s of nothing while a step waits, a translucent hand glides from the live tool to its
//   target (or glides across a spot to rub, or taps what a tap uses, or the target of a piece the experiment
//   keeps in hand with no finger down), and again every 15 s until the child touches the screen or a key.
// Each is made of the touches the experiment already understands (a touch down on the tool, moves, an end),
// delivered through the director's input filter, so the experiment sees the steps, sounds and timings of a
// drag. The show me hand takes no touches and changes no step. The scene's base says where things are
// (ExperimentScene::assistView).
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "lab/KeyFocus.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class ExperimentScene;

// Adds --tap-then-tap and --no-show-me to the program (see app/options.h).
void installAssistOptions();

class Assist : public eng::Layer, public eng::InputFilter {
  public:
    // Above the lab stage and the conclusion popup on it.
    static constexpr int kZ = 100000;
    static constexpr float kFirstShowMe = 10, kShowMeAgain = 15;
    // The smallest target of a tap, in points, on each side.
    static constexpr float kMinTarget = 48;
    // A touch that ends this close to where it began, this soon, is a tap.
    static constexpr float kTapSlop = 12, kTapSeconds = 0.6f;
    // Space held this long acts instead of moving the highlight.
    static constexpr float kSpaceHold = 0.6f;
    // One arrow press moves a tool in hand this far.
    static constexpr float kArrowStep = 30;
    // The touch id of the keyboard's touches (touch screens count from 1, the mouse is 0).
    static constexpr int kKeyTouch = 97;
    // A rub made for the child: its touch id, and how long it takes to cross the spot.
    static constexpr int kRubTouch = 98;
    static constexpr float kRubSeconds = 0.6f;

    // Show me can be turned off (--no-show-me); on by default.
    static void setShowMeEnabled(bool on);
    static bool showMeEnabled();
    // Tap, then tap is an option (--tap-then-tap): by default a tap on a tool is a drag released at once.
    static void setTapThenTap(bool on);
    static bool tapThenTap();

    explicit Assist(ExperimentScene& scene);
    static std::shared_ptr<Assist> create(ExperimentScene& scene);

    bool admit(eng::TouchPhase phase, int id, eng::Vec2 location) override;
    void onKey(eng::Key key, bool pressed) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // --- for tests and scripted play
    // A tapped tool waits for the next touch.
    bool holding() const { return held_.has_value(); }
    // The keyboard carries a tool.
    bool keyCarrying() const { return keyDown_; }
    // The highlighted box (window points), when the highlight shows.
    std::optional<eng::Rect> highlighted() const;
    eng::Sprite* hand() const { return hand_.get(); }
    // Show me is playing.
    bool showingMe() const;
    // A rub made for the child is under way.
    bool rubbing() const { return rub_.has_value(); }

  private:
    struct Item {
        enum Kind { Tool, Target, LetGo, Tap, Rub } kind;
        eng::Rect box;
        eng::Vec2 point; // where a touch acts on it
    };
    // What the keys can use now, in the buffer kept for it (refilled at each call).
    const std::vector<Item>& items() const;
    void next(int by);
    void act();
    void activity();
    void showMe();
    void placeHighlight();
    void touch(eng::TouchPhase phase, int id, eng::Vec2 p);
    // The rub starts at rubFrom and ends at rubTo: through the middle of the box, inside its edges.
    static eng::Vec2 rubFrom(const eng::Rect& r);
    static eng::Vec2 rubTo(const eng::Rect& r);
    void startRub(const eng::Rect& r);
    void stepRub(float dt);
    double now() const;

    ExperimentScene& scene_;
    // The tool tapped up, still in hand: the touch that took it and its last point.
    struct Held {
        int id;
        eng::Vec2 at;
    };
    std::optional<Held> held_;
    mutable std::vector<Item> items_;
    // The finger that is down: where and when it began, and the held touch it goes on (-1: its own).
    struct Finger {
        int id;
        eng::Vec2 start;
        double since;
        int carries = -1;
        // Where a touch near a small target was put instead.
        std::optional<eng::Vec2> snapped = std::nullopt;
        // The spot to rub it began on.
        std::optional<eng::Rect> rubs = std::nullopt;
    };
    std::optional<Finger> finger_;
    // A rub under way, and how far it has gone; a rub asked for by a tap, started next frame (after the
    // tap's own end).
    struct Rub {
        eng::Rect box;
        float t = 0;
    };
    std::optional<Rub> rub_;
    std::optional<eng::Rect> rubNext_;

    bool keysUsed_ = false;
    int selected_ = 0;
    // Where the live tool was last frame.
    std::optional<eng::Vec2> liveTool_;
    bool keyDown_ = false;
    eng::Vec2 keyAt_;
    std::optional<double> spaceSince_;
    bool spaceActed_ = false;

    float idle_ = 0;
    float nextShowMe_ = kFirstShowMe;
    std::shared_ptr<eng::Sprite> hand_;
    // The highlight, drawn as the other screens' keyboard highlight is.
    FocusFrame frame_;
};

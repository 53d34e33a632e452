// What every experiment scene stands on: the lab stage, the touch point, narration, sound effects, particle
// bursts and the hand-over to the conclusion popup. Three bases are built on it:
// - TrayExperiment (lab/TrayExperiment.h): experiments 1, 2, 3, 4, 9, 10, 11, 12, a tray of touch-down tool
//   buttons that slides one slot per step;
// - SpriteToolExperiment (lab/SpriteToolExperiment.h): experiments 5 and 6, a panel of tool sprites and a
//   step counter, drops onto the square around the hint pointer;
// - StageExperiment (lab/StageExperiment.h): experiment 7 (with its close-up) and 8, a table of stages, each
//   a touch phase, a hit test and what it does.
//
// How to write a tray experiment
// ------------------------------
// 1. Derive `PhaseN_<words>` from TrayExperiment, with the usual statics:
//        static std::shared_ptr<PhaseN_x> create() { return make<PhaseN_x>(); }
//        static std::shared_ptr<eng::Scene> scene() { return sceneOf<PhaseN_x>(); }
//    and register it in experiments/registry.cpp with registerExperimentScene(N, ...).
// 2. Declare each tool's named operations in one line on the pattern's defaults:
//        TRAY_TOOL_OPS(kJug, JUGAction, JUG_Open_Animation, JUG_Close_Animation)
//    A tool that behaves differently writes its operation out instead, binds it in its ToolSpec (.action,
//    .open, .close) and says why.
// 3. PlayArea_Create(): build the stage objects with addSprite() and lab::fillBar() and keep them as members.
// 4. Button_Create(): buildTray() with one ToolSpec per tool, in tray order (bottom tool first): pictures,
//    pick-up, target and return points (lab::at / lab::atKeepX say whether I5_Height is subtracted), and the
//    step as data: `place` (what a drop shows, its sound and burst, and when the tray slides), `carryBack`
//    (the tool travels back to the tray and its close animation goes on with the chain once the step is done)
//    and `then` for whatever the step adds. TrayLayout: the first button's y, the first slide's time, the
//    orders in which ZoomInOutEffect, the drag and Reset_Flag go through the tools, and the flags for
//    buttons that are never disabled, a hint hidden by a wrong drop, settings hidden before the opacity test.
// 5. Begin(): what follows Button_Create at scene creation: the first narration, FirstAllObjectsDown or
//    MoveAllObjectsDown.
// 6. Narrations: sound_APPRECIATION with setNarrations(); narrate() / narrateAfter() (plain, or cutting off
//    the previous one); say() for a narration heard for exactly its time inside a sequence; sound_SFX with
//    setSoundEffects().
// 7. Steps are action sequences (seq(), runOnScene(), frames(), lab::framesThereAndBack() for a pour) and
//    one-shot schedules (after(), slideAfter()); the last step ends with finish() (the completion burst, then
//    the conclusion popup).
// 8. Differences from the pattern are virtual overrides in the experiment's own file: a MoveAllObjectsDown
//    with an addition, touchBegan/touchMoved/touchEnded for steps that are not tray tools (call dragTools() /
//    TrayExperiment::touchEnded() where the tools still count), speak() for narrations that are more than a
//    sound.
// The other ways to play (tap then tap, keys and switches, show me: lab/Assist.h) need nothing from an
// experiment whose steps are all its base's: each base tells them, from its own state, what waits to be taken
// and where it goes. A step of the experiment's own (a piece on the desk carried, a spot rubbed) is told by
// overriding assistView() and carrying().
// Phase1_water_in_beacker_air_pressure is the worked example of a tray experiment, Phase5_Lava_Bottle of a
// sprite-tool one.
#pragma once

#include "app/globals.h"
#include "engine/action.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "lab/PlayArea.h"
#include "lab/SoundAction.h"
#include "lab/lab_util.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Assist;

class ExperimentScene : public eng::Layer {
  public:
    // --- what the scene reaches through its lab stage
    PlayArea* playArea() const { return lab_.get(); }
    HintAnimation* hint() const { return lab_->hint.get(); }
    SettingButtons* settingsOverlay() const { return lab_->settings.get(); }
    ParticleSetup* stageParticles() const { return lab_->particles.get(); }

    // --- narration by sound index: at most one narration a second
    void sound_APPRECIATION();
    void enable_appreciation();
    int soundIndex() const { return soundIndex_; }
    bool appreciationOpen() const { return appreciationGate_; }

    // Sound effect number n of the experiment's table (nothing for a number without an entry).
    void sound_SFX(int n);
    // A small burst with "particle.mp3" at the particle point, on the scene itself.
    void particles();
    // Hides the settings overlay and opens the conclusion popup on the lab stage.
    void Call_final_Popup();

    eng::Vec2 touchPoint() const { return touchPoint_; }

    // When scene creation sends the analytics screen name: before the lab stage, after it, after the tools,
    // or at the end.
    enum class ScreenNameAt { kFirst, kAfterLabStage, kAfterButtons, kLast };

    // --- the pulse and the step burst, shared by the sprite-tool and the stage-table experiments
    // Off-screen parking place of idle pieces and of the step burst, in pixels (not scaled).
    static constexpr float kOffScreen = 50000;
    // The node breathes for ever: to pulse_.factor x the design scale in pulse_.seconds, and back. The
    // action carries kPulseTag, so that the pulse alone can be stopped (stopActionByTag).
    void Apply_Scale_In_Out_Action(eng::Node* sprite);
    static constexpr int kPulseTag = 0x5075;
    // Moves the step burst to the design point and fires it (with "particle.mp3") after `delay` seconds.
    void ResetParticle(float delay, eng::Vec2 point);
    void RESETPARTICLEZONE();
    eng::ParticleSystem* stepBurst() const { return stepBurst_.get(); }

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;

    // --- what the other ways to play (lab/Assist.h: taps, keys, show me) read of the step that waits, in
    // window points. Each base says it from its own state, so no experiment writes any of it.
    // A short list of boxes kept in place, so that the view asked for every frame allocates nothing. Boxes
    // beyond its capacity are dropped; no step offers that many things to tap.
    class BoxList {
      public:
        static constexpr size_t kCapacity = 16;
        BoxList() = default;
        BoxList(std::initializer_list<eng::Rect> boxes) {
            for (const eng::Rect& r : boxes)
                push_back(r);
        }
        void push_back(const eng::Rect& r) {
            if (n_ < kCapacity) boxes_[n_++] = r;
        }
        // Puts r before `at`, moving the later boxes on (the last is dropped when the list is full).
        eng::Rect* insert(eng::Rect* at, const eng::Rect& r) {
            const size_t i = size_t(at - boxes_.data());
            if (i >= kCapacity) return end();
            if (n_ < kCapacity) ++n_;
            for (size_t k = n_ - 1; k > i; --k)
                boxes_[k] = boxes_[k - 1];
            boxes_[i] = r;
            return boxes_.data() + i;
        }
        eng::Rect* begin() { return boxes_.data(); }
        eng::Rect* end() { return boxes_.data() + n_; }
        const eng::Rect* begin() const { return boxes_.data(); }
        const eng::Rect* end() const { return boxes_.data() + n_; }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        const eng::Rect& front() const { return boxes_[0]; }
        const eng::Rect& operator[](size_t i) const { return boxes_[i]; }

      private:
        std::array<eng::Rect, kCapacity> boxes_{};
        size_t n_ = 0;
    };
    struct AssistView {
        std::optional<eng::Rect> tool;   // a touch down here takes the live tool
        std::optional<eng::Rect> target; // where the live tool, or the one in hand, goes
        std::optional<eng::Vec2> drop;   // a touch moved to this point delivers that drop
        BoxList taps;                    // what else a tap uses now
        // A finger moved across this box, through its middle, does the step (a rim rubbed).
        std::optional<eng::Rect> rub;
    };
    virtual AssistView assistView() const { return {}; }
    // A tool follows the finger now.
    virtual bool carrying() const { return false; }
    // The node's box in window points; nullopt when it is not drawn (hidden, transparent, off screen).
    static std::optional<eng::Rect> shownBox(const eng::Node* node);
    Assist* assist() const { return assist_.get(); }

  protected:
    template <class T> static std::shared_ptr<T> make() {
        auto s = std::make_shared<T>();
        return s->build() ? s : nullptr;
    }
    template <class T> static std::shared_ptr<eng::Scene> sceneOf() {
        auto scene = eng::Scene::create();
        if (auto layer = T::create()) scene->addChild(layer);
        return scene;
    }

    // --- the experiment's part of scene creation, called in this order
    virtual void PlayArea_Create() = 0;
    virtual void Button_Create() = 0;
    virtual void Begin() = 0;

    // Where scene creation sends the analytics screen name; the host sees its calls in this order (the lab
    // stage and its overlay send names of their own).
    virtual ScreenNameAt screenNameAt() const { return ScreenNameAt::kLast; }

    // --- touches, in the scene's coordinates, after the touch point is stored
    virtual void touchBegan(eng::Vec2 /*p*/) {}
    virtual void touchMoved(eng::Vec2 /*p*/) {}
    virtual void touchEnded(eng::Vec2 /*p*/) {}

    // --- narration table of sound_APPRECIATION
    struct Narration {
        int index;
        std::string file;               // played as a sound effect
        float delay = 0;                // > 0: played once after this many seconds
        std::function<void()> run = {}; // instead of the file, when the narration is an operation of its own
    };
    void setNarrations(std::vector<Narration> table) { narrations_ = std::move(table); }
    // Plays the narration of `index`; experiments whose narrations do more override it.
    virtual void speak(int index);
    // Opens the gate now and schedules enable_appreciation after 1 s (scene creation).
    void openAppreciation();
    void setSoundIndex(int i) { soundIndex_ = i; }
    void setSoundEffects(std::vector<std::pair<int, std::string>> table) { soundEffects_ = std::move(table); }
    // Stops the narration last started through here and plays `file` as the new one (for experiments whose
    // tool narrations cut each other off); returns its id.
    unsigned replaceNarration(const std::string& file);
    // A narration played as a sound effect: as it is, cutting off the one before (replaceNarration), or as it
    // is but remembered, so that the next kCutPrevious cuts it off. Not started on the way out of the scene,
    // where it would go on over the next screen.
    enum class Voice { kPlain, kCutPrevious, kKept };
    void narrate(const std::string& file, Voice voice = Voice::kPlain);
    // The same, `delay` seconds from now.
    void narrateAfter(float delay, const std::string& file, Voice voice = Voice::kPlain);

    // The end of the last step: the completion burst after `burstDelay`, and the conclusion popup after
    // `popupDelay`, or after `popupDelay` and a concluding narration heard for `sayingSeconds`.
    struct Ending {
        float burstDelay = 0;
        float popupDelay = 0;
        std::string saying = "";
        float sayingSeconds = 0;
    };
    void finish(const Ending& ending);

    // --- building blocks of steps
    struct SpriteOptions {
        eng::Vec2 pos;
        eng::Vec2 anchor{0.5f, 0.5f};
        float scaleX = POSX, scaleY = POSY;
        bool visible = true;
        float rotation = 0;
    };
    // A sprite added to `parent` (the lab stage when null) at z order `z`.
    std::shared_ptr<eng::Sprite> addSprite(eng::Node* parent, int z, const std::string& file,
                                           SpriteOptions o);
    // A sequence of actions; seq(a, b, c) reads like the Parts' "a, then b, then c".
    template <class... A> static std::unique_ptr<eng::Sequence> seq(A&&... actions) {
        return eng::Sequence::create(std::forward<A>(actions)...);
    }
    static eng::ActionPtr wait(float s) { return eng::DelayTime::create(s); }
    static eng::ActionPtr call(std::function<void()> fn) { return eng::CallFunc::create(std::move(fn)); }
    // A narration or sound effect heard for exactly `seconds` inside a sequence.
    static eng::ActionPtr say(const std::string& file, float seconds) {
        return SoundAction::create(file, seconds);
    }
    static eng::ActionPtr frames(std::vector<std::string> files, float delay) {
        return eng::Animate::create(eng::Animation{std::move(files), delay});
    }
    void runOnScene(eng::ActionPtr action) { runAction(std::move(action)); }
    // Runs `fn` once after `delay` seconds under `key` (scheduling a key again moves it).
    void after(const char* key, float delay, std::function<void()> fn) {
        scheduleOnce(key, std::move(fn), delay);
    }
    // The small burst of the stage's particle layer at a point (window coordinates).
    void burst(eng::Vec2 at, float delay = 0);
    // The completion burst: a new particle layer on the stage at z 4999, the big style, after `delay`.
    void celebrate(float delay);
    // The step burst: a stopped particle system on the stage, off screen, scaled by POSX and POSY.
    void CreateStepBurst(const char* file, int z);

    // How Apply_Scale_In_Out_Action breathes; each base sets it from its experiment's description.
    struct Pulse {
        float factor = 1.05f;
        float seconds = 1;
    };
    Pulse pulse_;
    std::shared_ptr<eng::ParticleSystem> stepBurst_;

    eng::Vec2 touchPoint_;
    eng::Size winSize_;
    std::shared_ptr<PlayArea> lab_;
    int soundIndex_ = -1;
    bool appreciationGate_ = false;
    std::shared_ptr<eng::ParticleSystem> particleSystem_;
    eng::Vec2 particlePoint_;
    // Experiment 1 places its burst at the particle point plus I5_Height.
    bool particlesAddI5_ = false;
    unsigned narrationId_ = 0;

  private:
    // Scene creation: touches, window size, lab stage, PlayArea_Create, Button_Create, Begin, analytics.
    bool build();
    const Narration* narration(int index) const;

    std::vector<Narration> narrations_;
    std::vector<std::pair<int, std::string>> soundEffects_;
    std::shared_ptr<Assist> assist_;
};

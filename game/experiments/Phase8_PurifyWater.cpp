#include "experiments/Phase8_PurifyWater.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "lab/MyFacility.h"
#include "lab/PlayArea.h"
#include "lab/steps.h"

#include <cstdio>
#include <string>

using namespace eng;

namespace {

// Each tool: its panel picture; its target, a square whose origin (not centre) is the target point; and what
// its drop plays (the towel's drop is a step of its own).
struct ToolRow {
    const char* picture;
    Vec2 target;
    float size;
    const char* sound; // "" for none
    int narration;     // 0.1 s after the drop
};
const ToolRow kTools[Phase8_PurifyWater::kToolCount] = {
    {"Phase8_Panel_empty-glass.png", {418, 283}, 30, "Phase8_glass put on table tap.mp3", 4},
    {"Phase8_Panel_box.png", {689, 255}, 30, "Phase8_brown metal box.mp3", 3},
    {"Phase8_Panel_dirty-water-glass.png", {657, 436}, 60, "", 6},
    {"Phase8_Panel_paper-towel.png", {543, 433}, 60, "", 0},
};

// The side of the square around the finger that must meet the target.
constexpr float kTouchSide = 30;

const Vec2 kStart{79, 1000};  // above the top edge, where everything waits
const Vec2 kLive{79, 406};    // the live tool
const Vec2 kWaiting{82, 677}; // the next one

const char* narrationFile(int n) {
    switch (n) {
    case 1:
        return "leave 1 end in the empty glass.mp3";
    case 2:
        return "now leave it untouched for sometime.mp3";
    case 3:
        return "place the glass with the dirty water on the stand.mp3";
    case 4:
        return "take a small stand.mp3";
    case 5:
        return "leave it for sometime.mp3";
    case 6:
        return "take a small towel and place it on the dirty water.mp3";
    case 7:
        return "take a small towel.mp3";
    case 8:
        return "take an empty glass.mp3";
    case 9:
        return "you will observe that the clean water passes from the towel to the glass.mp3";
    default:
        return nullptr;
    }
}

std::unique_ptr<Ease> glide(float seconds, Vec2 to) {
    return Ease::backInOut(MoveTo::create(seconds, lab::atKeepX(to.x, to.y)));
}

} // namespace

Vec2 Phase8_PurifyWater::targetPoint(int n) {
    return kTools[size_t(n - 1)].target;
}

// --- building the scene

std::shared_ptr<Sprite> Phase8_PurifyWater::makeGlass(std::shared_ptr<Sprite>& back,
                                                      std::shared_ptr<ProgressTimer>& water,
                                                      const char* waterFile, float percent) {
    auto glass =
        addSprite(nullptr, 100, "Phase8_Used_glass-down-part.png", {.pos = P(kStart), .visible = false});
    const Size g = glass->contentSize();
    const Vec2 middle{g.width / 2, g.height / 2};
    // The parts share the glass's canvas, so each is centred on it; they inherit its scale.
    back = addSprite(glass.get(), 0, "Phase8_Used_glass-back-part.png",
                     {.pos = middle, .scaleX = 1, .scaleY = 1});
    water = lab::fillBar({.picture = waterFile, .percent = percent, .parent = glass.get(), .pos = middle});
    addSprite(glass.get(), 0, "Phase8_Used_glass-front.png", {.pos = middle, .scaleX = 1, .scaleY = 1});
    return glass;
}

void Phase8_PurifyWater::PlayArea_Create() {
    const float s = designScale();
    // This scene has no tray buttons for the stage's touch shields to guard, and its waiting tool sits under
    // the top one: every tool picture on the screen must take the finger.
    playArea()->topShield()->setEnabled(false);
    playArea()->bottomShield()->setEnabled(false);

    lowerBack_ =
        addSprite(nullptr, 80, "Phase8_Used_glass-back-part.png", {.pos = P({419, 281}), .visible = false});
    upperBack_ =
        addSprite(nullptr, 80, "Phase8_Used_glass-back-part.png", {.pos = P({656, 434}), .visible = false});

    objects_[kEmptyGlass] = makeGlass(emptyBack_, cleanWater_, "Phase8_Used_fill-water.png", 0);
    objects_[kBox] = addSprite(nullptr, 100, "Phase8_Used_box.png", {.pos = P(kStart), .visible = false});
    objects_[kDirtyGlass] = makeGlass(dirtyBack_, dirtyWater_, "Phase8_Used_dirt-water-fill.png", 100);
    objects_[kTowel] =
        addSprite(nullptr, 100, "Phase8_Used_PaperTowel_1.png", {.pos = P(kStart), .visible = false});

    // The dirt: floating near the water line and lying near the bottom, at random across the glass.
    Sprite* dirty = objects_[kDirtyGlass].get();
    const Size g = dirty->contentSize();
    auto dirt = [&](float y) {
        char file[64];
        std::snprintf(file, sizeof file, "Phase8_Used_dirt%d.png", eng::random().uniformInt(1, 4));
        const float u = float(eng::random().next());
        return addSprite(dirty, 100, file, {.pos = {g.width / (1 + 5 * u), y}, .scaleX = 1, .scaleY = 1});
    };
    for (auto& d : upperDirt_)
        d = dirt(g.height / 1.1f);
    for (auto& d : lowerDirt_)
        d = dirt(g.height / 4);

    towelAnimation_ = Animation::numbered("Phase8_Used_PaperTowel_%d.png", 1, 6, 0.3f);

    waterDrops_ = ParticleSystem::create("Phase8_WaterParticles.plist");
    waterDrops_->setPosition(P({466, 329}));
    waterDrops_->setScale(s);
    waterDrops_->stopSystem();
    lab_->addChild(waterDrops_, 99);
    CreateStepBurst("Z_Fernhollow_locks.plist", 1009);
    stepBurst_->setPosition(P({466, 329}));
    stepBurst_->setScale(s);

    DesignClockLayer();

    usePointer(indicationPointer({}));
}

void Phase8_PurifyWater::DesignClockLayer() {
    clockLayer_ = Layer::create();
    clockLayer_->setContentSize(winSize_);
    // One window height above its place, until the clock comes down.
    clockLayer_->setPosition(0, winSize_.height);
    lab_->addChild(clockLayer_, 100000);
    Node* layer = clockLayer_.get();
    clockFace_ = addSprite(layer, 0, "Phase08_clock.png", {.pos = P({866, 550})});
    minuteHand_ = addSprite(layer, 0, "Phase08_minute.png", {.pos = P({870, 541}), .anchor = {0.5f, 0.45f}});
    hourHands_ =
        addSprite(layer, 0, "Phase08_hour&sec.png", {.pos = P({869, 541}), .anchor = {0.48f, 0.43f}});
}

void Phase8_PurifyWater::Button_Create() {
    for (int k = 0; k < kToolCount; ++k) {
        tools_[size_t(k)] = addSprite(nullptr, 0, kTools[k].picture, {.pos = P(kStart)});
        tools_[size_t(k)]->setOpacity(k == kEmptyGlass ? 255 : 150);
    }

    // The stage is the step index. Any tool picture takes the finger at any stage, tested in panel order, and
    // makes its tool the step; the stage's target then completes the drop.
    std::vector<Row> rows;
    for (int k = 0; k < kToolCount; ++k) {
        Sprite* picture = tools_[size_t(k)].get();
        rows.push_back(
            {.on = Phase::Began,
             .hit = Hit::in(picture),
             .carry = {objects_[size_t(k)].get(), picture},
             .action = [this, k] { take(k); },
             .release = {.kind = Release::GlideBack,
                         .seconds = 0.2f,
                         .hideHint = true,
                         .then = [picture] { picture->runAction(seq(wait(0.2f), Show::create())); }},
             .next = k});
    }
    for (int k = 0; k < kToolCount; ++k) {
        const float side = kTools[k].size;
        rows.push_back({.stage = k,
                        .on = Phase::Moved,
                        .hit = Hit::at(kTools[k].target, {side, side}, {kTouchSide, kTouchSide}),
                        .action = [this, k] { k == kTowel ? towelPlaced() : placed(k); }});
    }
    setStageTable(std::move(rows));
}

void Phase8_PurifyWater::Begin() {
    // The panel comes in: the empty glass to the live place, the box to the waiting one.
    tools_[kEmptyGlass]->runAction(seq(wait(0.5f), glide(2, kLive)));
    tools_[kBox]->runAction(seq(wait(0.5f), glide(2, kWaiting)));
    vocal(8, 0.5f);
}

// --- panel, pointer, bursts, narration

void Phase8_PurifyWater::ShowNextTool() {
    // A tool picture goes where the newest glide sends it, and one that has been used never comes back (when
    // the waiting tool was used first, the step a later drop leaves may name it).
    auto move = [this](int k, Vec2 to, bool light) {
        if (k >= kToolCount || used_[size_t(k)]) return;
        Sprite* t = tools_[size_t(k)].get();
        if (light) t->setOpacity(255);
        t->stopAllActions();
        t->runAction(glide(1, to));
    };
    const int step = stage();
    if (step < 1 || step >= kToolCount) return;
    move(step, kLive, true);
    move(step + 1, kWaiting, false);
}

void Phase8_PurifyWater::HintManagement(int n) {
    SetHint(targetPoint(n));
}

void Phase8_PurifyWater::CompleteParticle(int n) {
    stepBurst_->setPosition(P(targetPoint(n)));
    stepBurst_->resetSystem();
    audio().playEffect("particle.mp3");
}

void Phase8_PurifyWater::PlayVocal() {
    // Left with the Back key or the menu button: no narration on the way out.
    if (lab::isLeaving(this)) return;
    if (const char* file = narrationFile(narrationNumber_)) replaceNarration(file);
}

void Phase8_PurifyWater::vocal(int n, float delay) {
    auto play = [this, n] {
        narrationNumber_ = n;
        PlayVocal();
    };
    if (delay <= 0) return play();
    after(("PlayVocal " + std::to_string(n)).c_str(), delay, play);
}

// --- taking a tool and its drop

void Phase8_PurifyWater::take(int tool) {
    Sprite* picture = tools_[size_t(tool)].get();
    Sprite* object = objects_[size_t(tool)].get();
    picture->stopAllActions();
    object->stopAllActions();
    picture->setVisible(false);
    object->setPosition(picture->position());
    object->setVisible(true);
    MyFacility::Shake_Effect(object);
    audio().playEffect("other button.mp3");
    HintManagement(tool + 1);
}

void Phase8_PurifyWater::place(int tool) {
    Sprite* object = objects_[size_t(tool)].get();
    // The shake of the take would otherwise go on moving it from where the finger was.
    object->stopAllActions();
    object->setPosition(P(kTools[tool].target));
    if (tool != kTowel) MyFacility::BouncingJelly(object, 0.2f, 0.3f);
    tools_[size_t(tool)]->setPosition(kOffScreen, kOffScreen);
    used_[size_t(tool)] = true;
}

void Phase8_PurifyWater::placed(int tool) {
    setStage(tool + 1);
    place(tool);
    ShowNextTool();
    HideHint();
    CompleteParticle(tool + 1);
    if (*kTools[tool].sound) audio().playEffect(kTools[tool].sound);
    vocal(kTools[tool].narration, 0.1f);
}

void Phase8_PurifyWater::towelPlaced() {
    place(kTowel);
    lab_->reorderChild(objects_[kEmptyGlass].get(), 105);
    lab_->reorderChild(objects_[kDirtyGlass].get(), 105);
    after("StartWaterTransfer", 2, [this] { StartWaterTransfer(); });
    objects_[kTowel]->runAction(Animate::create(towelAnimation_));
    CompleteParticle(4);
    StartClock();
    HideHint();
    audio().playEffect("Phase8_paper napkin put on glass.mp3");
    // The towel now lies between each glass's back (on the stage, behind it) and its front.
    lowerBack_->setVisible(true);
    upperBack_->setVisible(true);
    emptyBack_->setOpacity(0);
    dirtyBack_->setOpacity(0);
    vocal(5);
    vocal(9, 3);
}

// --- the clock and the purification

void Phase8_PurifyWater::StartClock() {
    clockSound_ = audio().playEffect("Phase8_Time clock.mp3", true);
    clockLayer_->runAction(Ease::backInOut(MoveTo::create(0.5f, {0, 0})));
    hourHands_->runAction(RepeatForever::create(RotateBy::create(0.01f, 1)));
    minuteHand_->runAction(RepeatForever::create(seq(wait(1), RotateBy::create(0, 1))));
}

void Phase8_PurifyWater::StartWaterTransfer() {
    cleanWater_->runAction(ProgressFromTo::create(10, 0, 85));
    dirtyWater_->runAction(ProgressFromTo::create(10, 100, 25));
    waterDrops_->resetSystem();
    for (auto& d : upperDirt_)
        d->runAction(Repeat::create(MoveBy::create(0.5f, {0, -9.5f * POSY}), 20));
    after("HideClock", 12, [this] { HideClock(); });
    setTouchEnabled(false);
    settingsOverlay()->Btn_Show();
}

void Phase8_PurifyWater::HideClock() {
    audio().stopEffect(clockSound_);
    clockLayer_->runAction(Ease::backInOut(MoveBy::create(0.5f, {0, winSize_.height})));
    minuteHand_->stopAllActions();
    hourHands_->stopAllActions();
    finish({.burstDelay = 3, .popupDelay = 3});
}

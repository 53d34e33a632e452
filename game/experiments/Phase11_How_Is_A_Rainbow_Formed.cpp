#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"

#include "engine/audio.h"
#include "lab/steps.h"

#include <string>
#include <vector>

using namespace eng;
using lab::atKeepX;

using Self = Phase11_How_Is_A_Rainbow_Formed;

namespace {

// Where the torch assembly stands on the desk, and the torch target's two places: the assembly's mount,
// then the switch.
constexpr Vec2 kAssemblyAt{791, 321};
constexpr Vec2 kMountAt{560, 534};
constexpr Vec2 kSwitchAt{510, 488};

// The tape's target for strips 1, 2 and 3.
constexpr Vec2 kTapeAt[3] = {{652, 263}, {666, 153}, {614, 204}};

Vec2 design(Vec2 p) {
    return atKeepX(p.x, p.y);
}

} // namespace

void Self::PlayArea_Create() {
    // All on the lab stage at z 0, each drawn over the ones before: the bowl's back below the water and the
    // mirror, its front above them; the torch, its cover and the strips share one place and anchor.
    bowlBack_ = addSprite(nullptr, 0, "Move_BowlBack.png", {.pos = atKeepX(451, 288), .visible = false});

    waterBar_ = lab::fillBar({.picture = "Bowl_water_fill.png",
                              .from = lab::Fill::kFromBottom,
                              .percent = 12,
                              .parent = lab_.get(),
                              .pos = atKeepX(451, 288),
                              .scaleX = POSX,
                              .scaleY = POSY});

    waterfall_ = addSprite(nullptr, 0, "PlayArea12waterfall0.png", {.pos = atKeepX(533, 351)});
    waterTop_ = addSprite(nullptr, 0, "Bowl_water_fill_top.png",
                          {.pos = atKeepX(430, 251), .anchor = {0.44f, 0.55f}, .scaleX = 0, .scaleY = 0});
    placedMirror_ = addSprite(nullptr, 0, "Move_MIrro2.png", {.pos = atKeepX(352, 309), .visible = false});
    placedPaper_ = addSprite(nullptr, 0, "Move_WhitePaper.png", {.pos = atKeepX(994, 399), .visible = false});
    torchInAir_ = addSprite(nullptr, 0, "Torch-in-Air.png", {.pos = atKeepX(538, 464), .visible = false});
    lightBeam_ = addSprite(nullptr, 0, "Laser.png",
                           {.pos = atKeepX(515, 433), .anchor = {1, 1}, .scaleX = 0, .scaleY = 0});
    rainbow_ = addSprite(nullptr, 0, "Rainbow.png",
                         {.pos = atKeepX(365, 273), .anchor = {0, 0}, .scaleX = 0, .scaleY = 0});
    bowlFront_ = addSprite(nullptr, 0, "Move_BowlFront.png", {.pos = atKeepX(451, 288), .visible = false});

    const SpriteOptions onTheDesk{.pos = design(kAssemblyAt), .anchor = {0.85f, 1}, .visible = false};
    placedTorch_ = addSprite(nullptr, 0, "Torch2.png", onTheDesk);
    torchCover_ = addSprite(nullptr, 0, "Move_Cd.png", onTheDesk);
    const std::vector<std::string> strips = Animation::numbered("tape-%d.png", 1, 3, 0).frames;
    for (size_t k = 0; k < tapes_.size(); ++k)
        tapes_[k] = addSprite(nullptr, 0, strips[k], onTheDesk);
}

void Self::Button_Create() {
    const Vec2 tray = atKeepX(82, 330);
    // Every drop marks its place with the stage's small burst.
    const auto sparkle = [](DropBurst b) {
        b.kind = DropBurst::kStage;
        return b;
    };
    buildTray(
        {
            {.name = "Bowl",
             .button = "BtnBowl2.png",
             .drag = "Move_Bowl2.png",
             .pickUp = tray,
             .target = atKeepX(452, 224),
             .place = PlaceDrop{.show = {bowlBack_.get(), bowlFront_.get()},
                                .sound = "bowl put on table tap.mp3",
                                .burst = sparkle({.node = bowlBack_.get()}),
                                .slide = {TraySlide::kNow}},
             .current =
                 [this] {
                     // The first narration is a plain effect that nothing cuts short.
                     if (!lab::isLeaving(this)) narrate("take a glass bowl.mp3");
                 }},
            {.name = "Jug",
             .button = "BtnJug.png",
             .drag = "WaterJug1.png",
             .pickUp = atKeepX(243, 493),
             .target = atKeepX(801, 449),
             .dragAnchor = {0.82f, 0.52f},
             // The jug pours where it was dropped and then goes home; only then does the tray move on.
             .carryBack = CarryBack{.delay = 2.5f},
             .then = [this] { jugPoured(); },
             .closedAfterStep = [this] { MoveAllObjectsDown(); },
             .current = [this] { narrateOver("now add some water to the bowl.mp3"); }},
            {.name = "WhitePaper",
             .button = "BtnWhitePaper.png",
             .drag = "Move_WhitePaper.png",
             .pickUp = tray,
             .target = atKeepX(958, 189),
             .dragAnchor = {0.4f, 0},
             .place = PlaceDrop{.show = {placedPaper_.get()},
                                .sound = "paper stand put on table.mp3",
                                .burst = sparkle({.node = placedPaper_.get()}),
                                .slide = {TraySlide::kAfter, 1}},
             .then = [this] { targetMarker(kPaper)->setPosition(10000, 10000); },
             .current = [this] { narrateOver("take a sheet of paper and place it on the stand.mp3"); }},
            {.name = "Mirror",
             .button = "BtnMirror.png",
             .drag = "Move_MIrror.png",
             .pickUp = tray,
             .target = atKeepX(318, 378),
             .home = atKeepX(143, 490),
             .dragAnchor = {0.12f, 1},
             .place = PlaceDrop{.show = {placedMirror_.get()},
                                .sound = "mirror put in bowl.mp3",
                                .burst = sparkle({.node = placedMirror_.get()}),
                                .slide = {TraySlide::kNow}},
             .current = [this] { narrateOver("now place the mirror in the bowl of water.mp3"); }},
            {.name = "Tourch",
             .button = "BtnTorch.png",
             .drag = "Torch2.png",
             .pickUp = atKeepX(143, 490),
             .target = atKeepX(759, 321),
             .dragAnchor = {0.7f, 1},
             // The only drop without a sound of its own.
             .place = PlaceDrop{.show = {placedTorch_.get()},
                                .burst = sparkle({.node = placedTorch_.get()}),
                                .slide = {TraySlide::kNow}},
             .current = [this] { narrateOver("now take a torch.mp3"); }},
            {.name = "Black_Cd",
             .button = "BtnCd.png",
             .drag = "Move_Cd.png",
             .pickUp = tray,
             .target = atKeepX(638, 157),
             .dragAnchor = {0.15f, 0},
             .place = PlaceDrop{.show = {torchCover_.get()},
                                .sound = "CD joint with torch tap.mp3",
                                .burst = sparkle({.point = atKeepX(634, 226)}),
                                .slide = {TraySlide::kAfter, 1}},
             .current = [this] { narrateOver("take a black paper and place it in front of the torch.mp3"); }},
            {.name = "Tap",
             .button = "BtnTape.png",
             .drag = "Move_Tape.png",
             .pickUp = tray,
             .target = design(kTapeAt[0]),
             .open = [this] { Tap_Open_Animation(); },
             .close = [this] { Tap_Close_Animation(); },
             // Used three times: the button stays, the burst marks where this strip went.
             .place = PlaceDrop{.keepButton = true, .burst = sparkle({})},
             .then = [this] { tapeFixed(); },
             .current = [this] { narrateOver("stick with the help of duct tap.mp3"); }},
        },
        {.firstY = 974, .firstSlideSeconds = 2, .buttonsNeverDisabled = true, .hideHintOnReturn = true});

    // Made like a target marker: first the assembly's mount, later the switch.
    torchTarget_ = addSprite(lab_.get(), 25, "Touch-72.png", {.pos = design(kMountAt), .visible = false});
    tapeCount_ = 0;
}

void Self::Begin() {
    // No narration of its own: ZoomInOutEffect speaks the bowl's when the tray has slid in.
    FirstAllObjectsDown();
}

void Self::narrateOver(const char* file) {
    if (!lab::isLeaving(this)) narrate(file, Voice::kCutPrevious);
}

std::array<Sprite*, 5> Self::assembly() const {
    return {placedTorch_.get(), torchCover_.get(), tapes_[0].get(), tapes_[1].get(), tapes_[2].get()};
}

// --- the tape's own open and close animations: its button stays in its slot

void Self::Tap_Open_Animation() {
    button(kTape)->setOpacity(125);
}

void Self::Tap_Close_Animation() {
    button(kTape)->setOpacity(255);
}

// --- the steps' own parts

void Self::jugPoured() {
    hint()->HideHint();
    Sprite* jug = dragImage(kJug);
    burst(targetMarker(kJug)->position());
    jug->setPosition(targetMarker(kJug)->position());
    // The jug tips, pours and stands up again (its way home runs beside this).
    jug->runAction(seq(Animate::create(Animation::numbered("WaterJug%d.png", 1, 7, 0.15f)), wait(1),
                       frames({"WaterJug1.png"}, 0.1f)));
    waterTop_->runAction(
        seq(wait(0.5f), ScaleTo::create(0.5f, POSX, POSY), MoveTo::create(1, atKeepX(430, 295))));
    waterBar_->runAction(seq(wait(1), ProgressFromTo::create(1, 12, 60)));
    waterfall_->runAction(lab::framesThereAndBack(
        {"jugfall0.png", "jugfall1.png", "jugfall2.png", "jugfall3.png"}, 0.1f, 1.2f, 0.2f));
    runOnScene(seq(wait(0.4f), say("water pour in bowl.mp3", 1.5f)));
}

void Self::tapeFixed() {
    button(kTape)->setOpacity(255);
    tapes_[size_t(tapeCount_)]->setVisible(true);
    ++tapeCount_;
    if (tapeCount_ < 3) {
        targetMarker(kTape)->setPosition(design(kTapeAt[tapeCount_]));
    } else {
        // The torch is ready: the five pictures pulse until the child carries them to their place.
        startAssemblyPulse();
        audio().playEffect("place the torch in the correct position.mp3");
        assemblyReady_ = true;
        MoveAllObjectsDown();
    }
    audio().playEffect("duck tape joint.mp3");
}

// --- the torch assembly and the switch

void Self::startAssemblyPulse() {
    for (Sprite* s : assembly())
        hint()->setScalingEffect(s);
}

bool Self::takeAssembly(Vec2 p) {
    if (!assemblyReady_ || !placedTorch_->boundingBox().contains(p)) return false;
    settingsOverlay()->Btn_Hide();
    assemblyDragging_ = true;
    audio().playEffect("Tap sound.mp3");
    for (Sprite* s : assembly())
        hint()->StopScalingEffect(s);
    const Vec2 mount = design(kMountAt);
    hint()->setHint(0, mount.x, mount.y);
    for (Sprite* s : assembly())
        lab_->reorderChild(s, 25);
    return true;
}

void Self::carryAssembly(Vec2 p) {
    if (!assemblyDragging_ || !assemblyReady_) return;
    for (Sprite* s : assembly())
        s->setPosition(p);
    if (!torchTarget_->boundingBox().contains(p)) return;
    assemblyDragging_ = false;
    assemblyReady_ = false;
    hint()->HideHint();
    burst(torchTarget_->position());
    // The five glide into the torch's place, turning as they go; the torch held up takes over from them.
    for (Sprite* s : assembly())
        s->runAction(
            seq(Spawn::create(MoveTo::create(0.5f, torchTarget_->position()), RotateBy::create(0.5f, -40)),
                Hide::create()));
    torchInAir_->runAction(seq(wait(0.5f), Show::create(), call([this] { Torch_start(); })));
}

void Self::releaseAssembly() {
    if (!assemblyDragging_ || !assemblyReady_) return;
    // Let go outside its place: back on the desk at once, without a glide, pulsing again.
    assemblyDragging_ = false;
    startAssemblyPulse();
    for (Sprite* s : assembly())
        s->setPosition(design(kAssemblyAt));
    hint()->HideHint();
}

void Self::Torch_start() {
    switchArmed_ = true;
    hint()->HideHint();
    const Vec2 at = design(kSwitchAt);
    hint()->setHint(0, at.x, at.y);
    torchTarget_->setPosition(at);
    narrateOver("switch it on.mp3");
}

bool Self::tapSwitch(Vec2 p) {
    if (!switchArmed_ || !torchTarget_->boundingBox().contains(p)) return false;
    settingsOverlay()->Btn_Hide();
    switchArmed_ = false;
    audio().playEffect("light on.mp3");
    hint()->HideHint();
    // The beam springs out of nothing, the rainbow a moment after it.
    auto springOut = [] {
        return seq(ScaleTo::create(0.1f, 1.1f * POSX, 1.1f * POSY), ScaleTo::create(0.1f, POSX, POSY));
    };
    lightBeam_->runAction(springOut());
    rainbow_->runAction(seq(wait(0.1f), springOut()));
    narrateOver("you'll see a rainbow effect on the sheet of paper.mp3");
    burst(atKeepX(911, 482), 0.7f);
    finish({.burstDelay = 4, .popupDelay = 4});
    return true;
}

// --- touches: the assembly and the switch first, then the tray's tools

void Self::touchBegan(Vec2 p) {
    if (takeAssembly(p)) return;
    tapSwitch(p);
}

void Self::touchMoved(Vec2 p) {
    carryAssembly(p);
    dragTools(p);
}

void Self::touchEnded(Vec2 p) {
    TrayExperiment::touchEnded(p);
    releaseAssembly();
}

// --- what the other ways to play read of the assembly and the switch

ExperimentScene::AssistView Self::assistView() const {
    AssistView v;
    if (assemblyReady_) {
        // Taken by the placed torch; a move into the torch target mounts it.
        if (!assemblyDragging_) {
            v.tool = shownBox(placedTorch_.get());
            if (!v.tool) return {};
        }
        v.target = stageBox(torchTarget_.get());
        v.drop = Vec2{v.target->midX(), v.target->midY()};
        return v;
    }
    if (switchArmed_) {
        v.taps = {stageBox(torchTarget_.get())};
        return v;
    }
    // The tape is taken again for the second and third strips, lit in its slot.
    if (draggedTool() < 0 && liveTool() == kTape && tapeCount_ > 0 && tapeCount_ < 3) return toolWaits(kTape);
    return TrayExperiment::assistView();
}

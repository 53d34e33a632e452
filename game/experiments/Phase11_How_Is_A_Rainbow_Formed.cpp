#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"

#include "engine/audio.h"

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
    from_class = true;
    // All on the lab stage at z 0, each drawn over the ones before: the bowl's back below the water and the
    // mirror, its front above them; the torch, its cover and the strips share one place and anchor.
    bowlBack_ = addSprite(nullptr, 0, "Move_BowlBack.png", {.pos = atKeepX(451, 288), .visible = false});

    waterBar_ = ProgressTimer::create(Sprite::create("Bowl_water_fill.png"));
    waterBar_->setMidpoint({0, 0});
    waterBar_->setBarChangeRate({0, 1});
    waterBar_->setPercentage(12);
    waterBar_->setPosition(atKeepX(451, 288));
    waterBar_->setScale(POSX, POSY);
    lab_->addChild(waterBar_, 0);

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
    for (size_t k = 0; k < tapes_.size(); ++k)
        tapes_[k] = addSprite(nullptr, 0, "tape-" + std::to_string(k + 1) + ".png", onTheDesk);
}

void Self::Button_Create() {
    const Vec2 tray = atKeepX(82, 330);
    buildTray(
        {
            {.name = "Bowl",
             .button = "BtnBowl2.png",
             .drag = "Move_Bowl2.png",
             .pickUp = tray,
             .target = atKeepX(452, 224),
             .action = [this] { BowlAction(); },
             .open = [this] { Bowl_Open_Animation(); },
             .close = [this] { Bowl_Close_Animation(); },
             .drop = [this] { bowlPlaced(); },
             .current =
                 [this] {
                     // The first narration is a plain effect that nothing cuts short.
                     if (!lab::isLeaving(this)) audio().playEffect("take a glass bowl.mp3");
                 }},
            {.name = "Jug",
             .button = "BtnJug.png",
             .drag = "WaterJug1.png",
             .pickUp = atKeepX(243, 493),
             .target = atKeepX(801, 449),
             .dragAnchor = {0.82f, 0.52f},
             .action = [this] { JugAction(); },
             .open = [this] { Jug_Open_Animation(); },
             .close = [this] { Jug_Close_Animation(); },
             .drop = [this] { jugPoured(); },
             .current = [this] { narrate("now add some water to the bowl.mp3"); }},
            {.name = "WhitePaper",
             .button = "BtnWhitePaper.png",
             .drag = "Move_WhitePaper.png",
             .pickUp = tray,
             .target = atKeepX(958, 189),
             .dragAnchor = {0.4f, 0},
             .action = [this] { WhitePaperAction(); },
             .open = [this] { WhitePaper_Open_Animation(); },
             .close = [this] { WhitePaper_Close_Animation(); },
             .drop = [this] { paperPlaced(); },
             .current = [this] { narrate("take a sheet of paper and place it on the stand.mp3"); }},
            {.name = "Mirror",
             .button = "BtnMirror.png",
             .drag = "Move_MIrror.png",
             .pickUp = tray,
             .target = atKeepX(318, 378),
             .home = atKeepX(143, 490),
             .dragAnchor = {0.12f, 1},
             .action = [this] { MirrorAction(); },
             .open = [this] { Mirror_Open_Animation(); },
             .close = [this] { Mirror_Close_Animation(); },
             .drop = [this] { mirrorPlaced(); },
             .current = [this] { narrate("now place the mirror in the bowl of water.mp3"); }},
            {.name = "Tourch",
             .button = "BtnTorch.png",
             .drag = "Torch2.png",
             .pickUp = atKeepX(143, 490),
             .target = atKeepX(759, 321),
             .dragAnchor = {0.7f, 1},
             .action = [this] { TourchAction(); },
             .open = [this] { Tourch_Open_Animation(); },
             .close = [this] { Tourch_Close_Animation(); },
             .drop = [this] { torchPlaced(); },
             .current = [this] { narrate("now take a torch.mp3"); }},
            {.name = "Black_Cd",
             .button = "BtnCd.png",
             .drag = "Move_Cd.png",
             .pickUp = tray,
             .target = atKeepX(638, 157),
             .dragAnchor = {0.15f, 0},
             .action = [this] { Black_CdAction(); },
             .open = [this] { Black_Cd_Open_Animation(); },
             .close = [this] { Black_Cd_Close_Animation(); },
             .drop = [this] { blackPaperPlaced(); },
             .current = [this] { narrate("take a black paper and place it in front of the torch.mp3"); }},
            {.name = "Tap",
             .button = "BtnTape.png",
             .drag = "Move_Tape.png",
             .pickUp = tray,
             .target = design(kTapeAt[0]),
             .action = [this] { TapAction(); },
             .open = [this] { Tap_Open_Animation(); },
             .close = [this] { Tap_Close_Animation(); },
             .drop = [this] { tapeFixed(); },
             .current = [this] { narrate("stick with the help of duct tap.mp3"); }},
        },
        {.firstY = 974, .firstSlideSeconds = 2});
    // Here a wrong drop also takes the hint pointer away; a tape strip that comes home leaves the tape count
    // and the tape's target where they were.
    for (ToolSlot& t : tools_)
        t.spec.returned = [this] { hint()->HideHint(); };

    // Made like a target marker: first the assembly's mount, later the switch.
    torchTarget_ = addSprite(lab_.get(), 25, "Touch-72.png", {.pos = design(kMountAt), .visible = false});
    tapeCount_ = 0;
}

void Self::Begin() {
    // No narration of its own: ZoomInOutEffect speaks the bowl's when the tray has slid in.
    FirstAllObjectsDown();
}

void Self::narrate(const char* file) {
    if (lab::isLeaving(this)) return;
    replaceNarration(file);
}

std::array<Sprite*, 5> Self::assembly() const {
    return {placedTorch_.get(), torchCover_.get(), tapes_[0].get(), tapes_[1].get(), tapes_[2].get()};
}

// --- the tools' own open and close animations

void Self::Jug_Close_Animation() {
    closeTool(kJug);
    // A jug that comes home from a wrong drop leaves the tray where it is.
    if (jugDone_) MoveAllObjectsDown();
}

void Self::Tap_Open_Animation() {
    button(kTape)->setOpacity(125);
}

void Self::Tap_Close_Animation() {
    button(kTape)->setOpacity(255);
}

// --- the tray steps; each starts with the drag flag cleared and the hint hidden

void Self::bowlPlaced() {
    hint()->HideHint();
    burst(bowlBack_->position());
    dragImage(kBowl)->setVisible(false);
    MoveAllObjectsDown();
    retire(kBowl);
    bowlBack_->setVisible(true);
    bowlFront_->setVisible(true);
    audio().playEffect("bowl put on table tap.mp3");
}

void Self::jugPoured() {
    hint()->HideHint();
    jugDone_ = true;
    Sprite* jug = dragImage(kJug);
    burst(targetMarker(kJug)->position());
    jug->setPosition(targetMarker(kJug)->position());
    // The jug tips, pours and stands up again; meanwhile it waits, goes home, and the tray moves on.
    jug->runAction(seq(Animate::create(Animation::numbered("WaterJug%d.png", 1, 7, 0.15f)), wait(1),
                       frames({"WaterJug1.png"}, 0.1f)));
    jug->runAction(seq(wait(2.5f), MoveTo::create(0.5f, atKeepX(243, 493)), Hide::create(),
                       call([this] { Jug_Close_Animation(); })));
    waterTop_->runAction(
        seq(wait(0.5f), ScaleTo::create(0.5f, POSX, POSY), MoveTo::create(1, atKeepX(430, 295))));
    waterBar_->runAction(seq(wait(1), ProgressFromTo::create(1, 12, 60)));
    const std::vector<std::string> fall{"jugfall0.png", "jugfall1.png", "jugfall2.png", "jugfall3.png"};
    waterfall_->runAction(
        seq(wait(0.2f), frames(fall, 0.1f), wait(1.2f), frames({fall.rbegin(), fall.rend()}, 0.1f)));
    runOnScene(seq(wait(0.4f), say("water pour in bowl.mp3", 1.5f)));
}

void Self::paperPlaced() {
    hint()->HideHint();
    burst(placedPaper_->position());
    dragImage(kPaper)->setVisible(false);
    targetMarker(kPaper)->setPosition(10000, 10000);
    retire(kPaper);
    placedPaper_->setVisible(true);
    audio().playEffect("paper stand put on table.mp3");
    slideAfter(1);
}

void Self::mirrorPlaced() {
    hint()->HideHint();
    MoveAllObjectsDown();
    burst(placedMirror_->position());
    dragImage(kMirror)->setVisible(false);
    retire(kMirror);
    placedMirror_->setVisible(true);
    audio().playEffect("mirror put in bowl.mp3");
}

void Self::torchPlaced() {
    hint()->HideHint();
    MoveAllObjectsDown();
    burst(placedTorch_->position());
    dragImage(kTorch)->setVisible(false);
    retire(kTorch);
    placedTorch_->setVisible(true);
}

void Self::blackPaperPlaced() {
    hint()->HideHint();
    slideAfter(1);
    burst(atKeepX(634, 226));
    dragImage(kBlackPaper)->setVisible(false);
    retire(kBlackPaper);
    torchCover_->setVisible(true);
    audio().playEffect("CD joint with torch tap.mp3");
}

void Self::tapeFixed() {
    hint()->HideHint();
    button(kTape)->setOpacity(255);
    burst(targetMarker(kTape)->position());
    dragImage(kTape)->setVisible(false);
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
    narrate("switch it on.mp3");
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
    narrate("you'll see a rainbow effect on the sheet of paper.mp3");
    burst(atKeepX(911, 482), 0.7f);
    runOnScene(seq(wait(4), call([this] { Call_final_Popup(); })));
    celebrate(4);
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

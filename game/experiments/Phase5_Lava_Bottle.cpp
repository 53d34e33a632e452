/*
 * Runs a seven-step scene in which tools are dragged from a panel and, in the later steps, tapped
 * once placed. PlayArea_Create builds the pictures up front, with the effects hidden, empty or at
 * scale zero, and the steps then only run timed actions on them. OnDrop starts what follows a
 * dropped tool, while HandleTap passes a touch to the tap steps. Both advance stepIndex_, which
 * together with tool opacities, dropCounter_ and lightOn_ decides what is accepted next. Many
 * actions run side by side on different nodes, so their delays have to agree.
 */
#include "experiments/Phase5_Lava_Bottle.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "lab/ParticleSetup.h"
#include "lab/PlayArea.h"
#include "lab/SoundAction.h"

using namespace eng;

namespace {

SpriteToolExperiment::Panel lavaPanel() {
    SpriteToolExperiment::Panel p;
    p.pulseSeconds = 1;
    p.pulseFactor = 1.05f;
    p.sendUsedAway = true;
    p.stopBeforeGlide = false;
    // Step 0 is announced when the scene starts and step 6 by the packet's return (see TapTablet).
    p.narrations = {"",
                    "place a funnel on the nozzle.mp3",
                    "add water to the bottle.mp3",
                    "now add some vegetable oil.mp3",
                    "add few drops of red food color.mp3",
                    "add some alcaseltzer.mp3",
                    ""};
    return p;
}

// Used tools are parked here after their exit, because touchIn tests a tool's box and not whether
// it is visible.
const Vec2 kOff{SpriteToolExperiment::kOffScreen, SpriteToolExperiment::kOffScreen};

// A bar over a picture that grows vertically from the bottom (or from the top).
std::shared_ptr<ProgressTimer> verticalBar(const char* file, bool fromTop, float percent) {
    auto bar = ProgressTimer::create(Sprite::create(file));
    bar->setMidpoint({0, fromTop ? 1.0f : 0.0f});
    // A zero x rate keeps the full width at every percentage, so only the height follows the
    // value.
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(percent);
    return bar;
}

// One pulse takes twice `seconds`: pulses(1, 500) grows for 1 s, shrinks for 1 s and lasts 1000 s
// in all. The scales are absolute, so the node should rest at designScale() or it jumps to that
// size.
ActionPtr pulses(float seconds, unsigned times) {
    const float s = designScale();
    return Repeat::create(Sequence::create(ScaleTo::create(seconds, 1.05f * s), ScaleTo::create(seconds, s)),
                          times);
}

} // namespace

Phase5_Lava_Bottle::Phase5_Lava_Bottle() : SpriteToolExperiment(lavaPanel()) {}

std::shared_ptr<Phase5_Lava_Bottle> Phase5_Lava_Bottle::create() {
    return make<Phase5_Lava_Bottle>();
}

std::shared_ptr<Scene> Phase5_Lava_Bottle::scene() {
    return sceneOf<Phase5_Lava_Bottle>();
}

void Phase5_Lava_Bottle::PlayArea_Create() {
    const float s = designScale();
    auto sprite = [&](const char* file, Vec2 at, int z, float scale) {
        auto sp = Sprite::create(file);
        sp->setPosition(P(at));
        sp->setScale(scale);
        lab_->addChild(sp, z);
        return sp;
    };

    CreateStepBurst("Z_Fernhollow_locks.plist", 1000);
    waterPour_ = sprite("Phase_5_fall-1.png", {645, 630}, 0, s);
    waterPour_->setVisible(false);
    oilPour_ = sprite("Phase_5_oil fall-1.png", {668, 553}, 0, s);
    oilPour_->setVisible(false);
    // Scale 0 keeps the tablet unseen until TapTablet scales it up.
    tablet_ = sprite("Phase_5__0001_ALKA--SELTZER.png", {560, 596}, 0, 0);
    // All four drops wait at the same point with scale 0. The anchor at the top edge makes a drop
    // grow downwards from that point when ReleaseDrop scales it up.
    for (auto& d : drops_) {
        d = sprite("Phase_5_red-drop-on-water-0.png", {534, 590}, 0, 0);
        d->setAnchor({0.5f, 1});
    }
    // A second funnel picture that goes in front of the poured stream while the real funnel stays
    // behind it, so the liquid seems to run into the funnel. It belongs to lab_ and not to the
    // funnel, so it doesn't follow the funnel by itself.
    funnelOverlay_ = Sprite::create("Phase_5_Tool_Move_2 copy.png");
    funnelOverlay_->setScale(s);
    funnelOverlay_->setVisible(false);
    lab_->addChild(funnelOverlay_, 20);

    CreateTools("Phase_5_Panel_Tool_Thumb_%d.png", "Phase_5_Tool_Move_%d.png", 7, {80, 968}, 150);

    Sprite* jug = dragImage(kJug);
    // The level is a child of the jug, so it moves and tilts with it; z -1 draws it behind the
    // jug's picture.
    jugLevel_ = verticalBar("Phase_5_Tool_Move_Progress_3.png", false, 100);
    jugLevel_->setAnchor({0.5f, 0});
    jugLevel_->setPosition(jug->contentSize().width / 2 - 10 * POSX, 0);
    jug->addChild(jugLevel_, -1);

    lightFlare_ = Sprite::create("Phase_5_light-flare.png");
    lightFlare_->setScale(POSX, POSY);
    lightFlare_->setPosition(P(551, 420));
    lightFlare_->setVisible(false);
    lab_->addChild(lightFlare_, 0);
    // At z 50 the dimming covers the tools, which the steps place at 19 to 21. It stays hidden
    // until SwitchOnTorch.
    dimBackground_ = Sprite::create("PopUp_Bg.png");
    dimBackground_->setScale(POSX, POSY);
    dimBackground_->setPosition(P(512, 384));
    dimBackground_->setVisible(false);
    lab_->addChild(dimBackground_, 50);

    CreateBottleLayers();
}

// Builds the bottle's contents as its children, so that they travel along when BottleOntoTorch
// moves it. From back to front: shadow, back wall, water surface, streams, water, oil, oil
// surface, then the bottle's own picture.
void Phase5_Lava_Bottle::CreateBottleLayers() {
    Sprite* bottle = dragImage(kBottle);
    const Size b = bottle->contentSize();
    // Every layer shares the bottle's canvas, so each is centred on it; negative z draws it behind the front.
    const Vec2 middle{b.width / 2, b.height / 2};
    auto layer = [&](std::shared_ptr<Node> n, int z) {
        n->setPosition(middle);
        bottle->addChild(n, z);
    };

    bottleShadow_ = Sprite::create("Phase_5_bottle-shadow.png");
    bottleShadow_->setAnchor({0, 0});
    bottleShadow_->setPosition(0, 0);
    bottle->addChild(bottleShadow_, -20);
    bottleBack_ = Sprite::create("Phase_5_bottle-back-part.png");
    bottleBack_->setAnchor({0, 0});
    bottleBack_->setPosition(0, 0);
    bottle->addChild(bottleBack_, -10);

    waterLevel_ = verticalBar("Phase_5_plain-water-fill.png", false, 0);
    layer(waterLevel_, -6);
    waterStream_ = verticalBar("Phase_5_water-fall-from funnel.png", true, 0);
    layer(waterStream_, -9);
    oilStream_ = verticalBar("Phase_5_oil-fall-from funnel.png", true, 0);
    layer(oilStream_, -9);
    // Shares z -10 with the back wall and is added after it, so it is drawn over the wall but
    // behind the water fill at -6.
    waterTop_ = Sprite::create("Phase_5_plain-water-top.png");
    waterTop_->setVisible(false);
    layer(waterTop_, -10);
    oilLevel_ = verticalBar("Phase_5_oil-fill.png", false, 0);
    layer(oilLevel_, -4);
    oilTop_ = Sprite::create("Phase_5_oil-top.png");
    oilTop_->setVisible(false);
    layer(oilTop_, -3);

    // The order matters: Do_Particle_White, Do_Particle_Red and Do_Particle_Yellow use indexes 0,
    // 1 and 2.
    const char* files[3] = {"Tamsel_bubbles.plist", "Red_bbl.plist", "yellow_bbl.plist"};
    for (int k = 0; k < 3; ++k) {
        bubbles_[k] = ParticleSystem::create(files[k]);
        // A new particle system emits at once, so it is stopped here until the tablet is in.
        bubbles_[k]->stopSystem();
        bubbles_[k]->setPosition(b.width / 2, 20);
        bottle->addChild(bubbles_[k]);
    }
}

void Phase5_Lava_Bottle::Button_Create() {
    // One point for each Step value, in that order; a new or moved step needs its entry moved too.
    hintPoints_ = {{530, 318}, {535, 457}, {707, 560}, {707, 500}, {600, 526}, {596, 511}, {368, 237}};
}

void Phase5_Lava_Bottle::Begin() {
    // The panel comes in: the bottle to the tool point, the funnel to the preview place above it.
    thumbnail(kBottle)->setOpacity(255);
    Glide(kBottle, panel_.toolPoint, 1);
    Glide(kFunnel, panel_.previewPoint, 2);
    scheduleUpdate();
    runOnScene(seq(wait(0), say("take an empty plastic bottle.mp3", 10)));
}

void Phase5_Lava_Bottle::PanelMoved(int step) {
    // The bottle and the funnel stay on the desk, so their thumbnails never show as spent.
    if (step == kFunnel || step == kJug) {
        Sprite* t = thumbnail(step - 1);
        // A glide still running would go on setting the position and bring the thumbnail back, so
        // it is stopped before the thumbnail is moved away.
        t->stopAllActions();
        t->setVisible(false);
        t->setPosition(1200000, t->position().y);
    }
}

// The bottle, funnel, jug and oil advance stepIndex_ on the drop itself. The dropper and the
// packet leave it alone, and ReleaseDrop and TapTablet advance it once the taps are done.
void Phase5_Lava_Bottle::OnDrop(int step) {
    Sprite* tool = dragImage(step);
    switch (step) {
    case kBottle:
        tool->runAction(MoveTo::create(0.5f, P(530, 318)));
        stepIndex_ = kFunnel;
        scheduleOnce(
            "ShowNextTool", [this] { ShowNextTool(); }, 2);
        settingsOverlay()->Btn_Show();
        ResetParticle(0.5f, {530, 318});
        break;
    case kFunnel:
        lab_->reorderChild(tool, 20);
        tool->runAction(
            Sequence::create(MoveTo::create(0.3f, P(530, 550)), MoveTo::create(0.3f, P(532, 480))));
        stepIndex_ = kJug;
        scheduleOnce(
            "ShowNextTool", [this] { ShowNextTool(); }, 2);
        ResetParticle(0.6f, {532, 480});
        break;
    case kJug:
        lab_->reorderChild(tool, 20);
        WaterPour();
        stepIndex_ = kOil;
        break;
    case kOil:
        lab_->reorderChild(tool, 20);
        OilPour();
        stepIndex_ = kDropper;
        break;
    case kDropper:
        lab_->reorderChild(tool, 20);
        tool->runAction(Sequence::create(MoveTo::create(0.3f, P(600, 600)), RotateBy::create(0.3f, -100)));
        // ReleaseDrop refuses taps until this is set. stepIndex_ is already kDropper while the
        // funnel is still to be removed, so the step alone can't tell that the dropper is in
        // place.
        dropperPlaced_ = 1;
        Apply_Scale_In_Out_Action(tool);
        break;
    case kPacket:
        lab_->reorderChild(tool, 20);
        // TapTablet accepts exactly 254, so a packet that has not been dropped yet (255) ignores
        // taps.
        tool->setOpacity(254);
        tool->runAction(MoveTo::create(0.3f, P(600, 600)));
        Apply_Scale_In_Out_Action(tool);
        break;
    case kTorch:
        tool->setOpacity(254);
        lab_->reorderChild(tool, 20);
        tool->runAction(Sequence::create(MoveTo::create(0.3f, P(368, 250)), pulses(0.5f, 500)));
        audio().playEffect("kindly place the bottle on the torch.mp3");
        ResetParticle(0.3f, {368, 250});
        break;
    default:
        break;
    }
}

// Runs the jug, stream, levels and funnel as parallel timelines from the moment of the drop. The
// jug is tilted at 0.6 s, the stream shows from 0.75 to 2.25 s, the water rises from 1 to 3 s, and
// the jug is home at 3.7 s, when the next tool is called.
void Phase5_Lava_Bottle::WaterPour() {
    Sprite* jug = dragImage(kJug);
    Sprite* funnel = dragImage(kFunnel);
    jug->runAction(Sequence::create(MoveTo::create(0.3f, P(680, 650)), RotateBy::create(0.3f, -45),
                                    SoundAction::create("water pour in glass.mp3", 1.8f),
                                    RotateBy::create(0.3f, 45), MoveTo::create(1, toolPoint_), Hide::create(),
                                    Place::create(kOff), CallFunc::create([this] { ShowNextTool(); })));

    // The stream at 20 runs between the funnel at 19 and its overlay at 21. OilPour depends on
    // this order and on the overlay position set below, and sets neither again.
    lab_->reorderChild(funnel, 19);
    lab_->reorderChild(waterPour_.get(), 20);
    lab_->reorderChild(funnelOverlay_.get(), 21);
    funnelOverlay_->setPosition(funnel->position());
    funnelOverlay_->runAction(
        Sequence::create(DelayTime::create(0.75f), Show::create(), DelayTime::create(1.5f), Hide::create()));
    jugLevel_->runAction(Sequence::create(DelayTime::create(0.75f), ProgressFromTo::create(1.5f, 100, 70)));
    waterPour_->runAction(
        Sequence::create(DelayTime::create(0.75f), Show::create(),
                         frames({"Phase_5_fall-1.png", "Phase_5_fall-2.png", "Phase_5_fall-3.png",
                                 "Phase_5_fall-2.png", "Phase_5_fall-1.png"},
                                0.3f),
                         Hide::create()));
    // Grows from the top in 0.1 s, stays for 1.2 s and is then squashed to zero height.
    waterStream_->runAction(Sequence::create(DelayTime::create(1), ProgressFromTo::create(0.1f, 0, 100),
                                             DelayTime::create(1.2f), ScaleTo::create(0.1f, 1, 0)));
    // Lowered by the same distance that the MoveBy raises it, so the surface ends at its centred
    // place; change both distances together.
    waterTop_->setPosition(waterTop_->position() - Vec2{0, 50 * POSY});
    waterTop_->runAction(
        Sequence::create(DelayTime::create(1), Show::create(), MoveBy::create(0.6f, {0, 50 * POSY})));
    waterLevel_->runAction(Sequence::create(DelayTime::create(1), ProgressFromTo::create(2, 0, 100)));
    ResetParticle(2.2f, {680, 650});
}

// Follows the timing of WaterPour, but the sequence does not end in ShowNextTool: the dropper
// comes only when RemoveFunnel accepts a tap.
void Phase5_Lava_Bottle::OilPour() {
    Sprite* oil = dragImage(kOil);
    oil->runAction(Sequence::create(MoveTo::create(0.3f, P(690, 641)), RotateBy::create(0.3f, -100),
                                    SoundAction::create("vegetable oil pour in jar.mp3", 1.8f),
                                    RotateBy::create(0.3f, 100), MoveTo::create(1, toolPoint_),
                                    Hide::create(), Place::create(kOff)));
    Sprite* thumb = thumbnail(kOil);
    thumb->setOpacity(150);
    // 3.7 s is the length of the jar's trip: 0.3 + 0.3 + 1.8 + 0.3 + 1. The thumbnail is thus back
    // at the tool point just as the jar arrives there and hides.
    thumb->runAction(Sequence::create(DelayTime::create(3.7f), Place::create(toolPoint_)));

    // The pour must not be disturbed: the scene takes no touch for 4 s (the finger's end is not seen either,
    // so the settings come back here).
    setTouchEnabled(false);
    scheduleOnce(
        "EnabledTouch", [this] { EnabledTouch(); }, 4);
    settingsOverlay()->Btn_Show();

    lab_->reorderChild(oilPour_.get(), 20);
    funnelOverlay_->runAction(
        Sequence::create(DelayTime::create(0.75f), Show::create(), DelayTime::create(1.5f), Hide::create()));
    oilPour_->runAction(
        Sequence::create(DelayTime::create(0.75f), Show::create(),
                         frames({"Phase_5_oil fall-1.png", "Phase_5_oil fall-2.png", "Phase_5_oil fall-3.png",
                                 "Phase_5_oil fall-2.png", "Phase_5_oil fall-1.png"},
                                0.3f),
                         Hide::create()));
    oilStream_->runAction(Sequence::create(DelayTime::create(1), ProgressFromTo::create(0.1f, 0, 100),
                                           DelayTime::create(1.5f), ScaleTo::create(0.1f, 1, 0)));
    // Starts 150 below the water surface and rises by 150, so it ends level with it. This reads
    // the water's final position, so WaterPour's rise must be over.
    oilTop_->setPosition(oilTop_->position().x, waterTop_->position().y - 150 * POSY);
    oilTop_->runAction(
        Sequence::create(DelayTime::create(1.5f), Show::create(), MoveBy::create(1, {0, 150 * POSY})));
    oilLevel_->runAction(Sequence::create(DelayTime::create(1), ProgressFromTo::create(2, 0, 100)));
    ResetParticle(2.2f, {690, 641});
    // The whole sequence counts as one running action, from the first delay to the last pulse.
    // RemoveFunnel relies on that count, so a second action on the funnel here would block its
    // tap.
    dragImage(kFunnel)->runAction(Sequence::create(
        DelayTime::create(3), SoundAction::create("remove the funnel.mp3", 2), pulses(1, 500)));
}

// The box is in the parent's coordinates, so this suits direct children of lab_. Opacity and
// visibility play no part, and the callers check the state themselves.
bool Phase5_Lava_Bottle::touchIn(Node* n) const {
    return n->boundingBox().contains(touchPoint_);
}

bool Phase5_Lava_Bottle::HandleTap() {
    // Evaluation stops at the first handler that accepts, so one tap does one thing: the tap that
    // sets the bottle on the torch can't also switch the torch on.
    return RemoveFunnel() || ReleaseDrop() || TapTablet() || BottleOntoTorch() || SwitchOnTorch();
}

bool Phase5_Lava_Bottle::RemoveFunnel() {
    Sprite* funnel = dragImage(kFunnel);
    // Its one action is the pulse that starts after the oil pour; while it flies away it runs two.
    if (stepIndex_ != kDropper || !touchIn(funnel) || funnel->numberOfRunningActions() != 1) return false;
    settingsOverlay()->Btn_Hide();
    funnelOverlay_->setVisible(false);
    audio().playEffect("Tap sound.mp3");
    // stepIndex_ has been kDropper since the oil was dropped, so this call brings in the dropper.
    ShowNextTool();
    // Parked off screen once it has faded, so that its invisible box at the right edge takes no further tap.
    funnel->runAction(Sequence::create(
        Spawn::create(JumpTo::create(1, {funnel->position().x + 500 * POSX, 200 * POSY}, 200 * POSY, 1),
                      FadeOut::create(0.7f), RotateBy::create(1, 360)),
        Place::create(kOff)));
    return true;
}

// Each accepted tap lets the next of the four drops fall. dropCounter_ is both the index into the
// arrays and the limit: after the fourth drop it is 4 and further taps are refused before an index
// is used.
bool Phase5_Lava_Bottle::ReleaseDrop() {
    Sprite* dropper = dragImage(kDropper);
    if (stepIndex_ != kDropper || !touchIn(dropper) || dropper->opacity() != 255 || dropCounter_ >= 4 ||
        !dropperPlaced_)
        return false;
    settingsOverlay()->Btn_Hide();
    // Fall and sideways drift for each drop, in design units. The second drop (n = 1) falls 320
    // from 590 to 270, then drifts 20 to the left; the first and the fourth get no drift action.
    static constexpr float kFall[4] = {315, 320, 320, 325};
    static constexpr float kDrift[4] = {0, -20, 20, 0};
    const int n = dropCounter_;
    std::vector<ActionPtr> fall;
    fall.push_back(ScaleTo::create(0.5f, designScale()));
    fall.push_back(MoveBy::create(1, {0, -kFall[n] * POSY}));
    fall.push_back(SoundAction::create("color Drop.mp3", 0.5f));
    fall.push_back(Animate::create(Animation::numbered("Phase_5_red-drop-on-water-%d.png", 1, 4, 0.1f)));
    if (kDrift[n] != 0) fall.push_back(MoveBy::create(1, {kDrift[n] * POSX, 0}));
    drops_[n]->runAction(Sequence::create(std::move(fall)));
    // The last drop also sends the dropper home. stepIndex_ changes at once, while the packet is
    // called 2.3 s later (1.5 + 0.3 + 0.5).
    if (n == 3) {
        dropper->runAction(Sequence::create(
            DelayTime::create(1.5f), RotateTo::create(0.3f, 0), MoveTo::create(0.5f, toolPoint_),
            Hide::create(), CallFunc::create([this] { ShowNextTool(); }), Place::create(kOff)));
        stepIndex_ = kPacket;
        // ResetParticle is given design points elsewhere, so the sprite's scaled position is
        // divided back.
        ResetParticle(1, {dropper->position().x / POSX, dropper->position().y / POSY});
    }
    ++dropCounter_;
    return true;
}

bool Phase5_Lava_Bottle::TapTablet() {
    Sprite* packet = dragImage(kPacket);
    if (!touchIn(packet) || packet->opacity() != 254) return false;
    settingsOverlay()->Btn_Hide();
    audio().playEffect("Tap sound.mp3");
    stepIndex_ = kTorch;
    // Leaving 254 makes the packet refuse a second tap while the tablet is on its way.
    packet->setOpacity(253);
    for (auto& d : drops_)
        d->runAction(Sequence::create(DelayTime::create(3), FadeOut::create(1)));
    // The spawn lasts as long as its longer part, the 1 s jump, so the tablet reaches the bottom
    // after 2 s. It stays there for 3.5 s of sounds before it fades.
    tablet_->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.5f, designScale()), JumpTo::create(1, P(535, 562), 20 * POSY, 1)),
        MoveTo::create(1, P(533, 209)), SoundAction::create("seltzer tablet put in bottle.mp3", 0.5f),
        SoundAction::create("bubble in bottle.mp3", 3), FadeOut::create(0.1f)));
    ResetParticle(0.5f, {535, 562});
    packet->runAction(Sequence::create(DelayTime::create(2), MoveTo::create(1, toolPoint_), Hide::create(),
                                       CallFunc::create([this] { ShowNextTool(); }), Place::create(kOff),
                                       SoundAction::create("take a torch.mp3", 3)));
    scheduleOnce(
        "Do_Particle_White", [this] { Do_Particle_White(); }, 1.5f);
    return true;
}

bool Phase5_Lava_Bottle::BottleOntoTorch() {
    Sprite* torch = dragImage(kTorch);
    if (!touchIn(torch) || torch->opacity() != 254 || lightOn_) return false;
    torch->setOpacity(253);
    settingsOverlay()->Btn_Hide();
    audio().playEffect("Tap sound.mp3");
    // Ends the long pulse begun in OnDrop before the torch is moved.
    torch->stopAllActions();
    // The bottle goes above the torch first, then both shift right by 200 together; the torch's
    // 0.5 s delay keeps them in step. With the torch at 368, the bottle goes to 333 and then to
    // 533.
    dragImage(kBottle)->runAction(
        Sequence::create(MoveTo::create(0.5f, {torch->position().x - 35 * POSX, 450 * POSY}),
                         MoveBy::create(0.5f, {200 * POSX, 0})));
    torch->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, {200 * POSX, 0})));
    // The torch has left its drop place, so the hint for the next tap gets a point of its own
    // instead of the entry in hintPoints_.
    Vec2 h = P(601, 239);
    hint()->setHint(1, h.x, h.y);
    return true;
}

bool Phase5_Lava_Bottle::SwitchOnTorch() {
    Sprite* torch = dragImage(kTorch);
    if (!touchIn(torch) || torch->opacity() != 253 || lightOn_) return false;
    hint()->HideHint();
    // Set at once so that another tap can't start the narration, celebration and final popup a
    // second time.
    lightOn_ = true;
    lightFlare_->setVisible(true);
    dimBackground_->setVisible(true);
    audio().playEffect("light on.mp3");
    torch->setTexture("Phase_5_Tool_Move_7off.png");
    runAction(Sequence::create(DelayTime::create(1),
                               SoundAction::create("now observe the bottle carefully.mp3", 5)));
    auto celebration = ParticleSetup::create();
    // The high z puts the celebration in front of the dimming layer at 50.
    lab_->addChild(celebration, 4999);
    celebration->ResetParticle(true, P(512, 384), 9);
    runAction(Sequence::create(DelayTime::create(10), CallFunc::create([this] { Call_final_Popup(); })));
    return true;
}

// First link of a chain in which each colour schedules the next. Counted from the tap on the
// packet, white starts at 1.5 s, red at 3 s and yellow at 4.5 s.
void Phase5_Lava_Bottle::Do_Particle_White() {
    // Grouped particles move along with their emitter, so bubbles already in the air stay in the
    // bottle when it is carried to the torch.
    bubbles_[0]->setPositionType(ParticleConfig::PositionType::Grouped);
    bubbles_[0]->resetSystem();
    scheduleOnce(
        "Do_Particle_Red", [this] { Do_Particle_Red(); }, 1.5f);
}

void Phase5_Lava_Bottle::Do_Particle_Red() {
    bubbles_[1]->setPositionType(ParticleConfig::PositionType::Grouped);
    bubbles_[1]->resetSystem();
    scheduleOnce(
        "Do_Particle_Yellow", [this] { Do_Particle_Yellow(); }, 1.5f);
}

void Phase5_Lava_Bottle::Do_Particle_Yellow() {
    bubbles_[2]->setPositionType(ParticleConfig::PositionType::Grouped);
    bubbles_[2]->resetSystem();
}

// Ends the touch lock set by OilPour; until it runs, the funnel can't be tapped away.
void Phase5_Lava_Bottle::EnabledTouch() {
    setTouchEnabled(true);
}

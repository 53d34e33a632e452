#include "experiments/Phase6_Ghost_Marbles.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "lab/PlayArea.h"
#include "lab/steps.h"

#include <algorithm>

using namespace eng;

namespace {

SpriteToolExperiment::Panel ghostPanel() {
    SpriteToolExperiment::Panel p;
    p.pulseSeconds = 0.5f;
    p.pulseFactor = 1.05f;
    // Every used thumbnail stays where its last glide left it; the bowl's shows at the spent place.
    p.sendUsedAway = false;
    p.stopBeforeGlide = true;
    p.advancesStep = true;
    p.dimMovedOnly = true;
    // Step 0 is announced when the scene starts.
    p.narrations = {"",
                    "put some jelly marbles in the bowl.mp3",
                    "now add water to the jelly marbles.mp3",
                    "pleave it for sometimes.mp3",
                    "take a spoon and try and take the jelly marbles out.mp3",
                    "add some atomic glow to the bowl.mp3",
                    "take ultra violet light.mp3"};
    return p;
}

const Vec2 kOff{SpriteToolExperiment::kOffScreen, SpriteToolExperiment::kOffScreen};

// Where the marbles lie in the bowl, in bowl points.
constexpr Vec2 kBowlMarbles[Phase6_Ghost_Marbles::kMarbles] = {
    {93.362244f, 36.010132f},   {118.329956f, 32.037994f}, {145.243195f, 30.011414f},
    {171.183655f, 32.037994f},  {196.151367f, 30.984161f}, {229.063324f, 36.98291f},
    {245.113983f, 60.977844f},  {214.147552f, 60.977844f}, {188.207092f, 60.977844f},
    {156.267883f, 58.951233f},  {127.246979f, 58.951233f}, {92.227356f, 59.924011f},
    {109.250793f, 60.977844f},  {69.36731f, 57.978455f},   {265.055725f, 73.948059f},
    {251.112732f, 45.00824f},   {228.090576f, 61.950592f}, {173.129181f, 62.92337f},
    {141.190002f, 72.975311f},  {79.257111f, 78.892975f},  {58.342621f, 75.893616f},
    {104.224823f, 85.945526f},  {132.272949f, 91.944275f}, {164.212158f, 87.891083f},
    {193.070923f, 87.891083f},  {221.119049f, 87.891083f}, {245.113983f, 93.889801f},
    {277.053223f, 100.861298f}, {252.08551f, 112.858765f}, {214.147552f, 109.859406f},
    {183.181122f, 106.860046f}, {99.198853f, 110.832184f}, {63.368591f, 100.861298f},
    {148.161499f, 108.886627f}, {146.215973f, 108.886627f}};

// A child sprite of `parent` at `at` (parent points, scaled like every child position) and z order `z`.
std::shared_ptr<Sprite> child(Node* parent, const char* file, Vec2 at, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

Vec2 middleOf(const Node* n) {
    return {n->contentSize().width / 2, n->contentSize().height / 2};
}

uint8_t opacityByte(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

double uniform() {
    return eng::random().next();
}

} // namespace

Phase6_Ghost_Marbles::Phase6_Ghost_Marbles() : SpriteToolExperiment(ghostPanel()) {}

std::shared_ptr<Phase6_Ghost_Marbles> Phase6_Ghost_Marbles::create() {
    return make<Phase6_Ghost_Marbles>();
}

std::shared_ptr<Scene> Phase6_Ghost_Marbles::scene() {
    return sceneOf<Phase6_Ghost_Marbles>();
}

void Phase6_Ghost_Marbles::PlayArea_Create() {
    CreateTools("Phase_6_Panel_Tool_Thumb_%d.png", "Phase_6_Tool_Move_%d.png", 7, {80, 968}, 255);
    dragImage(kSpoon)->setAnchor({0.7f, 1});
    CreateBowlLayers();
    CreateJarLayers();

    marbleSplash_ = ParticleSystem::create("JellyFallParticle.plist");
    marbleSplash_->stopSystem();
    lab_->addChild(marbleSplash_, 0);
    waterStream_ = Sprite::create("Phase_6_fall-1.png");
    waterStream_->setPosition(P(545, 401));
    waterStream_->setScale(designScale());
    waterStream_->setVisible(false);
    lab_->addChild(waterStream_, 0);

    CreateClockHands();
}

void Phase6_Ghost_Marbles::CreateBowlLayers() {
    Sprite* bowl = dragImage(kBowl);
    // The waters, the back and the shadow share the bowl's canvas, so each is centred on it; negative z draws
    // them behind the bowl's see-through front.
    const Vec2 middle = middleOf(bowl);
    glowingWater_ = child(bowl, "Phase_6_Water_Yellow.png", middle, -2);
    glowingWater_->setOpacity(0);
    plainYellowWater_ = child(bowl, "Water_Yellow-wothout-glow.png", middle, -2);
    plainYellowWater_->setOpacity(0);

    waterLevel_ = lab::fillBar({.picture = "Phase_6_Water-fill-.png",
                                .from = lab::Fill::kFromBottom,
                                .parent = bowl,
                                .z = -1,
                                .pos = middle});

    // The back stands on the stage, behind everything placed in the bowl; update() keeps it under the bowl.
    bowlBack_ = Sprite::create("Phase_6_Bowl_Back.png");
    bowlBack_->setScale(designScale());
    bowlBack_->setPosition(bowl->position());
    lab_->addChild(bowlBack_, 0);
    waterTop_ = child(bowlBack_.get(), "Phase_6_Water-top.png", middleOf(bowlBack_.get()), 0);
    waterTop_->setOpacity(0);

    bowlShadow_ = child(bowl, "Phase_6_Bowl_Shadow.png", middle, -10);
    for (int k = 0; k < kMarbles; ++k) {
        bowlMarbles_[k] =
            child(bowl, "Phase_6_jelly-small.png", {kBowlMarbles[k].x * POSX, kBowlMarbles[k].y * POSY}, -2);
        bowlMarbles_[k]->setOpacity(0);
    }
}

void Phase6_Ghost_Marbles::CreateJarLayers() {
    Sprite* jar = dragImage(kJar);
    // Five rows of seven, 20 apart; the rows above the first start 5 further right.
    for (int k = 0; k < kMarbles; ++k) {
        const int row = k / 7, col = k % 7;
        const float x = (row == 0 ? 105.0f : 110.0f) + 20.0f * float(col);
        const float y = 70.0f + 20.0f * float(row);
        jarMarbles_[k] = child(jar, "Phase_6_jelly-small.png", {x * POSX, y * POSY}, -5);
    }
    jarShadow_ = child(jar, "Phase_6_Jar_Shadow.png", middleOf(jar), -5);
    jarLid_ = child(jar, "Phase_6_Jar_Top.png", middleOf(jar), 0);
}

void Phase6_Ghost_Marbles::CreateClockHands() {
    Sprite* clock = dragImage(kClock);
    const Vec2 middle = middleOf(clock);
    // The face's centre is 20 below the picture's middle (the bells are on top).
    minuteHand_ = child(clock, "Phase_6_Minute.png", {middle.x, middle.y - 20 * POSY}, 0);
    minuteHand_->setAnchor({0.5f, 0.44f});
    hourSecondHand_ = child(clock, "Phase_6_Hour_Second.png", middle, 0);
}

void Phase6_Ghost_Marbles::Button_Create() {
    hintPoints_ = {{530, 318}, {827, 256}, {707, 450}, {512, 384}, {726, 520}, {620, 510}, {522, 374}};
}

void Phase6_Ghost_Marbles::Begin() {
    stepIndex_ = kBowl;
    dropCounter_ = 0;
    // The panel comes in: the bowl to the tool point, the jar (dimmed) to the preview place above it.
    Glide(kBowl, panel_.toolPoint, 2);
    thumbnail(kJar)->setOpacity(150);
    Glide(kJar, panel_.previewPoint, 2);
    scheduleUpdate();
    runOnScene(seq(wait(0), say("take a glass bowl.mp3", 5)));
}

void Phase6_Ghost_Marbles::update(float dt) {
    SpriteToolExperiment::update(dt);
    // Also while the bowl is dragged or glides home.
    bowlBack_->setPosition(dragImage(kBowl)->position());
}

void Phase6_Ghost_Marbles::SetToolReadyForTap() {
    readyForTap_ = true;
}

void Phase6_Ghost_Marbles::Do_Jelly_Particle() {
    marbleSplash_->resetSystem();
}

void Phase6_Ghost_Marbles::playSoundOfJellyMarbles() {
    // Left with the Back key while the marbles fall: no clicks on the way out.
    if (lab::isLeaving(this)) return;
    audio().playEffect("marbles put in bowl.mp3");
}

void Phase6_Ghost_Marbles::PlaceForTap(int step, Vec2 at) {
    Sprite* tool = dragImage(step);
    tool->runAction(seq(MoveTo::create(0.2f, P(at)), call([this] { SetToolReadyForTap(); })));
    Apply_Scale_In_Out_Action(tool);
}

void Phase6_Ghost_Marbles::OnDrop(int step) {
    Sprite* tool = dragImage(step);
    switch (step) {
    case kBowl:
        // The bowl itself is never tapped: its flag admits the jar's tap later on.
        tool->runAction(seq(MoveTo::create(0.2f, P(520, 250)), say("bowl put on table tap.mp3", 1),
                            call([this] { SetToolReadyForTap(); })));
        ShowNextTool();
        break;
    case kJar:
        PlaceForTap(kJar, {833, 320});
        break;
    case kJug:
        PlaceForTap(kJug, {826.528198f, 320});
        break;
    case kClock:
        ClockSequence();
        break;
    case kSpoon:
        // Behind the bowl's front, so that it dips into the water.
        lab_->reorderChild(tool, dragImage(kBowl)->zOrder() - 1);
        PlaceForTap(kSpoon, {780, 580});
        break;
    case kDropper:
        PlaceForTap(kDropper, {620, 510});
        break;
    case kLight:
        UltravioletSequence();
        break;
    default:
        break;
    }
}

void Phase6_Ghost_Marbles::ClockSequence() {
    Sprite* clock = dragImage(kClock);
    clock->runAction(seq(MoveTo::create(0.2f, P(512, 384)), wait(3.7f),
                         say("the jelly marbles become invisible.mp3", 2.45f),
                         MoveTo::create(0.5f, toolPoint_), call([this] { ShowNextTool(); }), Hide::create()));
    minuteHand_->runAction(seq(wait(1.2f), RotateBy::create(2, 360)));
    runOnScene(seq(wait(1.2f), say("Time clock.mp3", 0.78f), say("Time clock.mp3", 0.78f),
                   say("Time clock.mp3", 0.44f)));
    // Night falls for a while behind the clock.
    auto night = LayerColor::create(Color4{0, 0, 0, 150});
    lab_->addChild(night, clock->zOrder() - 1);
    night->runAction(seq(wait(4), RemoveSelf::create()));
    // In the water the marbles fade away, each at its own pace (0.5 to 7.5 s).
    for (auto& m : bowlMarbles_)
        m->runAction(FadeOut::create(float((uniform() * 1.4 + 0.1) * 5)));
}

void Phase6_Ghost_Marbles::UltravioletSequence() {
    Sprite* light = dragImage(kLight);
    Sprite* bowl = dragImage(kBowl);
    lab_->reorderChild(light, bowl->zOrder() - 1);
    light->runAction(seq(MoveTo::create(0.2f, P(533, 336)), MoveBy::create(0.2f, {0, -100 * POSY}),
                         say("light on.mp3", 0.31f),
                         say("you'll see the jelly marble glowing in the dark.mp3", 3.2f)));
    // The room stays dark; the bowl and what is in it are drawn in front of the darkness.
    lab_->addChild(LayerColor::create(Color4{0, 0, 0, 150}), bowl->zOrder() - 2);
    glowingWater_->runAction(seq(wait(0.4f), FadeIn::create(0.2f)));
    for (auto& m : bowlMarbles_)
        m->runAction(seq(wait(0.4f), Show::create(), FadeTo::create(0.2f, 70)));
    finish({.burstDelay = 5, .popupDelay = 5});
}

bool Phase6_Ghost_Marbles::touchIn(Node* n) const {
    return n->boundingBox().contains(touchPoint_);
}

bool Phase6_Ghost_Marbles::HandleTap() {
    if (!readyForTap_) return false;
    return TapJar() || TapJug() || TapSpoon() || TapDropper();
}

bool Phase6_Ghost_Marbles::TapJar() {
    Sprite* jar = dragImage(kJar);
    if (!touchIn(jar)) return false;
    readyForTap_ = false;
    settingsOverlay()->Btn_Hide();
    marbleSplash_->setPosition(P(619, 359));
    jarLid_->runAction(seq(MoveBy::create(0.5f, {0, 50 * POSY}),
                           MoveBy::create(0.5f, {500 * POSX, jarLid_->position().y}), RemoveSelf::create()));
    audio().playEffect("other button.mp3");
    jar->stopAllActions();
    jar->runAction(seq(
        wait(1), Spawn::create(RotateBy::create(0.5f, -110), MoveBy::create(0.5f, {-100 * POSX, 150 * POSY})),
        wait(4), RotateBy::create(0.5f, 110), MoveTo::create(0.5f, toolPoint_), Hide::create(),
        Place::create(kOff), call([this] { ShowNextTool(); })));

    // The marbles roll to the jar's mouth and fall out...
    const Size j = jar->contentSize();
    for (auto& m : jarMarbles_) {
        const double u = uniform(), v = uniform();
        const Vec2 inMouth{j.width / 2 - float(u) * 50 * POSX, j.height / 2 + float(v) * 50 * POSY};
        m->runAction(seq(wait(2), MoveTo::create(1, inMouth), MoveBy::create(1, {-20 * POSX, 100 * POSY}),
                         call([this] { Do_Jelly_Particle(); }), FadeOut::create(0.1f)));
    }
    // ...and land in the bowl one by one between 5.1 and 6 s, each with its click.
    for (auto& m : bowlMarbles_) {
        const float landing = float((uniform() * 9 + 1) * 0.1);
        m->runAction(seq(wait(5), wait(landing), FadeIn::create(0.1f)));
        runOnScene(seq(wait(5), wait(landing), call([this] { playSoundOfJellyMarbles(); })));
    }
    return true;
}

bool Phase6_Ghost_Marbles::TapJug() {
    Sprite* jug = dragImage(kJug);
    if (!touchIn(jug)) return false;
    settingsOverlay()->Btn_Hide();
    readyForTap_ = false;
    jug->stopAllActions();
    jug->runAction(
        seq(Spawn::create(RotateBy::create(0.5f, -45), MoveBy::create(0.5f, {-120 * POSX, 200 * POSY})),
            wait(3), RotateBy::create(0.5f, 45), MoveTo::create(0.5f, toolPoint_), Hide::create(),
            Place::create(kOff), call([this] { ShowNextTool(); })));
    waterStream_->runAction(seq(wait(0.5f), Show::create(),
                                frames({"Phase_6_fall-1.png", "Phase_6_fall-2.png", "Phase_6_fall-2.png",
                                        "Phase_6_fall-3.png", "Phase_6_fall-3.png", "Phase_6_fall-3.png",
                                        "Phase_6_fall-2.png", "Phase_6_fall-2.png", "Phase_6_fall-1.png"},
                                       0.3f),
                                Hide::create()));
    runOnScene(seq(wait(0.6f), say("water pour in bowl.mp3", 1.5f)));
    waterLevel_->runAction(seq(wait(1), ProgressFromTo::create(1, waterLevel_->percentage(), 100)));
    waterTop_->runAction(seq(wait(4), FadeIn::create(1)));
    return true;
}

bool Phase6_Ghost_Marbles::TapSpoon() {
    Sprite* spoon = dragImage(kSpoon);
    if (!touchIn(spoon)) return false;
    settingsOverlay()->Btn_Hide();
    auto dip = [] { return MoveBy::create(1, {-50 * POSX, -100 * POSY}); };
    auto back = [] { return MoveBy::create(1, {50 * POSX, 100 * POSY}); };
    readyForTap_ = false;
    if (spoon->opacity() == 255) {
        // The first try brings nothing out; the spoon may be tapped again once it is back.
        spoon->setOpacity(254);
        spoon->runAction(seq(dip(), back(), call([this] { SetToolReadyForTap(); })));
        runOnScene(seq(wait(1.1f), say("seet the marble with spoon.mp3", 0.73f)));
    } else {
        spoon->setOpacity(253);
        spoon->stopAllActions();
        spoon->runAction(seq(dip(), back(), wait(2), MoveTo::create(0.5f, P(80, 520)),
                             call([this] { ShowNextTool(); }), Place::create(kOff)));
        runOnScene(seq(wait(1.2f), say("seet the marble with spoon.mp3", 0.78f)));
    }
    return true;
}

bool Phase6_Ghost_Marbles::TapDropper() {
    Sprite* dropper = dragImage(kDropper);
    if (!touchIn(dropper)) return false;
    settingsOverlay()->Btn_Hide();
    // Taps 1 to 4 keep it in place and ready; the fifth also sends it home.
    if (dropCounter_ > 3) {
        readyForTap_ = false;
        dropper->runAction(seq(wait(1), MoveTo::create(0.5f, toolPoint_), call([this] { ShowNextTool(); }),
                               Place::create(kOff)));
    }
    AddYellowDrop();
    return true;
}

void Phase6_Ghost_Marbles::AddYellowDrop() {
    audio().playEffect("color Drop.mp3");
    const int n = ++dropCounter_;
    auto drop = Sprite::create("Phase_6_Yellow-drop.png");
    drop->setPosition(P(540, 470));
    drop->setAnchor({0.5f, 1});
    drop->setScale(0);
    lab_->addChild(drop, 0);
    drop->runAction(seq(ScaleTo::create(0.1f, designScale()), MoveBy::create(1, {0, -150 * POSY}),
                        FadeOut::create(0.2f), RemoveSelf::create()));

    plainYellowWater_->runAction(seq(wait(1.1f), FadeTo::create(0.5f, opacityByte(n * 51))));
    waterLevel_->runAction(seq(wait(1.1f), FadeTo::create(0.5f, opacityByte(255 - n * 51))));
    waterTop_->runAction(seq(wait(1.1f), FadeTo::create(0.5f, opacityByte(255 - n * 51))));
    if (n >= 4) {
        waterTop_->setVisible(false);
        waterLevel_->setVisible(false);
    }
}

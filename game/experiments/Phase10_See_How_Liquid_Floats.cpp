/*
 * Drives a tray experiment in which liquids rise as stretched sprites in a bowl and solid pieces
 * then sink into them. PlayArea_Create makes the stage sprites first, because Button_Create copies
 * pointers to some of them into the tool records it gives to buildTray. From there the records
 * steer the play: a drop leads to the tool's `then` callback, which starts a pour or calls dropIn.
 * The bolt, grape and tomato records name no slide, so dropIn itself calls MoveAllObjectsDown when
 * the piece has come to rest. The spoken observations depend on observation_, which the bolt's
 * drop sets and Vocal_Sound moves on.
 */
#include "experiments/Phase10_See_How_Liquid_Floats.h"

#include "engine/audio.h"
#include "lab/steps.h"

using namespace eng;
// The tray's pick-up points subtract I5_Height (lab::at); targets, stage objects and carry-backs do not.
using lab::at;
using lab::atKeepX;

using Self = Phase10_See_How_Liquid_Floats;

namespace {
// Where a used target marker is sent, so that it is never entered again.
const Vec2 kMarkerAway{10000, 100000};
} // namespace

void Self::PlayArea_Create() {
    // All at z 0, drawn in this order; the liquids start flat (scale y 0) and rise when poured.
    auto add = [this](const std::string& file, float x, float y, Vec2 anchor, float scaleY, bool visible) {
        // Callers give scaleY in design terms, 0 for a flat layer or 1 for full height. The factor
        // POSY makes 1 the same height that riseTo and grow scale up to, and leaves 0 at 0.
        return addSprite(
            nullptr, 0, file,
            {.pos = atKeepX(x, y), .anchor = anchor, .scaleY = scaleY * POSY, .visible = visible});
    };
    const Vec2 centre{0.5f, 0.5f};
    // The three bowl parts stay hidden until the bowl is dropped, when its record's show list
    // reveals them together.
    bowlTop_ = add("Bowl_top_part.png", 596, 305, centre, 1, false);
    bowlBottom_ = add("Bowl_bottom_part.png", 596, 297, centre, 1, false);
    // The anchor of a liquid sprite is the point that stays put while it is stretched, so its y
    // value decides how much of the layer grows upwards and how much downwards. Changing an anchor
    // shifts the finished layer even if its position is kept.
    syrupTop_ = add("top-sugar-syrup.png", 596, 218, {0.5f, 0.64f}, 0, true);
    syrupStream_ = add("SugarSyrupfall0.png", 815, 409, centre, 1, true);
    syrupFill_ = add("fill-sugar-syrup.png", 596, 218, {0.5f, 0.36f}, 0, true);
    waterTop_ = add("top-water.png", 596, 279, {0.5f, 0.35f}, 0, true);
    waterStream_ = add("jugfall0.png", 641, 405, centre, 1, true);
    waterFill_ = add("fill-water.png", 596, 279, {0.5f, 0.05f}, 0, true);
    oilTop_ = add("top-oil.png", 596, 279, {0.5f, 0.88f}, 0, true);
    oilStream_ = add("OilBottlefall0.png", 494, 389, centre, 1, true);
    oilFill_ = add("fill-oil.png", 596, 279, {0.5f, 0.64f}, 0, true);
    // The bolt, grape and tomato are visible from the start but wait far off the stage at x 10000.
    // dropIn brings them in by setting their position, so no show or hide is needed.
    bolt_ = add("Move_Bolt.png", 10000, 1000, centre, 1, true);
    grape_ = add("Move_Grapes.png", 10000, 1000, centre, 1, true);
    tomatoPiece_ = add("Move_Tomato.png", 10000, 1000, centre, 1, true);
    // Added last, so that the bowl's front is drawn over the liquids and over the pieces lying in
    // them.
    bowlFront_ = add("Bowl_front_part.png", 596, 311, centre, 1, false);
}

// Narrations are remembered (kKept) so that a later one can cut them off (kCutPrevious): the oil's and the
// jug's instructions, the call for the bolt and the observations do, the others do not.
void Self::Button_Create() {
    // Every drop hides the hint and bursts on the stage's particle layer; the records below add the rest.
    auto stageBurst = [](Node* node = nullptr) { return DropBurst{.kind = DropBurst::kStage, .node = node}; };
    // The records must stand in the order of the Tool enum, because its values are used as
    // indexes, as in tools_[kJug] and button(kGraphs).
    buildTray(
        {
            {.name = "bowl",
             .button = "BtnBowl.png",
             .drag = "Move_Bowl.png",
             .pickUp = at(82, 379),
             .target = atKeepX(594, 199),
             .action = [this] { BowlAction(); },
             .open = [this] { Bowl_Open_Animation(); },
             .close = [this] { Bowl_Close_Animation(); },
             .place = PlaceDrop{.show = {bowlFront_.get(), bowlTop_.get(), bowlBottom_.get()},
                                .burst = stageBurst(bowlFront_.get()),
                                .slide = {TraySlide::kNow}},
             .then = [this] { narrate("add some sugar syrup in to it.mp3", Voice::kKept); }},
            {.name = "sugar syrup",
             .button = "BtnSugarSyrup.png",
             .drag = "Move_SugarSyrup.png",
             .pickUp = at(314, 397),
             .target = atKeepX(992, 405),
             .dragAnchor = {1, 0.5f},
             .bounceToDesignScale = false,
             .action = [this] { SugarAction(); },
             .open = [this] { Sugar_Open_Animation(); },
             .close = [this] { Sugar_Close_Animation(); },
             .place = PlaceDrop{.keepDragImage = true, .burst = stageBurst(), .slide = {TraySlide::kOnClose}},
             .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(314, 397)},
             .then = [this] { pourSyrup(); }},
            {.name = "oil",
             .button = "BtnOilBottle.png",
             .drag = "Move_OilBottle.png",
             .pickUp = at(93, 328),
             .target = atKeepX(338, 366),
             .bounceToDesignScale = false,
             .action = [this] { OilAction(); },
             .open = [this] { Oil_Open_Animation(); },
             .close = [this] { Oil_Close_Animation(); },
             .place = PlaceDrop{.keepDragImage = true, .burst = stageBurst(), .slide = {TraySlide::kOnClose}},
             .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(93, 328)},
             .then = [this] { pourOil(); },
             .current = [this] { narrate("now add some vegetable oil to it.mp3", Voice::kCutPrevious); }},
            {.name = "jug",
             .button = "BtnJug.png",
             .drag = "WaterJug1.png",
             .pickUp = at(113, 449),
             .target = atKeepX(910, 500),
             .dragAnchor = {0.8f, 0.5f},
             .bounceToDesignScale = false,
             .action = [this] { JugAction(); },
             .open = [this] { Jug_Open_Animation(); },
             .close = [this] { Jug_Close_Animation(); },
             .place = PlaceDrop{.keepDragImage = true, .burst = stageBurst(), .slide = {TraySlide::kOnClose}},
             .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(113, 449)},
             .then = [this] { pourWater(); },
             .current = [this] { narrate("add some water.mp3", Voice::kCutPrevious); }},
            {.name = "bolt",
             .button = "BtnBolt.png",
             .drag = "Move_Bolt.png",
             .pickUp = at(82, 387),
             .target = atKeepX(590, 525),
             .action = [this] { BoltAction(); },
             .open = [this] { Bolt_Open_Animation(); },
             .close = [this] { Bolt_Close_Animation(); },
             .place = PlaceDrop{.burst = stageBurst()},
             .then =
                 [this] {
                     // Has to be set before Vocal_Sound runs, which says nothing while the state
                     // is 0. That call moves the state on to 2 at once, ready for the grape.
                     observation_ = 1;
                     Vocal_Sound();
                     dropIn(kBolt, *bolt_);
                 }},
            {.name = "grape",
             .button = "BtnGrapes.png",
             .drag = "Move_Grapes.png",
             .pickUp = at(104, 373),
             .target = atKeepX(615, 525),
             .dragAnchor = {0.5f, -0.5f},
             .action = [this] { GraphsAction(); },
             .open = [this] { Graphs_Open_Animation(); },
             .close = [this] { Graphs_Close_Animation(); },
             .place = PlaceDrop{.keepButton = true, .burst = stageBurst()},
             .then =
                 [this] {
                     // The button keeps its slot after the drop, so it is dimmed to about half of
                     // the full 255 to show that it has been used.
                     button(kGraphs)->setOpacity(125);
                     hint()->StopScalingEffect(buttonImage(kGraphs));
                     dropIn(kGraphs, *grape_);
                 },
             .current = [this] { narrate("now put 1 grap in to it.mp3", Voice::kKept); }},
            {.name = "tomato",
             .button = "BtnTomato.png",
             .drag = "Move_Tomato.png",
             .pickUp = at(99, 371),
             .target = atKeepX(580, 525),
             .dragAnchor = {0.5f, -0.5f},
             .action = [this] { TomatoAction(); },
             .open = [this] { Tomato_Open_Animation(); },
             .close = [this] { Tomato_Close_Animation(); },
             .place = PlaceDrop{.keepButton = true, .burst = stageBurst()},
             .then =
                 [this] {
                     button(kTomato)->setOpacity(125);
                     dropIn(kTomato, *tomatoPiece_);
                     // The tomato sinks for 1.5 seconds in dropIn, so a wait of 2 starts this
                     // sentence half a second after it comes to rest.
                     runOnScene(seq(
                         wait(2), say("you can observe the piece of tomato sattling in the vegetable oil.mp3",
                                      4.44f)));
                     // Both delays count from the drop, not from the end of the narration. With
                     // the sentence starting at 2, a delay of 8 leaves it 6 seconds; a longer
                     // recording needs larger values here.
                     finish({.burstDelay = 8, .popupDelay = 8});
                 },
             .current =
                 [this] {
                     narrate("take a small piece of tomato and place it on the liquide.mp3", Voice::kKept);
                 }},
        },
        {.firstSlideSeconds = 2,
         .dragOrder = {kSugar, kBowl, kOil, kJug, kBolt, kGraphs, kTomato},
         .buttonsNeverDisabled = true,
         .hideHintOnReturn = true});

    // The fruit drawn on the grape's and the tomato's buttons is what the finger takes away.
    const Size grapes = buttonImage(kGraphs)->contentSize();
    // Placed by fractions of the button picture's own size, so it needs the button that buildTray
    // has just made. On a picture 130 wide and 80 high the grapes would sit at (100, 10). The
    // tool's open animation hides this sprite and its close animation shows it again.
    grapeOnButton_ =
        addSprite(buttonImage(kGraphs), 15, "Move_Grapes.png",
                  {.pos = {grapes.width / 1.3f, grapes.height * 0.125f}, .scaleX = 1, .scaleY = 1});
    const Size tomato = buttonImage(kTomato)->contentSize();
    tomatoOnButton_ = addSprite(buttonImage(kTomato), 15, "Move_Tomato.png",
                                {.pos = {tomato.width / 1.3f, tomato.height / 5}, .scaleX = 1, .scaleY = 1});
    hint()->setScalingEffect(buttonImage(kBowl));
}

void Self::Begin() {
    FirstAllObjectsDown();
    runOnScene(seq(wait(0.5f), say("take a glass bowl.mp3", 1.72f)));
}

void Self::BowlAction() {
    settingsOverlay()->Btn_Hide();
    pickUp(kBowl);
}

void Self::SugarAction() {
    settingsOverlay()->Btn_Hide();
    pickUp(kSugar);
}

// Traced through a normal game: the bolt's drop calls with state 1, fails the first test, sets 2
// and speaks of the bolt; the grape's call then finds 2 and speaks of the grape. Nothing leaves
// state 2, so a further call would repeat the grape's sentence.
void Self::Vocal_Sound() {
    if (observation_ == 2) narrate("you can see the graps sattles in water.mp3", Voice::kCutPrevious);
    if (observation_ == 1) {
        observation_ = 2;
        narrate("you'll observe the bolt satteling in the sugar syrup.mp3", Voice::kCutPrevious);
    }
}

void Self::MoveAllObjectsDown() {
    // The jug's height is read before the base class moves the tray on, since the test is about
    // the slot the jug is in now.
    const float y = button(kJug)->position().y;
    // The band is kept in design units and scaled to the screen here, with both ends excluded. A
    // band from 100 to 200 with POSY 1.5 accepts heights between 150 and 300. Calls made while the
    // jug is outside the band, such as those after later tools, pass without this narration.
    if (y > tools_[kJug].spec.bandLow * POSY && y < tools_[kJug].spec.bandHigh * POSY)
        narrate("put a bolt in the liquid.mp3", Voice::kCutPrevious);
    TrayExperiment::MoveAllObjectsDown();
}

// --- the steps' own parts

namespace {
// A layer's surface rises to its level while it grows to full height, half a second after the pour begins.
ActionPtr riseTo(Vec2 level) {
    // The stretch and the move run side by side for one second, so the surface arrives after 1.5
    // seconds in all. The level is an absolute screen position that the caller has already
    // converted.
    return Sequence::create(DelayTime::create(0.5f),
                            Spawn::create(ScaleTo::create(1, POSX, POSY), MoveTo::create(1, level)));
}
// For the body of a layer, which stretches about its anchor without moving. Its wait and duration
// must match those of riseTo, or the body and its surface would come apart on the way up.
ActionPtr grow() {
    return Sequence::create(DelayTime::create(0.5f), ScaleTo::create(1, POSX, POSY));
}
} // namespace

void Self::pourSyrup() {
    // The bottle takes the marker's position before the next line sends the marker away. In the
    // other order the bottle would leave the stage with it.
    dragImage(kSugar)->setPosition(targetMarker(kSugar)->position());
    targetMarker(kSugar)->setPosition(kMarkerAway);
    syrupStream_->runAction(lab::framesThereAndBack(
        {"SugarSyrupfall0.png", "SugarSyrupfall1.png", "SugarSyrupfall2.png"}, 0.1f, 1.2f, 0.2f));
    runOnScene(seq(wait(0.2f), say("sugar syrup pour in bowl.mp3", 1.5f)));
    syrupTop_->runAction(riseTo(atKeepX(596, 278)));
    syrupFill_->runAction(grow());
}

void Self::pourOil() {
    dragImage(kOil)->setPosition(targetMarker(kOil)->position());
    oilStream_->runAction(lab::framesThereAndBack(
        {"OilBottlefall0.png", "OilBottlefall1.png", "OilBottlefall2.png", "OilBottlefall3.png"}, 0.1f, 1.2f,
        0.2f));
    runOnScene(seq(wait(0.2f), say("vegetable oil pour in bowl.mp3", 1.5f)));
    // This level is provisional: pourWater later raises the surface from 327 to 382.
    oilTop_->runAction(riseTo(atKeepX(596, 327)));
    oilFill_->runAction(grow());
}

void Self::pourWater() {
    Sprite& jug = *dragImage(kJug);
    jug.setPosition(targetMarker(kJug)->position());
    // Seven frames of 0.15 take 1.05 seconds, and with the wait and the last frame the jug is busy
    // for about 2.15. That stays within the 2.5 delay its record sets before it is carried back.
    jug.runAction(seq(Animate::create(Animation::numbered("WaterJug%d.png", 1, 7, 0.15f)), wait(1),
                      frames({"WaterJug8.png"}, 0.1f)));
    waterStream_->runAction(lab::framesThereAndBack(
        {"jugfall0.png", "jugfall1.png", "jugfall2.png", "jugfall3.png"}, 0.1f, 1.2f, 0.2f));
    runOnScene(seq(wait(0.4f), say("water pour in bowl.mp3", 1.5f)));
    waterTop_->runAction(riseTo(atKeepX(596, 344)));
    waterFill_->runAction(grow());
    // The water goes under the oil and lifts it.
    oilTop_->runAction(riseTo(atKeepX(596, 382)));
    // The body is already at full height, so it is shifted rather than stretched. The 55 is the
    // surface's own climb, 382 less 327, and the timing equals that of riseTo, so the two rise as
    // one. A relative move does not go through atKeepX, hence the explicit POSY.
    oilFill_->runAction(seq(wait(0.5f), MoveBy::create(1, {0, 55 * POSY})));
}

// The sink distance picks the layer in which a piece rests. From the targets' design height of 525
// the bolt ends at 245, below the syrup surface at 278; the grape at 310, below the water's at
// 344; the tomato at 365, below the oil's at 382. Change a liquid level or a target and these
// distances must follow. A tool without a case is only placed at its target: nothing sinks and the
// tray does not move on.
void Self::dropIn(int tool, Sprite& thing) {
    thing.stopAllActions();
    thing.setPosition(targetMarker(tool)->position());
    // The position has been taken over by now, so the marker can go.
    targetMarker(tool)->setPosition(kMarkerAway);
    switch (tool) {
    case kBolt:
        // The tray moves on 2.9 seconds after the drop, which leaves 1.4 seconds after the bounce
        // for the bolt's observation, begun at the drop itself.
        thing.runAction(seq(Ease::bounceOut(MoveBy::create(1.5f, {0, -280 * POSY})), wait(1.4f),
                            call([this] { MoveAllObjectsDown(); })));
        runOnScene(seq(wait(0.6f), say("nut put in bowl.mp3", 0.96f)));
        break;
    case kGraphs:
        // The grape's observation waits until it has settled, at 2 seconds, and the tray follows
        // at 3.5. The back easing carries the piece slightly past its resting place and returns
        // it, like something buoyant.
        thing.runAction(seq(Ease::backOut(MoveBy::create(1.5f, {0, -215 * POSY})), wait(0.5f),
                            call([this] { Vocal_Sound(); }), wait(1.5f),
                            call([this] { MoveAllObjectsDown(); })));
        runOnScene(seq(wait(0.5f), say("grape put in bowl.mp3", 0.7f)));
        break;
    case kTomato:
        // The tray moves as soon as the tomato rests; its observation and the finish are timed
        // separately in its record.
        thing.runAction(seq(Ease::backOut(MoveBy::create(1.5f, {0, -160 * POSY})),
                            call([this] { MoveAllObjectsDown(); })));
        runOnScene(seq(wait(0.5f), say("tomato put in bowl.mp3", 0.44f)));
        break;
    }
}

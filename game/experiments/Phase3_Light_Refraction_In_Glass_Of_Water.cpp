/*
 * Runs a tray-driven experiment in which each tool dropped on its target reveals or animates
 * sprites that already stand on the stage. PlayArea_Create() makes those sprites first, because
 * the tray table in Button_Create() takes raw pointers to them. Each table entry describes one
 * tool from pick-up to return, and its callbacks lead into drawArrow() and pourWater(). These two
 * share timings with the table: their moves must be over before the 2.5 s carry-back takes the
 * tool away.
 */
#include "experiments/Phase3_Light_Refraction_In_Glass_Of_Water.h"

#include "engine/audio.h"
#include "lab/ImageChange.h"
#include "lab/steps.h"

using namespace eng;
// Nothing in this experiment but the tray buttons is shifted by I5_Height.
using lab::atKeepX;

using Self = Phase3_Light_Refraction_In_Glass_Of_Water;

// The glass's back, the water and the glass's front share z 10, so the order in which they are
// created here is what puts the water between the two halves. Keep that order when adding sprites.
void Self::PlayArea_Create() {
    const float u = designScale();
    placedPaper_ = addSprite(nullptr, 10, "Move_Paper.png",
                             {.pos = atKeepX(565, 230), .scaleX = u, .scaleY = u, .visible = false});
    dottedArrow_ = addSprite(nullptr, 10, "Arrow_Dotted.png",
                             {.pos = atKeepX(551, 245), .scaleX = u, .scaleY = u, .visible = false});
    // Stands exactly where the dotted arrow does, so the drawn strokes cover it. It stays on the
    // stage when the glass step hides the dotted one.
    arrowDrawing_ = addSprite(nullptr, 10, "Arrow Animation1.png",
                              {.pos = atKeepX(551, 245), .scaleX = u, .scaleY = u, .visible = false});
    // Never revealed by the pencil's step, which keeps the drag image instead. This sprite only
    // lends its position to the drop burst and to the start of drawArrow().
    placedPencil_ = addSprite(
        nullptr, 10, "Move_Pencil.png",
        {.pos = atKeepX(544, 442), .anchor = {0.5f, 1}, .scaleX = u, .scaleY = u, .visible = false});
    glassBack_ = addSprite(nullptr, 10, "Glass-Back5.png", {.pos = atKeepX(551, 245), .visible = false});
    // The water starts flat (scale y 0) on the glass's bottom and rises when the jug pours.
    waterFill_ = addSprite(nullptr, 10, "water-fill.png",
                           {.pos = atKeepX(551, 92), .anchor = {0.5f, 0}, .scaleY = 0, .visible = false});
    // Same position, anchor and zero height as the fill, so one identical scaling in pourWater()
    // keeps the two together.
    waterTop_ = addSprite(nullptr, 10, "water_top.png",
                          {.pos = atKeepX(551, 92), .anchor = {0.5f, 0}, .scaleY = 0, .visible = false});
    glassFront_ = addSprite(nullptr, 10, "glass-front.png", {.pos = atKeepX(551, 245), .visible = false});
    jugPour_ = addSprite(nullptr, 9, "jugfall0.png", {.pos = atKeepX(614, 343)});
}

// The entries must stand in the order of the Tool enum, whose values are used to look up buttons,
// drag images and targets.
void Self::Button_Create() {
    buildTray(
        {
            {.name = "paper",
             .button = "BtnPaper.png",
             .drag = "Move_Paper.png",
             .pickUp = atKeepX(80, 400),
             .target = atKeepX(523, 237),
             .home = atKeepX(80, 400),
             .action = [this] { PaperAction(); },
             .open = [this] { Paper_Open_Animation(); },
             .close = [this] { Paper_Close_Animation(); },
             .place = PlaceDrop{.show = {placedPaper_.get(), dottedArrow_.get()},
                                .sound = "paper put tap.mp3",
                                .burst = {.kind = DropBurst::kStage, .node = placedPaper_.get()},
                                .slide = {TraySlide::kNow}}},
            {.name = "pencil",
             .button = "BtnPencil.png",
             .drag = "Move_Pencil.png",
             .pickUp = atKeepX(71, 421),
             .target = atKeepX(538, 439),
             .home = atKeepX(96, 502),
             .dragAnchor = {0.5f, 1},
             .action = [this] { PencilAction(); },
             .open = [this] { Pencil_Open_Animation(); },
             .close = [this] { Pencil_Close_Animation(); },
             .place = PlaceDrop{.keepDragImage = true,
                                .burst = {.kind = DropBurst::kStage, .node = placedPencil_.get()}},
             .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(78, 421)},
             .then = [this] { drawArrow(); },
             // Back in the tray after drawing: the next instruction, and the slide 2.1 s later.
             .closedAfterStep =
                 [this] {
                     // The sentence lasts 2.06 s and the slide waits 2.1 s, so the tray moves just
                     // after the last word.
                     runOnScene(say("now take an empty glass.mp3", 2.06f));
                     slideAfter(2.1f);
                     hint()->StopScalingEffect(buttonImage(kPencil));
                     // Dims the pencil. GlassAction() reads opacity the same way: only 255 counts
                     // as live.
                     button(kPencil)->setOpacity(125);
                 },
             .current =
                 [this] {
                     // The glass has no such entry, since the pencil's return already announces
                     // it.
                     runOnScene(seq(wait(0.5f), say("with a pencil make an arrow on it.mp3", 2.87f)));
                 }},
            {.name = "glass",
             .button = "BtnGlass.png",
             .drag = "Move_Glass.png",
             .pickUp = atKeepX(84, 390),
             .target = atKeepX(547, 88),
             .home = atKeepX(84, 390),
             .hintOffset = {0, 80 * POSY},
             .action = [this] { GlassAction(); },
             .open = [this] { Glass_Open_Animation(); },
             .close = [this] { Glass_Close_Animation(); },
             .place = PlaceDrop{.show = {glassBack_.get(), glassFront_.get()},
                                .sound = "glass put on table tap.mp3",
                                .burst = {.kind = DropBurst::kStage, .node = glassFront_.get()},
                                .slide = {TraySlide::kNow}},
             // The glass stands in front of the arrow, which is now seen through it.
             .then = [this] { dottedArrow_->setVisible(false); }},
            {.name = "jug",
             .button = "BtnJug.png",
             .drag = "WaterJug1.png",
             .pickUp = atKeepX(96, 423),
             .target = atKeepX(921, 440),
             .home = atKeepX(96, 423),
             .dragAnchor = {0.8f, 0.5f},
             .action = [this] { JugAction(); },
             .open = [this] { Jug_Open_Animation(); },
             .close = [this] { Jug_Close_Animation(); },
             .place = PlaceDrop{.keepDragImage = true,
                                .sound = "glass put on table tap.mp3",
                                .burst = {.kind = DropBurst::kStage},
                                .slide = {TraySlide::kOnClose}},
             .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(78, 421)},
             .then = [this] { pourWater(); },
             .closedAfterStep =
                 [this] {
                     // Tied to the jug's return rather than its drop: the water stops rising 2 s
                     // after the drop, and the jug leaves at 2.5 s.
                     finish({.burstDelay = 2.45f,
                             .popupDelay = 1,
                             .saying = "you'll observe that the arrow points in the opposite direction.mp3",
                             .sayingSeconds = 4.2f});
                 },
             .current =
                 [this] {
                     runOnScene(seq(wait(0.5f), say("take some water and add it to the glass.mp3", 2.87f)));
                 }},
        },
        {.firstY = 694, .resetOrder = {kGlass, kPencil, kPaper, kJug}, .hideHintOnReturn = true});
    hint()->setScalingEffect(buttonImage(kPaper));
}

void Self::Begin() {
    // The paper's button starts one slot above the current one, so a single slide brings it in.
    MoveAllObjectsDown();
    // The paper has no .current callback in the table, so its instruction is started here.
    runOnScene(seq(wait(0.5f), say("take a sheet of paper.mp3", 1.85f)));
}

void Self::GlassAction() {
    // Checked before anything else, so that a tap on a dimmed button neither cuts off the speech
    // nor picks up the glass.
    if (button(kGlass)->opacity() != 255) return;
    // The glass's own instruction replaces whatever is still being said.
    audio().stopAllEffects();
    // Must follow stopAllEffects(), which would otherwise silence this sentence too.
    audio().playEffect("place it in front of the arrow.mp3");
    pickUp(kGlass);
}

// --- the steps' own parts

void Self::drawArrow() {
    runOnScene(seq(wait(1), say("pencil drag.mp3", 0.57f)));
    // The pencil itself draws the arrow over the dotted one before it is carried back.
    Sprite& pencil = *dragImage(kPencil);
    // Both pencil sprites are anchored at the top centre, so the position carries over without a
    // jump.
    pencil.setPosition(placedPencil_->position());
    // After 1 s, five moves of 0.2 s: to the arrow's left end, along the shaft in two moves (x 539
    // to 605), then two for the head. They end at 2 s.
    pencil.runAction(seq(wait(1), MoveTo::create(0.2f, atKeepX(539, 441)),
                         MoveTo::create(0.2f, atKeepX(571, 440)), MoveTo::create(0.2f, atKeepX(605, 440)),
                         MoveTo::create(0.2f, atKeepX(582, 452)), MoveTo::create(0.2f, atKeepX(585, 424))));
    arrowDrawing_->setVisible(true);
    // The 1.2 s covers the pencil's wait and its first move, which draws nothing. Four pictures of
    // 0.2 s then keep pace with the four remaining moves.
    arrowDrawing_->runAction(seq(wait(1.2f), ImageChange::create("Arrow Animation2.png", 0.2f),
                                 ImageChange::create("Arrow Animation3.png", 0.2f),
                                 ImageChange::create("Arrow Animation4.png", 0.2f),
                                 ImageChange::create("Arrow Animation5.png", 0.2f)));
}

void Self::pourWater() {
    runOnScene(seq(wait(1), say("water pour in glass.mp3", 1.76f)));
    // The jug tips over the glass from beside it.
    Sprite& jug = *dragImage(kJug);
    // The jug was dragged by a point near its right side (0.8). The offset below is measured to
    // its centre, so with the old anchor it would stand too far left.
    jug.setAnchor({0.5f, 0.5f});
    // In design units the target's x of 921 becomes 921 - 139 = 782, at the same height.
    jug.setPosition(targetMarker(kJug)->position() - Vec2{139 * POSX, 0});
    for (Sprite* water : {waterFill_.get(), waterTop_.get()}) {
        water->setVisible(true);
        // Anchored at the bottom, the water grows upwards from 1 s to 2 s. When the arrow flips at
        // 1.7 s it is about seven tenths of the way up.
        water->runAction(seq(wait(1), ScaleTo::create(1, POSX, POSY)));
    }
    // Seen through the risen water, the arrow points the other way.
    arrowDrawing_->runAction(seq(wait(1.7f), call([this] { arrowDrawing_->setFlipX(true); })));
    jugPour_->runAction(lab::framesThereAndBack(
        {"jugfall0.png", "jugfall1.png", "jugfall2.png", "jugfall3.png"}, 0.1f, 1, 1));
    // Starts at picture 2 because the drag image already shows WaterJug1.png. The 1 s wait matches
    // the sound and the water.
    jug.runAction(seq(wait(1), Animate::create(Animation::numbered("WaterJug%d.png", 2, 8, 0.2f))));
}

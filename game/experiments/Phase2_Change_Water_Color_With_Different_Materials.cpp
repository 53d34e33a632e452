/*
 * Plays an experiment in which cabbage water is made in a pan, poured through a sieve into four
 * jars and coloured by what is added to each. Most steps are tray tools whose records call a step
 * method on a drop, while tipping the board and pouring the pan are driven by the touch methods.
 * The flags boardReady_, sievePlaced_, panCarried_ and pouring_ decide what a finger can act on.
 * Pouring goes from the jar at index 3 down to index 0, and the colours follow in the same order.
 * Parallel sequences time the steps, so their waits must be changed together.
 */
#include "experiments/Phase2_Change_Water_Color_With_Different_Materials.h"

#include "engine/audio.h"
#include "lab/steps.h"

#include <cstdio>
#include <string>

using namespace eng;
using lab::at;
using lab::atKeepX;

using Self = Phase2_Change_Water_Color_With_Different_Materials;

namespace {

// Fills one number into a picture name. The format must hold exactly one %d; a result longer than
// 47 characters would be cut short, while the longest name made here, such as
// "colorful-water-fill0.png", has 24.
std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

} // namespace

// --- the stage

void Self::PlayArea_Create() {
    // Stage positions keep their x as it is (no I5_Height); only the tray side and the carried pan shift.
    for (int k = 0; k < kJars; ++k) {
        // Jars stand 180 points apart from left to right: index 0 at x 325, index 3 at 325 + 540 =
        // 865. The narrations count from the other end, so their first jar is index 3 and their
        // fourth is index 0.
        const float dx = 180.0f * float(k);
        Jar& j = jars_[size_t(k)];
        j.back = addSprite(nullptr, 0, "jar-back.png", {.pos = atKeepX(325 + dx, 378), .visible = false});
        j.purpleFill = lab::fillBar({.picture = "cabbige-water-fill.png",
                                     .parent = lab_.get(),
                                     .z = 5,
                                     .pos = atKeepX(323 + dx, 397),
                                     .scaleX = POSX,
                                     .scaleY = POSY});
        // Lies exactly over the purple fill and stays transparent until colourJar fades it in, so
        // the colour change needs no exchange of pictures.
        j.colouredFill =
            addSprite(nullptr, 5, numbered("colorful-water-fill%d.png", k), {.pos = atKeepX(323 + dx, 397)});
        j.colouredFill->setOpacity(0);
        // The surface starts at scale 0 near the bottom, at y 290, and pour() raises it to 394.
        // The coloured surface below is placed at 394 from the start, since it appears only after
        // the jar has been filled.
        j.purpleTop =
            addSprite(nullptr, 5, "cabbige-water-top.png",
                      {.pos = atKeepX(282 + dx, 290), .anchor = {0.31f, 0.48f}, .scaleX = 0, .scaleY = 0});
        j.colouredTop = addSprite(nullptr, 5, numbered("colorful-water-top%d.png", k),
                                  {.pos = atKeepX(282 + dx, 394),
                                   .anchor = {0.31f, 0.48f},
                                   .scaleX = 0.99f * POSX,
                                   .scaleY = 0.99f * POSY});
        j.colouredTop->setOpacity(0);
        // Added after the liquids at the same z, so the front glass is drawn over them.
        j.front = addSprite(nullptr, 5, "jar-front.png", {.pos = atKeepX(325 + dx, 378), .visible = false});
    }
    // This is a finished stage position, so offsets from it are multiplied by POSX, and plain
    // heights by POSY, by hand. The sieve and the stream start at this jar because it is the first
    // to be filled.
    const float jar3X = jars_[3].front->position().x;
    sieveBack_ =
        addSprite(nullptr, 0, "sieve-back.png", {.pos = {jar3X - 40 * POSX, 490 * POSY}, .visible = false});
    sieveFront_ = addSprite(nullptr, 5, "sieve-front.png", {.pos = atKeepX(823, 490), .visible = false});
    // The stream's position also steers the pan: pour() places the pouring pan relative to it, and
    // ResetPan moves it 87 points right of the next jar, the same offset as here.
    panStream_ = addSprite(nullptr, 4, "Pan_Fall6.png", {.pos = {jar3X + 87 * POSX, 577 * POSY}});
    ammoniaStream_ = addSprite(nullptr, 0, "ammonia_fall-0.png", {.pos = atKeepX(595, 508)});
    jarWaterStream_ = addSprite(nullptr, 0, "jugfall0.png", {.pos = atKeepX(308, 500)});
    panWaterStream_ = addSprite(nullptr, 20, "jugfall0.png", {.pos = atKeepX(663, 315)});
    vinegarStream_ = addSprite(nullptr, 0, "vinegar-fall-0.png", {.pos = atKeepX(686, 518)});
    powderInJar_ = addSprite(nullptr, 5, "Salt.png", {.pos = atKeepX(643, 305), .visible = false});
    fallingPowder_ = addSprite(nullptr, 5, "Salt_in_Air.png", {.pos = atKeepX(643, 550), .visible = false});
    lemonDrop_ = addSprite(nullptr, 0, "Lemon_Drop.png",
                           {.pos = atKeepX(815, 574), .anchor = {0.5f, 0.8f}, .scaleX = 0, .scaleY = 0});
    panShadow_ = addSprite(nullptr, 5, "_0002_Ellipse-1.png", {.pos = atKeepX(779, 227), .visible = false});
    panOnDesk_ = addSprite(nullptr, 5, "_0001_pan.png", {.pos = atKeepX(779, 227), .visible = false});
    liquidInPan_ = addSprite(nullptr, 5, "_0001_Vector-Smart-Object.png",
                             {.pos = atKeepX(671, 212), .anchor = {0.25f, 0.42f}, .scaleX = 0, .scaleY = 0});
    // The anchor near the left edge is the point the board turns around when tipBoard rotates it.
    // It is also the point that sits under the finger during a drag.
    board_ = addSprite(nullptr, 5, "Move_Tray.png",
                       {.pos = atKeepX(269, 204), .anchor = {0.1f, 0.5f}, .visible = false});
    cabbageOnBoard_ = addSprite(nullptr, 5, "cabbige.png", {.pos = atKeepX(378, 211), .visible = false});
    // The chopped pieces lie on the board, in its own (unscaled) points.
    const Vec2 pieceAt[10] = {{148, 69}, {168, 60}, {152, 58}, {134, 68}, {91, 60},
                              {93, 71},  {114, 69}, {111, 73}, {163, 65}, {149, 50}};
    for (size_t k = 0; k < pieces_.size(); ++k)
        pieces_[k] = addSprite(board_.get(), 5, numbered("Layer-%d.png", int(k) + 1),
                               {.pos = pieceAt[k], .scaleX = 1, .scaleY = 1, .visible = false});

    // The pan in the child's hand while pouring, the invisible probe that finds the sieve, and the pan shown
    // pouring over the sieve.
    carriedPan_ = addSprite(nullptr, 25, "Move_Pan.png",
                            {.pos = {10000, 10000}, .anchor = {0.9f, 0.92f}, .rotation = 20});
    // Both pans use the same picture, so this one size places the liquid inside each of them, in
    // the pan's own points.
    const Size pan = carriedPan_->contentSize();
    addSprite(carriedPan_.get(), 25, "Pan_Fall1.png",
              {.pos = {pan.width / 1.94f, pan.height / 2.02f}, .scaleX = 1, .scaleY = 1});
    // With its anchor at the right edge and 0.9 of the height, the box reaches left and mostly
    // down from the finger. The scale of 4 by 1.5 widens it, so the pan's mouth need not meet the
    // sieve exactly. Its box is tested although it is not drawn.
    pourProbe_ = addSprite(nullptr, 25, "Touch-72.png",
                           {.pos = atKeepX(992, 405),
                            .anchor = {1, 0.9f},
                            .scaleX = 4 * POSX,
                            .scaleY = 1.5f * POSY,
                            .visible = false});
    pouringPan_ = addSprite(nullptr, 25, "Move_Pan.png",
                            {.pos = atKeepX(711, 700), .anchor = {0.9f, 0.92f}, .visible = false});
    addSprite(pouringPan_.get(), 25, "Pan_Fall2.png",
              {.pos = {pan.width / 1.94f, pan.height / 2.02f}, .scaleX = 1, .scaleY = 1});
    // Marks the spot over the pan where the board has to be brought; touchMoved tests the finger
    // against its box.
    boardMarker_ = addSprite(nullptr, 25, "Touch-72.png", {.pos = atKeepX(487, 400), .visible = false});
}

// The tool records hold raw pointers to sprites from PlayArea_Create, which therefore has to have
// run. The hooks that capture this are different: they read the members when they are called, so
// powder_ may be created after the tray.
void Self::Button_Create() {
    const Vec2 side = at(82, 330);
    const DropBurst atTarget{.kind = DropBurst::kStage};
    // A tool that stays where it was put: its button leaves the tray, the tray slides on at once.
    auto setDown = [&](std::vector<Node*> show, std::string sound = "") {
        return PlaceDrop{.show = std::move(show),
                         .sound = std::move(sound),
                         .burst = atTarget,
                         .slide = {TraySlide::kNow}};
    };
    // A tool that does its step where it was dropped and is carried back to the tray afterwards.
    auto inPlace = [](DropBurst burst, TraySlide slide = {}) {
        return PlaceDrop{.keepDragImage = true, .burst = burst, .slide = slide};
    };
    const TraySlide onClose{TraySlide::kOnClose};

    // The jug in this list is addressed as kJugWater by its step, and the later jug for the last
    // jar as kJug, the reverse of what the names suggest.
    std::vector<ToolSpec> tools = {
        {.name = "pan",
         .button = "BtnPan.png",
         .drag = "_0001_pan.png",
         .pickUp = at(380, 492),
         .target = atKeepX(948, 291),
         .dragAnchor = {0.9f, 0.9f},
         .bounceToDesignScale = false,
         .place = setDown({panOnDesk_.get(), panShadow_.get(), liquidInPan_.get()},
                          "non-stick ware put on table.mp3"),
         // The pan's narration is not one that a later tool narration cuts off.
         .current = [this] { narrate("take a pan.mp3"); }},
        {.name = "jug of water for the pan",
         .button = "BtnJug.png",
         .drag = "WaterJug1.png",
         .pickUp = side,
         .target = atKeepX(935, 415),
         .dragAnchor = {0.82f, 0.52f},
         .bounceToDesignScale = false,
         .place = inPlace(atTarget, onClose),
         .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(243, 493)},
         .then = [this] { jugWaterPoured(); },
         .current = [this] { toolNarration("take a jug.mp3"); }},
        {.name = "chopping board",
         .button = "BtnTray.png",
         .drag = "Move_Tray.png",
         .pickUp = side,
         .target = atKeepX(381, 153),
         .bounceToDesignScale = false,
         .place = setDown({board_.get()}, "chopping board put tap.mp3"),
         .current = [this] { toolNarration("take a chopping board.mp3"); }},
        {.name = "cabbage",
         .button = "BtnCabbige.png",
         .drag = "cabbige.png",
         .pickUp = at(86, 362),
         .target = atKeepX(377, 171),
         .bounceToDesignScale = false,
         .place = setDown({cabbageOnBoard_.get()}, "vegetable put in bowl.mp3"),
         .current = [this] { toolNarration("now take 1 cabbage.mp3"); }},
        // The knife's way back ends its chopping sequence; the board, not the tray, is the next step.
        {.name = "knife",
         .button = "BtnKnife.png",
         .drag = "knife.png",
         .pickUp = at(260, 415),
         .target = atKeepX(519, 252),
         .dragAnchor = {1, 0.3f},
         .bounceToDesignScale = false,
         .place =
             PlaceDrop{.keepButton = true,
                       .keepDragImage = true,
                       .burst = {.kind = DropBurst::kStage, .node = cabbageOnBoard_.get(), .delay = 4.5f}},
         .then = [this] { cabbageChopped(); },
         .closedAfterStep = [this] { boardReadyToTip(); },
         .current = [this] { toolNarration("chopp it in to small pieces with the help of knife.mp3"); }},
    };
    // Four jar buttons with one drag image and one target marker, which JarAction moves to the next jar.
    for (int k = 0; k < kJars; ++k) {
        // Only the first jar has images of its own; the other three point to kJar1 for them. Code
        // that places a jar's target must therefore use kJar1's marker, as JarAction does.
        ToolSpec jar{.name = "jar " + std::to_string(k + 1),
                     .button = "BtnJar.png",
                     .drag = "empty-jar.png",
                     .pickUp = at(79, 342),
                     .target = atKeepX(992, 405),
                     .bounceToDesignScale = false,
                     .shareImagesOf = k == 0 ? -1 : int(kJar1),
                     .action = [this] { JarAction(); },
                     .open = [this] { Jar_Open_Animation(); },
                     .close = [this] { Jar_Close_Animation(); },
                     .place = setDown({jars_[size_t(k)].front.get(), jars_[size_t(k)].back.get()}),
                     .then =
                         [this] {
                             // Stops at 3, the last index of jars_, so the counter stays valid
                             // after the fourth jar is placed.
                             if (jarCounter_ <= 2) ++jarCounter_;
                         }};
        // One narration asks for all four jars, so the other three records have none.
        if (k == 0) jar.current = [this] { toolNarration("take 4 jars.mp3"); };
        tools.push_back(std::move(jar));
    }
    // Kept as a second list because the jars are built in a loop between the two. Tools are
    // addressed by number, so the order of the joined list matters.
    std::vector<ToolSpec> rest = {
        // The tray stays after the sieve: the pan on the desk is the next thing to take.
        {.name = "sieve",
         .button = "BtnSieve.png",
         .drag = "move_sieve.png",
         .pickUp = at(76, 358),
         .target = atKeepX(824, 466),
         .dragAnchor = {0.5f, -0.2f},
         .place = PlaceDrop{.show = {sieveBack_.get(), sieveFront_.get()}, .burst = atTarget},
         .then =
             [this] {
                 // From here until the last pour, touchBegan accepts the pan on the desk and
                 // assistView offers it instead of a tray tool.
                 sievePlaced_ = true;
                 pan_scaling_effect();
             }},
        {.name = "lemon",
         .button = "BtnLemon.png",
         .drag = "Move_Lemon.png",
         .pickUp = at(95, 369),
         .target = atKeepX(815, 574),
         .place = inPlace({.kind = DropBurst::kStage, .node = lemonDrop_.get()}, onClose),
         .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(82, 330)},
         .then = [this] { lemonSqueezed(); },
         .current = [this] { toolNarration("take a lemon and add lemon drops to the 1st jar.mp3"); }},
        {.name = "vinegar",
         .button = "Btnvinegar-bottle.png",
         .drag = "Move_Vinegar.png",
         .pickUp = side,
         .target = atKeepX(534, 569),
         .dragAnchor = {0.05f, 0.7f},
         .bounceToDesignScale = false,
         .place = inPlace({.kind = DropBurst::kStage, .node = vinegarStream_.get(), .delay = 2},
                          {TraySlide::kAfter, 7}),
         .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(82, 330)},
         .then = [this] { vinegarPoured(); },
         .current = [this] { toolNarration("add vineger to it.mp3"); }},
        {.name = "spoon",
         .button = "BtnSpoon.png",
         .drag = "Move_Spoon.png",
         .pickUp = side,
         .target = atKeepX(450, 727),
         .dragAnchor = {0.25f, 0.7f},
         .bounceToDesignScale = false,
         .action = [this] { SpoonAction(); },
         .place = inPlace({}),
         .carryBack = CarryBack{.delay = 1.2f, .to = atKeepX(82, 330)},
         .then = [this] { powderAdded(); },
         .closedAfterStep = [this] { blueAnnounced(); },
         .moved =
             [this](Vec2 p) {
                 // The powder is a sprite of its own, held 195 points right of and 95 below the
                 // spoon's position. SpoonAction, powderAdded and the way back use the same
                 // offset; a change in one place would make the powder jump off the spoon.
                 powder_->setPosition(p + Vec2{195 * POSX, -95 * POSY});
             },
         .current = [this] { toolNarration("now take sodium bycarbonate and add to the second jar.mp3"); },
         .returned =
             [this] {
                 // When the spoon is let go away from its target, the powder travels back beside
                 // it and is hidden on arrival.
                 powder_->runAction(seq(MoveTo::create(0.5f, at(82 + 195, 330 - 95)), Hide::create()));
             }},
        {.name = "ammonia",
         .button = "BtnAmmonia.png",
         .drag = "Move_ammonia.png",
         .pickUp = side,
         .target = atKeepX(748, 571),
         .dragAnchor = {1, 0.75f},
         .bounceToDesignScale = false,
         .place = inPlace({.kind = DropBurst::kStage, .delay = 2}, {TraySlide::kAfter, 8}),
         .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(82, 330)},
         .then = [this] { ammoniaPoured(); },
         .current = [this] { toolNarration("now take some ammonia and pore it in to the third jar.mp3"); }},
        {.name = "jug of water for the jar",
         .button = "BtnJug.png",
         .drag = "WaterJug1.png",
         .pickUp = at(243, 493),
         .target = atKeepX(584, 603),
         .dragAnchor = {0.82f, 0.52f},
         .bounceToDesignScale = false,
         .place = inPlace(atTarget),
         .carryBack = CarryBack{.delay = 2.5f, .to = atKeepX(243, 493)},
         .then = [this] { waterAdded(); },
         .closedAfterStep = [this] { lastColourAnnounced(); },
         .current = [this] { toolNarration("take water and add it to the 4th jar.mp3"); }},
    };
    for (auto& t : rest)
        tools.push_back(std::move(t));

    // Since the buttons are never disabled, a dimmed one can still be tapped; SpoonAction
    // therefore tests the opacity before it touches the powder.
    buildTray(std::move(tools), {.firstY = 974,
                                 .firstSlideSeconds = 1,
                                 .zoomOrder = {kPan, kJug, kTray, kCobbige, kKnife, kJar1, kJar2, kJar3,
                                               kJar4, kSieve, kLemon, kVinegar, kSpoon, kAmmonia, kJugWater},
                                 .dragOrder = {kLemon, kVinegar, kSpoon, kAmmonia, kJug, kPan, kJugWater,
                                               kTray, kCobbige, kJar1, kJar2, kJar3, kJar4, kSieve, kKnife},
                                 .buttonsNeverDisabled = true});
    // Here the drag images wait off screen without being hidden.
    for (auto& t : tools_)
        t.dragImage->setVisible(true);
    // Created after the tray and at z 25, and parked far off the stage until SpoonAction brings it
    // in.
    powder_ = addSprite(nullptr, 25, "Salt.png", {.pos = at(-10000 + 195, 10000 - 95)});
}

void Self::Begin() {
    // No opening narration of its own: ZoomInOutEffect speaks the pan's when it arrives.
    FirstAllObjectsDown();
}

// --- narration and small pieces

void Self::toolNarration(const char* file) {
    // Cuts off the narration before it, so a player who moves on quickly doesn't hear two
    // instructions at once.
    narrate(file, Voice::kCutPrevious);
}

void Self::Cut_Sound() {
    audio().playEffect("vegetable cut sound.mp3");
}

// The pulsing is stopped along with the dimming, so that a used tool no longer asks for attention.
// Any opacity other than 255 counts as dimmed for SpoonAction.
void Self::dimButton(int tool) {
    hint()->StopScalingEffect(buttonImage(tool));
    button(tool)->setOpacity(125);
}

// Takes the index of the jar, not its narrated number. The colour fades in for 2 s over the
// purple, which stays underneath, so a delay of 2.5 s gives the full colour at 4.5 s.
void Self::colourJar(int k, float delay) {
    for (Sprite* s : {jars_[size_t(k)].colouredFill.get(), jars_[size_t(k)].colouredTop.get()})
        s->runAction(seq(wait(delay), FadeIn::create(2)));
}

// The jug takes 7 frames of 0.15 s, a wait of 1 s and a last frame of 0.1 s, 2.15 s in all. It is
// upright again before its record carries it back at 2.5 s.
void Self::pourJug(int tool, Sprite* stream) {
    Sprite& jug = *dragImage(tool);
    jug.setPosition(targetMarker(tool)->position());
    jug.runAction(seq(Animate::create(Animation::numbered("WaterJug%d.png", 1, 7, 0.15f)), wait(1),
                      frames({"WaterJug1.png"}, 0.1f)));
    stream->runAction(lab::framesThereAndBack(
        {"jugfall0.png", "jugfall1.png", "jugfall2.png", "jugfall3.png"}, 0.1f, 1.2f, 0.2f));
    runOnScene(seq(wait(0.4f), say("water pour in bowl.mp3", 1.5f)));
}

// Moves the bottle from where it was dropped to the exact target, so that the stream, which has a
// fixed place, meets its mouth. The format needs one %d and is filled with 0 to 3.
void Self::pourBottle(int tool, Sprite* stream, const char* frameFormat) {
    dragImage(tool)->runAction(MoveTo::create(0.5f, targetMarker(tool)->position()));
    stream->runAction(lab::framesThereAndBack({numbered(frameFormat, 0), numbered(frameFormat, 1),
                                               numbered(frameFormat, 2), numbered(frameFormat, 3)},
                                              0.1f, 1, 0.5f));
}

// --- the steps, in tray order

void Self::jugWaterPoured() {
    pourJug(kJugWater, panWaterStream_.get());
    // Brings up the water from scale 0 in the pan, 0.4 s in, together with the pouring sound. The
    // sprite was already made visible when the pan was set down.
    liquidInPan_->runAction(seq(wait(0.4f), ScaleTo::create(1, POSX, POSY)));
}

void Self::cabbageChopped() {
    dimButton(kKnife);
    Sprite& knife = *dragImage(kKnife);
    knife.runAction(MoveTo::create(0.5f, targetMarker(kKnife)->position()));
    // The height cancels out, -50 then +50, while each cut moves 15 points to the right, so the
    // knife works along the cabbage: 150 points after ten cuts.
    auto cut = seq(MoveBy::create(0.2f, {0, -50 * POSY}), call([this] { Cut_Sound(); }),
                   MoveBy::create(0.2f, {15 * POSX, 50 * POSY}));
    // The knife has no carryBack in its record, so this sequence returns it. Closing the tool at
    // its end is what leads on to boardReadyToTip.
    knife.runAction(seq(wait(0.5f), Repeat::create(std::move(cut), 10),
                        MoveTo::create(0.5f, atKeepX(260, 415)), Hide::create(),
                        call([this] { Knife_Close_Animation(); })));
    for (auto& piece : pieces_)
        piece->runAction(seq(wait(4.5f), Show::create()));
    cabbageOnBoard_->runAction(seq(wait(4.5f), Hide::create()));
}

// Opens the board step: until boardReady_ is set, touchBegan ignores the board.
void Self::boardReadyToTip() {
    // The knife stays dimmed in the band: the board's own sequence slides the tray.
    boardReady_ = true;
    hint()->setScalingEffect(board_.get());
    narrate("add the cabbage to the water.mp3");
}

// Sets two flags because they end at different times. boardHeld2_ means the board follows the
// finger and is cleared on release; boardHeld_ is still set on the way home, so the board can't be
// grabbed in the middle of that movement.
void Self::takeBoard() {
    settingsOverlay()->Btn_Hide();
    audio().playEffect("Tap sound.mp3");
    boardHeld_ = boardHeld2_ = true;
    // Ends whatever is still running on the board, which would otherwise compete with the pick-up
    // bounce and the finger.
    board_->stopAllActions();
    board_->runAction(pickUpBounce());
    hint()->HideHint();
    const Vec2 m = boardMarker_->position();
    hint()->setHint(0, m.x, m.y);
}

// The flags are cleared first. Further movement of the same finger then can't tip the board again,
// touchEnded doesn't send it home, and with boardReady_ off it can't be taken a second time.
void Self::tipBoard() {
    boardHeld_ = boardHeld2_ = false;
    boardReady_ = false;
    hint()->HideHint();
    // The board is level over the marker at 0.5 s and fully tilted at 1 s, waits, and leaves to
    // the right. The tray comes in only when it has gone.
    board_->runAction(seq(MoveTo::create(0.5f, boardMarker_->position()), RotateBy::create(0.5f, 30), wait(1),
                          say("vegetable put in bowl.mp3", 0.6f), MoveBy::create(0.5f, {800 * POSX, 0}),
                          call([this] { MoveAllObjectsDown(); })));
    // The pieces are children of the board, so they slide in its own points while it tilts. They
    // are gone after 0.8 + 1 + 0.2 = 2 s, exactly when the liquid below changes its picture.
    for (auto& piece : pieces_)
        piece->runAction(seq(wait(0.8f), MoveTo::create(1, {piece->position().x + 150, 30 * POSY}),
                             FadeOut::create(0.2f)));
    // The cabbage colours the water purple.
    liquidInPan_->runAction(seq(wait(2), frames({"_0000_Hue_Saturation-1.png"}, 0.1f)));
}

// Takes the next jar by count, whichever jar button was tapped, so places are filled from index 0
// upwards. The shared target marker is moved before the pick-up; otherwise it would still stand at
// the previous jar's place.
void Self::JarAction() {
    const Vec2 front = jars_[size_t(jarCounter_)].front->position();
    targetMarker(kJar1)->setPosition(front.x - 40 * POSX, front.y - 90 * POSY);
    pickUp(kJar1 + jarCounter_);
}

// The pan and its liquid are separate sprites, so both have to pulse, and touchBegan stops both.
void Self::pan_scaling_effect() {
    hint()->setScalingEffect(panOnDesk_.get());
    hint()->setScalingEffect(liquidInPan_.get());
    narrate("add the liquid to each of the jar.mp3");
}

// --- pouring

void Self::Pan_RunningAction() {
    audio().playEffect("Tap sound.mp3");
    panCarried_ = true;
    Pan_Running_Open_Animation();
    hint()->HideHint();
    const Vec2 s = sieveFront_->position();
    hint()->setHint(0, s.x, s.y);
    // A pan let go a moment ago may still be on its way home. The end of that sequence would hide
    // the carried pan and put the desk pan back in the middle of the new drag.
    carriedPan_->stopAllActions();
    carriedPan_->setVisible(true);
    carriedPan_->setPosition(at(938, 290));
    carriedPan_->runAction(pickUpBounce());
}

// Exchanges the pan on the desk for the one in the hand. The change lasts until
// Pan_Running_Close_Animation, which Reset_Flag calls once the carried pan is home, so the desk
// stays empty through all the pours.
void Self::Pan_Running_Open_Animation() {
    BTN_Disble();
    for (Sprite* s : {panOnDesk_.get(), panShadow_.get(), liquidInPan_.get()})
        s->setVisible(false);
}

void Self::Pan_Running_Close_Animation() {
    BTN_Enable();
    for (Sprite* s : {panOnDesk_.get(), panShadow_.get(), liquidInPan_.get()})
        s->setVisible(true);
}

// Pours into the jar at pourCounter_. Clearing panCarried_ first detaches the pan from the finger,
// so moving on doesn't start a second pour and lifting the finger doesn't send the pan home.
// pouring_ meanwhile keeps touchBegan from taking the pan again.
void Self::pour() {
    panCarried_ = false;
    pouring_ = true;
    hint()->HideHint();
    const int p = pourCounter_;
    // The pan's place is derived from the stream, which ResetPan has already moved to this jar;
    // both must shift together to stay joined.
    const Vec2 stream = panStream_->position();
    const Vec2 over{stream.x + 119 * POSX, stream.y + 123 * POSY};

    // Two pans take turns. The carried one moves over the sieve and hides at 1 s, the pouring one
    // shows from 1 to 3.1 s, and then the carried one returns. ResetPan runs at 4.1 s, when the
    // sieve's hop is over as well.
    pouringPan_->setPosition(over);
    pouringPan_->runAction(
        seq(wait(1), Show::create(), wait(2.1f), Hide::create(), wait(1), call([this] { ResetPan(); })));
    // The sieve hops on to the next jar, or off to the left after the last one.
    const float u = 150 * POSY;
    // Jars are filled from right to left, so the next one has the lower index; with p at 3 the
    // sieve goes to jar 2. The hop starts at 3.1 s, when the pouring pan disappears.
    if (p > 0) {
        const Vec2 next{jars_[size_t(p - 1)].front->position().x - 40 * POSX, 490 * POSY};
        for (Sprite* s : {sieveBack_.get(), sieveFront_.get()})
            s->runAction(
                seq(wait(3.1f), Spawn::create(JumpTo::create(1, next, u, 1), RotateBy::create(1, -360))));
    } else {
        for (Sprite* s : {sieveFront_.get(), sieveBack_.get()})
            s->runAction(
                seq(wait(3.1f),
                    Spawn::create(JumpTo::create(1, atKeepX(-300, 490), u, 1), RotateBy::create(1, -360)),
                    MoveTo::create(0, {-10000, 490 * POSY})));
        // Ends the pan's turn: the desk pan can no longer be taken, and assistView goes back to
        // the tray. The tray slides after 5 s, once ResetPan has run at 4.1 s.
        sievePlaced_ = false;
        slideAfter(5);
    }
    carriedPan_->runAction(seq(MoveTo::create(0.5f, over), RotateTo::create(0.5f, 0), Hide::create(),
                               wait(2.1f), Show::create(), RotateTo::create(0.5f, 20)));
    panStream_->runAction(lab::framesThereAndBack(
        {"Pan_Fall6.png", "Pan_Fall5.png", "Pan_Fall4.png", "Pan_Fall3.png"}, 0.1f, 1.4f, 0.9f));
    runOnScene(seq(wait(0.9f), say("coloring water pour in jar.mp3", 2.2f)));
    Jar& jar = jars_[size_t(p)];
    // The surface grows from 1.4 to 1.9 s and then rises for 1 s, while the fill climbs from 1.8
    // to 2.8 s. It comes to rest at 394, the height of the coloured surface, and the bar stops at
    // 50 percent.
    jar.purpleTop->runAction(seq(wait(1.4f), ScaleTo::create(0.5f, 0.8f * POSX, 0.8f * POSY),
                                 MoveTo::create(1, {jar.purpleTop->position().x, 394 * POSY})));
    jar.purpleFill->runAction(seq(wait(1.8f), ProgressFromTo::create(1, 0, 50)));
}

void Self::ResetPan() {
    pouring_ = false;
    // Set after the last pour too: Reset_Flag sends the pan home only while panCarried_ is true.
    panCarried_ = true;
    if (pourCounter_ > 0) {
        // The counter drops only while it is above 0, so it stays a valid index into jars_. The
        // stream and the hint are then moved to the new jar and the sieve beside it.
        --pourCounter_;
        panStream_->setPosition(jars_[size_t(pourCounter_)].front->position().x + 87 * POSX, 577 * POSY);
        hint()->HideHint();
        const Vec2 s = sieveFront_->position();
        hint()->setHint(0, s.x, s.y);
        // The pan now follows the next movement of any finger, lifted or not.
    } else {
        Reset_Flag();
    }
}

// --- the colours

void Self::lemonSqueezed() {
    // The lemon is squeezed to 0.8 of its width for a moment after it arrives at 0.5 s, and the
    // drop starts to swell at 0.6 s.
    Sprite& lemon = *dragImage(kLemon);
    lemon.runAction(seq(MoveTo::create(0.5f, atKeepX(795, 569)), ScaleTo::create(0.1f, 0.8f * POSX, POSY),
                        ScaleTo::create(0.2f, POSX, POSY)));
    runOnScene(seq(wait(2.3f), say("lemon Drop.mp3", 2.2f)));
    // The lemon alone changes no colour.
    lemonDrop_->runAction(seq(wait(0.6f), ScaleTo::create(0.5f, designScale()),
                              MoveBy::create(1, {0, -150 * POSY}),
                              Spawn::create(ScaleTo::create(0.5f, 0), MoveBy::create(1, {0, -50 * POSY}))));
}

void Self::vinegarPoured() {
    pourBottle(kVinegar, vinegarStream_.get(), "vinegar-fall-%d.png");
    runOnScene(seq(wait(0.6f), say("vinegar pour in jar.mp3", 1.8f)));
    dimButton(kVinegar);
    colourJar(3, 2.5f);
    runOnScene(seq(wait(3), say("you can see that the liquid has changed to the red color.mp3", 3.75f)));
}

void Self::SpoonAction() {
    // A dimmed spoon is not taken, and neither is its powder.
    if (button(kSpoon)->opacity() != 255) return;
    pickUp(kSpoon);
    // The way back of an earlier, abandoned attempt ends in Hide, which would make the powder
    // vanish from the newly taken spoon.
    powder_->stopAllActions();
    powder_->setVisible(true);
    powder_->setPosition(atKeepX(82 + 195, 330 - 95));
}

// Three sprites pass the powder on. The one on the spoon drops and hides at 0.7 s, the falling one
// shows then and reaches the jar at 1.2 s, and the one in the jar appears at that moment and fades
// by 1.7 s. The blue starts at 1.5 s, before the powder is quite gone.
void Self::powderAdded() {
    const Vec2 target = targetMarker(kSpoon)->position();
    dragImage(kSpoon)->runAction(MoveTo::create(0.5f, target));
    powder_->runAction(seq(MoveTo::create(0.5f, target + Vec2{195 * POSX, -95 * POSY}),
                           MoveBy::create(0.2f, {0, -60 * POSY}), Hide::create(),
                           say("spoon tap.mp3", 0.16f)));
    fallingPowder_->runAction(
        seq(wait(0.7f), Show::create(), MoveTo::create(0.5f, atKeepX(643, 330)), Hide::create()));
    runOnScene(seq(wait(1), say("sodium bicarbonate powder put in jar.mp3", 0.63f)));
    powderInJar_->runAction(seq(wait(1.2f), Show::create(), FadeOut::create(0.5f)));
    colourJar(2, 1.5f);
}

// Runs when the spoon is back, not at the drop. The spoon's record asks for no slide, so the tray
// moves on only through the call here, timed by the length of the narration.
void Self::blueAnnounced() {
    dimButton(kSpoon);
    runOnScene(seq(wait(0.1f), say("the liquid of the second jar changes in to blue color.mp3", 3.75f)));
    slideAfter(3.75f);
}

// Same pattern as the vinegar, for jar index 1. This narration is longer, from 3 to about 7.5 s,
// and so the record's slide waits 8 s.
void Self::ammoniaPoured() {
    pourBottle(kAmmonia, ammoniaStream_.get(), "ammonia_fall-%d.png");
    runOnScene(seq(wait(0.6f), say("Ammonia powder pour.mp3", 1.8f)));
    colourJar(1, 2.5f);
    dimButton(kAmmonia);
    runOnScene(
        seq(wait(3), say("you can see the liquid of the 3rd jar changes in to green color.mp3", 4.5f)));
}

// The water goes into jar index 0, the leftmost, which the narration calls the fourth. Its colour
// begins at 2.5 s, just as the jug is carried back.
void Self::waterAdded() {
    pourJug(kJug, jarWaterStream_.get());
    colourJar(0, 2.5f);
}

void Self::lastColourAnnounced() {
    dimButton(kJug);
    runOnScene(seq(wait(0.1f), say("you can see there is a change in color of the water .mp3", 3.41f)));
    // The last slide finds no tool in the band and leaves the tray empty.
    slideAfter(3.41f);
    // The experiment ends here because the jug for the jar is the last record; a tool added after
    // it would have to take over this call.
    finish({.burstDelay = 2.45f, .popupDelay = 3.45f});
}

// --- touches: the board and the pan, then the tray tools

void Self::touchBegan(Vec2 p) {
    // The boxes tested below belong to sprites on the lab stage, so the point is first brought
    // from this scene's space into the stage's. The raw point would miss them wherever the two
    // differ.
    p = lab_->convertToNodeSpace(convertToWorldSpace(p));
    touchPoint_ = p;
    // Not while a pour is under way: the pan is over the sieve then, not on the desk.
    if (!panCarried_ && sievePlaced_ && !pouring_ && panOnDesk_->boundingBox().contains(p)) {
        settingsOverlay()->Btn_Hide();
        Pan_RunningAction();
        hint()->StopScalingEffect(panOnDesk_.get());
        hint()->StopScalingEffect(liquidInPan_.get());
    }
    // Needs boardReady_, so the board can't be taken before the cabbage is chopped or after it has
    // been tipped. boardHeld_ rules it out while it is held or travelling home.
    if (boardReady_ && !boardHeld_ && board_->boundingBox().contains(p)) takeBoard();
}

void Self::touchMoved(Vec2 p) {
    p = lab_->convertToNodeSpace(convertToWorldSpace(p));
    touchPoint_ = p;
    if (boardHeld2_) {
        board_->setPosition(p);
        // The finger's point is tested, not the board's box, so a wide board doesn't tip early
        // when just its edge reaches the marker.
        if (boardMarker_->boundingBox().contains(p)) tipBoard();
    }
    // The probe moves with the finger and its box is compared with the sieve's. pour() clears
    // panCarried_, so this block is skipped on the following movements until ResetPan hands the
    // pan back.
    if (panCarried_) {
        carriedPan_->setPosition(p);
        pourProbe_->setPosition(p);
        if (pourProbe_->boundingBox().intersects(sieveFront_->boundingBox())) pour();
    }
    dragTools(p);
}

void Self::touchEnded(Vec2 p) {
    TrayExperiment::touchEnded(p);
    // Still set only if the finger was lifted before the board reached the marker, since tipBoard
    // clears it. The board then returns to the place PlayArea_Create gave it.
    if (boardHeld2_) {
        boardHeld2_ = false;
        hint()->HideHint();
        // The board stays ready: it can be taken again once it is home.
        board_->runAction(
            seq(MoveTo::create(0.5f, atKeepX(269, 204)), call([this] { cobbige_view_close(); })));
    }
}

// Besides the base class's reset, this takes a carried pan home, both when it is let go before the
// sieve and when ResetPan calls it after the last pour. During a pour panCarried_ is false, so a
// reset leaves the pan alone.
void Self::Reset_Flag() {
    TrayExperiment::Reset_Flag();
    if (panCarried_) {
        panCarried_ = false;
        hint()->HideHint();
        carriedPan_->runAction(seq(MoveTo::create(0.5f, at(938, 290)), Hide::create(),
                                   call([this] { Pan_Running_Close_Animation(); })));
        // Moved far away so that the probe's box can't meet the sieve while the pan is not in the
        // hand.
        pourProbe_->setPosition(10000, 10000);
    }
}

// --- what the other ways to play read of the board and the pan

ExperimentScene::AssistView Self::assistView() const {
    // Completes a view with the target's box and, as the drop point, the middle of that box. For
    // the board this lies inside the marker, so a move there is certain to tip it.
    auto put = [this](AssistView v, const Node* target) {
        v.target = stageBox(target);
        v.drop = Vec2{v.target->midX(), v.target->midY()};
        return v;
    };
    // The board follows the finger: a move onto the marker tips it.
    if (boardHeld2_) return put({}, boardMarker_.get());
    // A board on its way home still has boardHeld_ set and is not offered. If the board has no box
    // to show, the answer is an empty view.
    if (boardReady_ && !boardHeld_) {
        AssistView v;
        v.tool = shownBox(board_.get());
        return v.tool ? put(v, boardMarker_.get()) : AssistView{};
    }
    // The pan pours when the probe at the finger meets the sieve; a move to the sieve's middle does.
    if (panCarried_) return put({}, sieveFront_.get());
    // While the sieve stands, the pan is the one step offered. During a pour the view is empty, so
    // nothing is suggested that touchBegan would refuse.
    if (sievePlaced_) {
        if (pouring_) return {};
        AssistView v;
        v.tool = shownBox(panOnDesk_.get());
        return v.tool ? put(v, sieveFront_.get()) : AssistView{};
    }
    return TrayExperiment::assistView();
}

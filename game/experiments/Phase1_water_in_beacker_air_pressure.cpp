/*
 * Sets up the stage for the covered-beaker experiment first, then reveals and animates it step by
 * step as tools are dropped. PlayArea_Create has to run before Button_Create, because the tool
 * records take raw pointers to the stage sprites. Begin fills the narration table and starts the
 * opening. After that a drop shows the tool's sprite and calls its step method, which starts timed
 * actions and in most steps picks a narration by index. The last step runs several independent
 * sequences side by side, so their waits must be kept in agreement by hand.
 */
#include "experiments/Phase1_water_in_beacker_air_pressure.h"

#include "engine/audio.h"

using namespace eng;
using lab::at;

using Self = Phase1_water_in_beacker_air_pressure;

// The wrap, paper, shadow and water are children of the beaker, and the rubber band, holes and
// drops are children of the wrap. That lets paperPlaced lift and turn the whole assembly with one
// sequence on the beaker, and it means each parent has to be created before its children.
void Self::PlayArea_Create() {
    // Everything on the stage subtracts I5_Height from x; positions on the beaker and the wrap are in their
    // own (unscaled) points.
    fullBeaker_ = addSprite(nullptr, 10, "Phase1_water_in_beacker_air_pressure_Full Beaker.png",
                            {.pos = at(573, 142), .anchor = {0.5f, 0}, .visible = false});
    // This size is in the beaker's own points, so half of it is the beaker's middle whatever scale
    // the beaker has on the stage.
    const Size beaker = fullBeaker_->contentSize();
    beakerShadow_ = addSprite(fullBeaker_.get(), 10, "Phase1_water_in_beacker_air_pressure_Shadow1.png",
                              {.pos = {beaker.width / 2, beaker.height / 2}, .scaleX = 1, .scaleY = 1});
    jug_ = addSprite(nullptr, 10, "WaterJug1.png",
                     {.pos = at(860, 526), .anchor = {0.82f, 0.52f}, .visible = false});
    // Scale 1 on the wrap, the paper, the band and the holes leaves scaling to the parent; a stage
    // scale given here as well would be applied twice.
    wrap_ = addSprite(fullBeaker_.get(), 10, "Phase1_water_in_beacker_air_pressure_PLAST1.png",
                      {.pos = {100, 300}, .anchor = {0.5f, 0}, .scaleX = 1, .scaleY = 1, .visible = false});
    pinkPaper_ =
        addSprite(fullBeaker_.get(), 10, "Phase1_water_in_beacker_air_pressure_pink-papper.png",
                  {.pos = {100, 300}, .anchor = {0.5f, 0}, .scaleX = 1, .scaleY = 1, .visible = false});
    stick_ = addSprite(nullptr, 10, "Phase1_water_in_beacker_air_pressure_PLASTwood-stick.png",
                       {.pos = at(554, 495), .anchor = {0.5f, 0}, .visible = false});
    // Within the wrap the band at z 11 is drawn over the holes at z 10, and those over the drops
    // at z 9.
    rubberBand_ =
        addSprite(wrap_.get(), 11, "Phase1_water_in_beacker_air_pressure_PLASTRubber_half.png",
                  {.pos = {110, 122}, .anchor = {0.5f, 0}, .scaleX = 1, .scaleY = 1, .visible = false});

    const Vec2 holeAt[6] = {{90, 195}, {110, 195}, {130, 195}, {90, 185}, {110, 180}, {130, 185}};
    for (size_t k = 0; k < holes_.size(); ++k)
        holes_[k] = addSprite(wrap_.get(), 10, "Phase1_water_in_beacker_air_pressure_Hole.png",
                              {.pos = holeAt[k], .scaleX = 1, .scaleY = 1, .visible = false});
    // Drops 1-6 and 7-12 sit at the six holes, invisible at scale 0.
    for (size_t k = 0; k < drops_.size(); ++k)
        drops_[k] = addSprite(wrap_.get(), 9, "Phase1_water_in_beacker_air_pressure_Water_drop.png",
                              {.pos = holeAt[k % 6], .scaleX = 0, .scaleY = 0});

    waterfall_ =
        addSprite(nullptr, 9, "PlayArea12waterfall0.png", {.pos = at(584, 524), .anchor = {0.5f, 1}});

    waterFill_ = ProgressTimer::create(
        Sprite::create("Phase1_water_in_beacker_air_pressure_Full-WaterFull-Water_down.png"));
    // With a change rate of 0 in x and 1 in y only the height follows the percentage, and a
    // midpoint y of 0 makes the water rise from the bottom edge. It stays at 0 percent until
    // jugPoured runs it up to 100.
    waterFill_->setMidpoint({1, 0});
    waterFill_->setBarChangeRate({0, 1});
    waterFill_->setPercentage(0);
    waterFill_->setAnchor({0.5f, 0.5f});
    waterFill_->setPosition(beaker.width * 0.5f, beaker.height * 0.5f - 80);
    fullBeaker_->addChild(waterFill_, 9);

    // Stands in for waterFill_ once the beaker is upside down. It waits at scale 0 until
    // paperPlaced swaps the two.
    fullWater_ = addSprite(fullBeaker_.get(), 9, "Phase1_water_in_beacker_air_pressure_Full-Water.png",
                           {.pos = {beaker.width * 0.5f - 5 * POSX, beaker.height * 0.5f},
                            .scaleX = 0,
                            .scaleY = 0,
                            .rotation = -3});
    // The anchor is the top right corner, so as the puddle grows it spreads to the left and
    // downwards from this point.
    floorWater_ = addSprite(nullptr, 11, "Phase1_water_in_beacker_air_pressure_Floor-water.1.png",
                            {.pos = at(458, 259), .anchor = {1, 1}, .scaleX = 0, .scaleY = 0});
}

void Self::Button_Create() {
    // Every drop marks its target with the scene's own burst.
    const DropBurst sparkle{.kind = DropBurst::kScene};
    // The records stand in the order of the Tool enum, which numbers the tools, so a tool added or
    // moved here must be moved there too. zoomOrder is a separate list and differs from it: the
    // pink paper and the stick come before the rubber band.
    buildTray(
        {
            {.name = "beaker",
             .button = "Phase1_water_in_beacker_air_pressure_PANELbeacker.png",
             .drag = "Phase1_water_in_beacker_air_pressure_Full Beaker.png",
             .pickUp = at(141, 357),
             .target = at(573, 142),
             .home = at(109, 348),
             .place = PlaceDrop{.show = {fullBeaker_.get()}, .burst = sparkle, .slide = {TraySlide::kNow}},
             .then = [this] { beakerPlaced(); }},
            {.name = "jug",
             .button = "Phase1_water_in_beacker_air_pressure_PANELWater jug.png",
             .drag = "WaterJug1.png",
             .pickUp = at(238, 475),
             .target = at(860, 526),
             .pickUpAnchor = Vec2{0.82f, 0.52f},
             // The jug goes back into the tray, where its button shows again, dimmed by the slide that
             // follows.
             .place = PlaceDrop{.show = {jug_.get()}, .burst = sparkle, .slide = {TraySlide::kAfter, 3}},
             .carryBack = CarryBack{.node = jug_.get(), .delay = 2.5f},
             .then = [this] { jugPoured(); }},
            {.name = "cellophane",
             .button = "Phase1_water_in_beacker_air_pressure_plastic.png",
             .drag = "Phase1_water_in_beacker_air_pressure_PLAST1.png",
             .pickUp = at(141, 357),
             .target = at(579, 416),
             .place = PlaceDrop{.show = {wrap_.get()}, .burst = sparkle, .slide = {TraySlide::kAfter, 3}},
             .then = [this] { wrapperPlaced(); },
             .current =
                 [this] {
                     runOnScene(seq(wait(0.1f),
                                    say("TAKE A PIECE OF CELLOPHANE PAPER AND PLACE IT ON A BEAKER.mp3", 5)));
                 }},
            {.name = "rubber band",
             .button = "Phase1_water_in_beacker_air_pressure_PLAST_Full-Rubber.png",
             .drag = "Phase1_water_in_beacker_air_pressure_PLAST_Full-Rubber.png",
             .pickUp = at(85, 406),
             .target = at(569, 431),
             .bandLow = 390,
             .bandHigh = 430,
             .place = PlaceDrop{.show = {rubberBand_.get()}, .burst = sparkle, .slide = {TraySlide::kNow}},
             .then = [this] { rubberBandPlaced(); }},
            {.name = "stick",
             .button = "Phase1_water_in_beacker_air_pressure_PANELwood stick.png",
             .drag = "Phase1_water_in_beacker_air_pressure_PLASTwood-stick.png",
             .pickUp = at(76, 366),
             .target = at(554, 495),
             .place = PlaceDrop{.show = {stick_.get()}, .burst = sparkle, .slide = {TraySlide::kAfter, 7.5f}},
             .carryBack = CarryBack{.node = stick_.get(), .delay = 7, .to = at(77, 416)},
             .then = [this] { holesPunched(); }},
            {.name = "pink paper",
             .button = "Phase1_water_in_beacker_air_pressure_pink-papper.png",
             .drag = "Phase1_water_in_beacker_air_pressure_pink-papper.png",
             .pickUp = at(97, 400),
             .target = at(558, 495),
             .place =
                 PlaceDrop{.show = {pinkPaper_.get()}, .burst = sparkle, .slide = {TraySlide::kAfter, 5}},
             .carryBack = CarryBack{.node = pinkPaper_.get(), .delay = 5, .to = at(77, 416)},
             .then = [this] { paperPlaced(); }},
        },
        {.firstY = 974,
         .firstSlideSeconds = 1,
         .zoomOrder = {kBeaker, kJug, kWrapper, kPinkPaper, kStick, kRubberBand}});
}

void Self::Begin() {
    // The index is the number a step passes to setSoundIndex before sound_APPRECIATION speaks: 2
    // after the beaker, 4 after the cellophane, 5 after the band, 6 after the holes. There is no
    // entry for the cellophane's own instruction, which its tool record plays instead.
    setNarrations({
        {.index = -1, .file = "", .delay = 0.2f, .run = [this] { take_beacker_sound(); }},
        {.index = 2, .file = "fill it with water.mp3"},
        {.index = 4, .file = "tie a rubber band on it.mp3"},
        {.index = 5, .file = "make holes on the selifan paper with the help of the stick.mp3"},
        {.index = 6, .file = "take a piece of paper and place it on a beaker.mp3"},
    });
    // Effect numbers are separate from narration numbers: 4 is the wrap's rustle for sound_SFX and
    // also the rubber band's instruction in the table above.
    setSoundEffects({{4, "plastic wrap.mp3"}});
    particlesAddI5_ = true;

    openAppreciation();
    // Index -1 selects the opening entry, so the table must be filled before this call.
    setSoundIndex(-1);
    sound_APPRECIATION();
    FirstAllObjectsDown();
}

void Self::take_beacker_sound() {
    audio().playEffect("take a beaker.mp3");
}

// Starts the loop and keeps its handle in dripId_, where 0 means that no drip is playing. Starts
// and stops have to alternate: a second start would overwrite the handle, and the first loop could
// no longer be stopped through it.
void Self::Water_Drop_Start() {
    // A drip started on the way out (the Back key during the ending) would loop on the next screen.
    if (lab::isLeaving(this)) return;
    dripId_ = audio().playEffect("water drop.mp3", true);
}

// Clearing the handle keeps onExit from stopping the same sound a second time.
void Self::Water_Drop_Stop() {
    audio().stopEffect(dripId_);
    dripId_ = 0;
}

// The player can leave between a start and its stop, and the stop queued in paperPlaced may then
// not run, so a drip that still has a handle is ended here.
void Self::onExit() {
    if (dripId_) Water_Drop_Stop();
    TrayExperiment::onExit();
}

// --- steps: what each drop adds to its record

void Self::beakerPlaced() {
    setSoundIndex(2);
    sound_APPRECIATION();
}

void Self::jugPoured() {
    waterfall_->runAction(
        frames({"PlayArea12waterfall1.png", "PlayArea12waterfall2.png", "PlayArea12waterfall2.png",
                "PlayArea12waterfall3.png", "PlayArea12waterfall3.png", "PlayArea12waterfall3.png",
                "PlayArea12waterfall3.png", "PlayArea12waterfall0.png"},
               0.3f));
    jug_->runAction(Animate::create(Animation::numbered("WaterJug%d.png", 1, 8, 0.3f)));
    waterFill_->runAction(ProgressFromTo::create(2.5f, 0, 100));
    runOnScene(seq(wait(0.3f), say("water pour in biker.mp3", 2.5f)));
}

// The wrap waits 1 s and shows two frames of 1 s each, so it is folded at 3 s, just when the next
// narration and the tray's slide are due. Only then does it settle at its final place on the
// beaker.
void Self::wrapperPlaced() {
    sound_SFX(4);
    setSoundIndex(4);
    after("sound_APPRECIATION", 3, [this] { sound_APPRECIATION(); });
    wrap_->runAction(seq(wait(1),
                         frames({"Phase1_water_in_beacker_air_pressure_PLAST2.png",
                                 "Phase1_water_in_beacker_air_pressure_PLAST3.png"},
                                1),
                         ScaleTo::create(0.2f, 1), MoveTo::create(0.5f, {97, 160})));
}

void Self::rubberBandPlaced() {
    setSoundIndex(5);
    after("sound_APPRECIATION", 0.3f, [this] { sound_APPRECIATION(); });
}

// Six punches take 6 s. The tool record carries the stick back at 7 s, and the narration and the
// tray's slide follow at 7.5 s, so a longer punch needs all of these moved.
void Self::holesPunched() {
    setSoundIndex(6);
    after("sound_APPRECIATION", 7.5f, [this] { sound_APPRECIATION(); });

    // Six punches, top row left to right, then the lower row; a tap sound at the bottom of each.
    auto punch = [](float upX, float downX, float downY, float upTime, float downTime) {
        // One punch is 0.9 s of movement plus 0.1 s for the tap, 1 s in all. The holes rely on
        // this: hole k appears at k + 1 s, as the stick reaches the bottom for the sixth time at
        // about 6 s.
        return seq(MoveTo::create(upTime, at(upX, 520)), MoveTo::create(downTime, at(downX, downY)),
                   say("hole in plastic tap.mp3", 0.1f));
    };
    stick_->runAction(seq(punch(554, 550, 493, 0.5f, 0.4f), punch(570, 570, 493, 0.4f, 0.5f),
                          punch(590, 590, 493, 0.4f, 0.5f), punch(554, 550, 483, 0.4f, 0.5f),
                          punch(570, 570, 483, 0.4f, 0.5f), punch(590, 590, 483, 0.4f, 0.5f)));
    for (size_t k = 0; k < holes_.size(); ++k)
        holes_[k]->runAction(seq(wait(float(k + 1)), Show::create()));
}

// Runs the ending on one clock that starts at the drop. The beaker is upside down after 0.5 + 1 +
// 1 = 2.5 s, which is when the rising fill is hidden and the full water takes its place, so the
// exchange falls at the end of the turn.
void Self::paperPlaced() {
    fullWater_->runAction(seq(wait(2.5f), ScaleTo::create(0, 1)));
    waterFill_->runAction(seq(wait(2.5f), Hide::create()));

    // The beaker rises, turns over, and is tilted twice: water drips only while it is tilted.
    const Vec2 b = fullBeaker_->position();
    fullBeaker_->runAction(
        seq(wait(0.5f), MoveTo::create(1, {b.x, b.y + 220 * POSY}), RotateTo::create(1, 180),
            MoveTo::create(1, {b.x, b.y + 470 * POSY}), wait(0.8f), RotateTo::create(0.3f, 200),
            say("you'll observe water coming out from the holes.mp3", 2.5f), RotateTo::create(0.3f, 180),
            wait(0.8f), RotateTo::create(0.3f, 200), wait(2.5f), RotateTo::create(0.3f, 180),
            say("you'll observe water doesnot come out.mp3", 3.18f)));

    // The three drops start slightly apart so that they don't fall in step. The first grows from
    // 5.5 s, vanishes at 7.5 s and starts again at 8.3 s.
    const float firstDrop[3] = {5.5f, 5.2f, 5.4f};
    for (size_t k = 0; k < 3; ++k)
        drops_[k]->runAction(seq(wait(firstDrop[k]), ScaleTo::create(0.5f, 1), wait(1.5f),
                                 ScaleTo::create(0, 0), wait(0.8f), ScaleTo::create(0.5f, 1), wait(1.5f),
                                 ScaleTo::create(0, 0)));
    // The puddle lies on the stage, not in the beaker, so its sizes carry the design scale
    // themselves. It grows from 5.5 to 7 s and from 8.3 to 9.8 s.
    const float u = designScale();
    floorWater_->runAction(
        seq(wait(5.5f), ScaleTo::create(1.5f, 0.25f * u), wait(1.3f), ScaleTo::create(1.5f, 0.5f * u)));
    // The drip sounds over the same two spans in which the puddle grows, 5.5 to 7 s and 8.3 to 9.8
    // s. Each start is followed by its stop, as the single handle requires.
    runOnScene(seq(wait(5.5f), call([this] { Water_Drop_Start(); }), wait(1.5f),
                   call([this] { Water_Drop_Stop(); }), wait(1.3f), call([this] { Water_Drop_Start(); }),
                   wait(1.5f), call([this] { Water_Drop_Stop(); })));
    // The ending has to wait for the sequences above; the second drip stops at 9.8 s, well before
    // the burst at 13.
    finish({.burstDelay = 13, .popupDelay = 14});
}

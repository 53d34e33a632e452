/*
 * Runs the part of the experiment in which a lid is holed, fitted with joined straws and glued.
 * Build makes the pieces with the later ones dimmed, hidden or at scale 0, and Rows then describes
 * the play as table rows that name a stage, a touch phase, a hit area and an action. An action
 * typically moves or swaps sprites, lights the next tool and sets the pointer through the scene,
 * and the row's next stage decides which rows answer afterwards. The lambdas hold raw pointers to
 * sprites owned here, so Build has to come before Rows. Progress lives in the scene's stage
 * number, apart from two checks on the popup and a glue mark.
 */
#include "experiments/Phase7_ExtractWaterCloseUp.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "experiments/Phase7_ExtractWater.h"

using namespace eng;
using Row = StageExperiment::Row;
using Phase = StageExperiment::Phase;
using Hit = StageExperiment::Hit;
using Release = StageExperiment::Release;

namespace {

const char* const kTap = "other button.mp3";
constexpr Vec2 kGlueRest{550, 218};

Vec2 P(Vec2 p) {
    return lab::atKeepX(p.x, p.y);
}

// SetHint and ResetParticle are given design points, while a node holds a position already scaled
// by POSX and POSY, so a node's place has to be divided back before it is passed to them.
Vec2 designPointOf(const Node* n) {
    return {n->position().x / POSX, n->position().y / POSY};
}

// Straw piece k (0 to 3): where it is aimed and where it lies once dropped.
struct StrawPlace {
    Vec2 aim, lies;
};
// Pieces 0 and 1 form the upper pair, 2 and 3 the lower, one on either side of x 512, where the
// joint will replace them. The aim serves both the pointer and the hit test. Just piece 1 lies
// elsewhere than it is aimed: dropped at (676, 602), it is put at (688, 593), level with piece 0
// at 592.
constexpr StrawPlace kStrawPlaces[4] = {
    {{347, 592}, {347, 592}},
    {{676, 602}, {688, 593}},
    {{343, 547}, {343, 547}},
    {{684, 547}, {684, 547}},
};

} // namespace

// Keeps just the reference; the sprites stay null until Build. The scene owns this object, so the
// reference stays valid for its whole life.
Phase7_ExtractWaterCloseUp::Phase7_ExtractWaterCloseUp(Phase7_ExtractWater& scene) : scene_(scene) {}

void Phase7_ExtractWaterCloseUp::Build(Node& stage) {
    popup_ = Layer::create();
    popup_->setContentSize({Director::get().winSize().width, Director::get().winSize().height});
    popup_->setPosition(0, 0);
    // Scale 0 hides the whole popup and is also what IsShut tests, so the close-up counts as shut
    // before Open has ever run.
    popup_->setScale(0);
    stage.addChild(popup_, 1000);

    auto piece = [this](const char* file, Vec2 at, bool visible = true) {
        return scene_.addSprite(popup_.get(), 100, file, {.pos = P(at), .visible = visible});
    };
    // The held copies wait far beyond the right edge as well as invisible, until a drag brings
    // them in.
    const Vec2 away{100000, 188};
    panel_ = piece("Phase7_Used_Panel.png", {512, 384});
    lid_ = piece("Phase7_Used_Bottle-cap.png", {288, 188});
    screwdriver_ = piece("Phase7_Used_Screw.1.png", {442, 189});
    // Opacity 150 marks a tool whose turn has not come. It is for the eye alone: the stage number
    // in the rows decides what can be taken.
    screwdriver_->setOpacity(150);
    tapeRoll_ = piece("Phase7_Used_Tap-Roll.png", {615, 195});
    tapeRoll_->setOpacity(150);
    straw_ = piece("Phase7_Used_Straw.png", {777, 196});
    straw_->setOpacity(150);
    heldLid_ = piece("Phase7_Used_Full-Cap.png", away, false);
    heldScrewdriver_ = piece("Phase7_Used_Screw.2.png", away, false);
    for (auto& p : pieces_)
        p = piece("Phase7_Used_Straw.1.png", away, false);
    tapePiece_ = piece("Phase7_Used_Tap.png", away, false);
    for (auto& j : joints_)
        j = piece("Phase7_Used_Straw-joint.png", away, false);
    lidFront_ = piece("Phase7_Used_Front.png", {278, 413}, false);
    glueBottle_ = piece("Phase7_Used_Glue-Bottle.png", {780, 222}, false);
    // Unlike the hidden pieces the drop is visible at scale 0, so Dab can make it appear just by
    // growing it.
    glueDrop_ = piece("Phase7_Used_Glue-Drop.png", {312, 467});
    glueDrop_->setScale(0);
    glueMarks_[0] = piece("Glue Straw.png", {310, 458}, false);
    glueMarks_[1] = piece("Glue Straw.png", {332, 405}, false);
}

void Phase7_ExtractWaterCloseUp::Open() {
    popup_->runAction(ScaleTo::create(0.5f, 1));
    scene_.Apply_Scale_In_Out_Action(lid_.get());
}

// The scale alone would not do, as an action may still be running on the popup. The guard on
// taking the lid at stage 3 uses this, and the later stages are reached through that row, so none
// of them repeats the check.
bool Phase7_ExtractWaterCloseUp::IsOpen() const {
    return popup_->scaleX() == 1 && popup_->numberOfRunningActions() == 0;
}

bool Phase7_ExtractWaterCloseUp::IsShut() const {
    return popup_->scaleX() == 0 && popup_->numberOfRunningActions() == 0;
}

// The parts are joined in stage order: 3 to 6, 7 to 10, 11 to 14, 15 to 18. Their rows store
// sprite pointers at the moment this runs, so calling it before Build would fill them with nulls.
std::vector<Row> Phase7_ExtractWaterCloseUp::Rows() {
    std::vector<Row> rows;
    for (auto part : {&Phase7_ExtractWaterCloseUp::LidAndHoles, &Phase7_ExtractWaterCloseUp::StrawPieces,
                      &Phase7_ExtractWaterCloseUp::TapeAndJoints, &Phase7_ExtractWaterCloseUp::Glue})
        for (Row& r : (this->*part)())
            rows.push_back(std::move(r));
    return rows;
}

// The lid, put down and holed twice by one drag of the screwdriver.
std::vector<Row> Phase7_ExtractWaterCloseUp::LidAndHoles() {
    // This names the experiment itself, so lambdas that capture it by reference stay valid after
    // the function returns. The local helpers hold and hole die with the function and are
    // therefore captured by value.
    Phase7_ExtractWater& s = scene_;
    // The piece in the row stops pulsing and gives way to its held copy; the pointer shows where it goes.
    auto hold = [&s](Sprite* piece, Sprite* held, Vec2 aim) {
        piece->stopAllActions();
        Phase7_ExtractWater::standIn(piece, held);
        audio().playEffect(kTap);
        s.SetHint(aim);
    };
    // A hole through the held lid: a burst where it is made, the lid's picture with it, the sound.
    auto hole = [this, &s](Vec2 at, const char* lidPicture) {
        s.ResetParticle(0, at);
        heldLid_->setTexture(lidPicture);
        audio().playEffect("Phase7_hole in bottle cap.mp3");
    };
    return {
        {.stage = 3,
         .on = Phase::Began,
         .hit = Hit::in(lid_.get()),
         .guard = [this] { return IsOpen(); },
         .carry = {heldLid_.get(), lid_.get()},
         .action =
             [this, hold] {
                 hold(lid_.get(), heldLid_.get(), {461, 444});
             },
         .release = {.kind = Release::GlideBack,
                     .seconds = 0.2f,
                     .hideHint = true,
                     .then = [this, &s] { s.ComeBack(lid_.get(), 0.2f, false); }}},
        {.stage = 3,
         .on = Phase::Moved,
         .hit = Hit::at({461, 444}, {50, 50}),
         .action =
             [this, &s] {
                 // The hit accepts an area, so the lid is snapped to the exact point; the two hole
                 // positions of stages 4 and 5 are fixed and fit the lid just there.
                 heldLid_->setPosition(P({461, 444}));
                 s.ResetParticle(0, {461, 444});
                 screwdriver_->setOpacity(255);
                 s.Apply_Scale_In_Out_Action(screwdriver_.get());
             },
         .next = 4},
        {.stage = 4,
         .on = Phase::Began,
         .hit = Hit::in(screwdriver_.get()),
         .carry = {heldScrewdriver_.get(), screwdriver_.get()},
         .action =
             [this, hold] {
                 hold(screwdriver_.get(), heldScrewdriver_.get(), {612, 470});
             },
         .release = {.kind = Release::GlideBack,
                     .seconds = 0.2f,
                     .then = [this, &s] { s.ComeBack(screwdriver_.get(), 0.2f, false); }}},
        // The first hole; the same drag goes on to the second, and a lifted finger leaves the screwdriver
        // where it is.
        {.stage = 4,
         .on = Phase::Moved,
         .hit = Hit::at({612, 470}, {50, 50}),
         .action =
             [hole] {
                 hole({612, 470}, "Phase7_Used_Hole-cap.1.png");
             },
         .next = 5,
         .keepsDrag = true},
        {.stage = 5,
         .on = Phase::Moved,
         .hit = Hit::at({563, 443}, {50, 50}),
         .action =
             [this, &s, hole] {
                 // The second hole ends the drag that began at stage 4, so the held screwdriver
                 // fades out here. The straw lights up now, although it can't be taken until the
                 // lid has been tapped at stage 6.
                 hole({563, 443}, "Phase7_Used_Front copy.png");
                 heldScrewdriver_->runAction(FadeOut::create(0.2f));
                 straw_->setOpacity(255);
                 s.Apply_Scale_In_Out_Action(straw_.get());
                 s.SetHint(designPointOf(heldLid_.get()));
             },
         .next = 6},
        {.stage = 6,
         .on = Phase::Began,
         .hit = Hit::in(heldLid_.get()),
         .action =
             [this, &s] {
                 // Almost the spot Build gave lidFront_, (278, 413), so the front part lines up
                 // with the lid when stage 13 shows it.
                 heldLid_->setPosition(P({279, 409}));
                 s.HideHint();
                 audio().playEffect(kTap);
                 s.Vocal(12);
             },
         .next = 7},
    };
}

// Four pieces of straw, taken one by one from the straw at stages 7 to 10.
std::vector<Row> Phase7_ExtractWaterCloseUp::StrawPieces() {
    Phase7_ExtractWater& s = scene_;
    std::vector<Row> rows;
    for (int k = 0; k < 4; ++k) {
        Sprite* piece = pieces_[k].get();
        const StrawPlace place = kStrawPlaces[k];
        // The fourth piece uses up the straw, so taking it hides the straw instead of dimming it,
        // and dropping it hands over to the tape.
        const bool last = k == 3;
        rows.push_back(
            {.stage = 7 + k,
             .on = Phase::Began,
             .hit = Hit::in(straw_.get()),
             .carry = {piece, straw_.get()},
             .action =
                 [this, &s, piece, place, k, last] {
                     straw_->stopAllActions();
                     if (last)
                         straw_->setVisible(false);
                     else
                         straw_->setOpacity(150);
                     // The piece starts from the straw's own place, since Build parked it far off
                     // screen.
                     piece->setPosition(straw_->position());
                     piece->setVisible(true);
                     // Odd pieces go to the right of the pair and are mirrored: pieces 1 and 3
                     // flip, 0 and 2 do not.
                     piece->setFlipX(k % 2 == 1);
                     s.SetHint(place.aim);
                     audio().playEffect(kTap);
                 },
             .release = {.kind = Release::GlideBack, .seconds = 0.2f, .hideHint = true, .then = [this, &s] {
                             // The straw was dimmed for pieces 0 to 2 and hidden for piece 3, so
                             // it must come back both shown and opaque. The lid and the
                             // screwdriver keep their opacity when taken and pass false.
                             s.ComeBack(straw_.get(), 0.2f, true);
                         }}});
        // Dropping piece k moves on to stage 8 + k: piece 0 leads from 7 to 8, and piece 3 from 10
        // to 11, the first tape stage. Changing the number of pieces would shift every later
        // stage.
        rows.push_back({.stage = 7 + k,
                        .on = Phase::Moved,
                        .hit = Hit::at(place.aim, {50, 50}),
                        .action =
                            [this, &s, piece, place, last] {
                                audio().playEffect("Phase7_straw put tap.mp3");
                                piece->setPosition(P(place.lies));
                                s.ResetParticle(0, place.lies);
                                if (!last) {
                                    straw_->setOpacity(255);
                                    s.Apply_Scale_In_Out_Action(straw_.get());
                                } else {
                                    straw_->setPosition(ExperimentScene::kOffScreen,
                                                        ExperimentScene::kOffScreen);
                                    tapeRoll_->setOpacity(255);
                                    s.Apply_Scale_In_Out_Action(tapeRoll_.get());
                                }
                            },
                        .next = 8 + k});
    }
    return rows;
}

// The pairs of pieces joined with tape, and the joints pushed through the lid.
std::vector<Row> Phase7_ExtractWaterCloseUp::TapeAndJoints() {
    Phase7_ExtractWater& s = scene_;
    // Shared by both strips of tape. Stage 11 dims the roll and stage 12 hides it, and coming back
    // shown and opaque undoes either.
    const Release tapeBack{.kind = Release::GlideBack, .seconds = 0.2f, .hideHint = true, .then = [this, &s] {
                               s.ComeBack(tapeRoll_.get(), 0.2f, true);
                           }};
    // Joint k replaces the pair it joins, at x 512 and at the height of the pair's first piece.
    auto join = [this, &s](int k) {
        audio().playEffect("Phase7_duck tape joint.mp3");
        pieces_[2 * k]->setVisible(false);
        pieces_[2 * k + 1]->setVisible(false);
        // The height is read from a node and is already scaled, so only the 512 is multiplied.
        // Joint 0 takes its height from piece 0 and joint 1 from piece 2. This must precede the
        // burst below, which reads the joint's position.
        joints_[k]->setPosition(512 * POSX, pieces_[2 * k]->position().y);
        joints_[k]->setVisible(true);
        s.ResetParticle(0, designPointOf(joints_[k].get()));
        tapePiece_->setVisible(false);
    };
    auto showTape = [this] {
        // The touch point is in the play area's space but the tape is a child of the popup, so it
        // is converted by way of world space to make the strip appear under the finger.
        tapePiece_->setPosition(
            popup_->convertToNodeSpace(scene_.playArea()->convertToWorldSpace(scene_.touchPoint())));
        tapePiece_->setVisible(true);
        audio().playEffect(kTap);
    };
    return {
        {.stage = 11,
         .on = Phase::Began,
         .hit = Hit::in(tapeRoll_.get()),
         .carry = {tapePiece_.get(), tapeRoll_.get()},
         .action =
             [this, &s, showTape] {
                 s.HideHint();
                 s.SetHint({514, 603});
                 tapeRoll_->stopAllActions();
                 tapeRoll_->setOpacity(150);
                 showTape();
             },
         .release = tapeBack},
        {.stage = 11,
         .on = Phase::Moved,
         .hit = Hit::at({514, 603}),
         .action =
             [this, join] {
                 join(0);
                 // One more strip is needed, so the roll is lit again for stage 12.
                 tapeRoll_->setOpacity(255);
             },
         .next = 12},
        {.stage = 12,
         .on = Phase::Began,
         .hit = Hit::in(tapeRoll_.get()),
         .carry = {tapePiece_.get(), tapeRoll_.get()},
         .action =
             [this, &s, showTape] {
                 s.SetHint({515, 550});
                 tapeRoll_->stopAllActions();
                 tapeRoll_->setVisible(false);
                 showTape();
             },
         .release = tapeBack},
        {.stage = 12,
         .on = Phase::Moved,
         .hit = Hit::at({515, 550}),
         .action =
             [this, &s, join] {
                 join(1);
                 tapePiece_->setPosition(ExperimentScene::kOffScreen, ExperimentScene::kOffScreen);
                 tapeRoll_->setPosition(ExperimentScene::kOffScreen, ExperimentScene::kOffScreen);
                 s.Vocal(5);
             },
         .next = 13},
        {.stage = 13,
         .on = Phase::Began,
         .hit = Hit::in(joints_[1].get()),
         .action =
             [this, &s] {
                 // Points at joint 0, lying at about (512, 592), because that is the next thing to
                 // tap.
                 s.SetHint({514, 603});
                 // Three steps of 0.3 s: the joint swings out to the right, tilts, then slides
                 // left into the lid. Joint 0 makes the same movement at stage 14, ending higher,
                 // at (420, 508) instead of (438, 450).
                 joints_[1]->runAction(Sequence::create(MoveTo::create(0.3f, P({608, 516})),
                                                        RotateTo::create(0.3f, -20),
                                                        MoveTo::create(0.3f, P({438, 450}))));
                 lidFront_->setVisible(true);
                 audio().playEffect(kTap);
             },
         .next = 14},
        {.stage = 14,
         .on = Phase::Began,
         .hit = Hit::in(joints_[0].get()),
         .action =
             [this, &s] {
                 s.HideHint();
                 joints_[0]->runAction(Sequence::create(MoveTo::create(0.3f, P({580, 567})),
                                                        RotateTo::create(0.3f, -20),
                                                        MoveTo::create(0.3f, P({420, 508}))));
                 audio().playEffect(kTap);
                 // The 0.6 s wait covers the joint's first two steps, so the bottle glides in
                 // during the third and both arrive at 0.9 s. The pulse starts after the glide,
                 // from the resting place.
                 glueBottle_->runAction(Sequence::create(
                     DelayTime::create(0.6f), Show::create(), MoveTo::create(0.3f, P(kGlueRest)),
                     CallFunc::create([this, &s] { s.Apply_Scale_In_Out_Action(glueBottle_.get()); })));
                 s.Vocal(3, 1);
             },
         .next = 15},
    };
}

void Phase7_ExtractWaterCloseUp::Dab(Vec2 drop, int k) {
    const float s = designScale();
    scene_.HideHint();
    audio().playEffect("Phase7_glue.mp3");
    glueDrop_->setPosition(P(drop));
    // The drop faded out after the first dab: each dab starts it from nothing again.
    glueDrop_->setScale(0);
    // FadeOut leaves the opacity at 0, so without this the second drop would be invisible.
    glueDrop_->setOpacity(255);
    // The drop grows for 0.2 s, falls 10 design units for 0.2 s and fades for 0.1 s. The fall ends
    // at the glue mark: from 467 to 457 for mark 0 at 458, from 415 to 405 for mark 1 at 405.
    glueDrop_->runAction(Sequence::create(ScaleTo::create(0.2f, s), MoveBy::create(0.2f, {0, -10 * POSY}),
                                          FadeOut::create(0.1f)));
    // The mark appears at 0.4 s, just as the drop stops falling. For mark 0 this also opens the
    // guard of stage 17, so the bottle can't be picked up for the second dab before the first has
    // landed.
    glueMarks_[k]->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
    scene_.ResetParticle(0.4f, designPointOf(glueMarks_[k].get()));
}

// Two dabs of glue on the joints; the close-up ends 2 s after the second.
std::vector<Row> Phase7_ExtractWaterCloseUp::Glue() {
    Phase7_ExtractWater& s = scene_;
    // Makes a new 0.7 s action per call: the bottle narrows to 0.8 of its width, widens again,
    // then turns upright from the tilt carryGlue gave it.
    auto squeeze = [] {
        return Sequence::create(ScaleTo::create(0.2f, 0.8f * POSX, POSY), ScaleTo::create(0.3f, POSX, POSY),
                                RotateTo::create(0.2f, 0));
    };
    auto carryGlue = [this, &s](Vec2 aim) {
        s.HideHint();
        s.SetHint(aim);
        audio().playEffect(kTap);
        glueBottle_->setRotation(-120);
    };
    return {
        {.stage = 15,
         .on = Phase::Began,
         .hit = Hit::in(glueBottle_.get()),
         .carry = {glueBottle_.get()},
         .action =
             [carryGlue] {
                 carryGlue({381, 510});
             },
         .release = {.kind = Release::GlideBack,
                     .seconds = 0.3f,
                     .hide = false,
                     .hideHint = true,
                     .then = [this] { glueBottle_->runAction(RotateTo::create(0.2f, 0)); }}},
        {.stage = 15,
         .on = Phase::Moved,
         .hit = Hit::at({381, 510}),
         .action =
             [this, &s] {
                 // The tilted bottle stays at the joint with the pointer on it, because the dab
                 // itself is a separate tap at stage 16.
                 glueBottle_->setPosition(P({381, 510}));
                 s.SetHint({381, 510});
             },
         .next = 16},
        {.stage = 16,
         .on = Phase::Began,
         .hit = Hit::in(glueBottle_.get()),
         .action =
             [this, &s, squeeze] {
                 Dab({312, 467}, 0);
                 s.Apply_Scale_In_Out_Action(glueBottle_.get());
                 glueBottle_->runAction(squeeze());
             },
         .next = 17},
        {.stage = 17,
         .on = Phase::Began,
         .hit = Hit::in(glueBottle_.get()),
         .guard = [this] { return glueMarks_[0]->visible(); },
         .carry = {glueBottle_.get()},
         .action =
             [this, carryGlue] {
                 // The guard opens 0.4 s after the first dab, but the squeeze lasts 0.7 s and ends
                 // by turning the bottle to 0. Unless it is stopped first, a quick pick-up would
                 // lose the -120 tilt set next.
                 glueBottle_->stopAllActions();
                 carryGlue({400, 460});
             }},
        {.stage = 17,
         .on = Phase::Moved,
         .hit = Hit::at({400, 460}),
         .action =
             [this, &s] {
                 s.SetHint({400, 460});
                 glueBottle_->setPosition(P({400, 460}));
             },
         .next = 18},
        // The second dab; every touch waits for ClosePopup.
        {.stage = 18,
         .on = Phase::Began,
         .hit = Hit::in(glueBottle_.get()),
         .action =
             [this, &s, squeeze] {
                 Dab({330, 415}, 1);
                 // Squeeze and fade take 0.9 s together and the glue mark shows at 0.4 s, so both
                 // are over well before the popup is closed at 2 s.
                 glueBottle_->runAction(Sequence::create(squeeze(), FadeOut::create(0.2f)));
                 s.after("ClosePopup", 2, [&s] { s.ClosePopup(); });
             },
         .release = {.kind = Release::KeepPressed},
         .next = 19},
    };
}

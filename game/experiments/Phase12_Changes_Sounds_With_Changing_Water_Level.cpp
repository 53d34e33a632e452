#include "experiments/Phase12_Changes_Sounds_With_Changing_Water_Level.h"

#include "engine/audio.h"
#include "lab/steps.h"

using namespace eng;
using lab::at;
using lab::atKeepX;

using Self = Phase12_Changes_Sounds_With_Changing_Water_Level;

namespace {

// What each of the three pours does beyond the pouring itself. The bars move from-to over 1 s, 0.7 s into the
// pour (so the water jumps from 25 to 33 % as the second pour starts); the narration comes 2.5 s in.
struct Pour {
    const char* narration; // nullptr: none
    float narrationSeconds;
    const char* lastFrame; // the jug's last return frame, and the jug water button's new picture
    float waterFrom, waterTo;
    float shadowFrom, shadowTo;
};
constexpr Pour kPours[] = {
    {"move your finger on your glass edge and listen to the sound.mp3", 3.83f, "PlayArea12MoveJug6.png", 0,
     25, 45, 60},
    {"move your finger again on the glass edge and listen to the difference in the sound.mp3", 4.74f,
     "PlayArea12MoveJug7.png", 33, 55, 60, 75},
    {nullptr, 0, "PlayArea12MoveJug8.png", 55, 100, 75, 95},
};
constexpr int kLastPour = 2;
// The rim's note after pour 1, 2 and 3: it changes as the water rises.
constexpr const char* kNotes[] = {"music sound 1.mp3", "music sound 2.mp3", "music sound 3.mp3"};

const Vec2 kRim{458, 511};

} // namespace

void Self::PlayArea_Create() {
    // All at z 0 on the stage, drawn in this order.
    glassShadow_ =
        addSprite(nullptr, 0, "PlayArea12_GlassShedow0.png", {.pos = atKeepX(528, 245), .visible = false});
    shadowBar_ = lab::fillBar({.picture = "PlayArea12_GlassShedow3.png",
                               .from = lab::Fill::kFromBottom,
                               .percent = 45,
                               .parent = lab_.get(),
                               .pos = atKeepX(532, 253),
                               .scaleX = POSX,
                               .scaleY = POSY});
    shadowBar_->setVisible(false);
    glassBack_ =
        addSprite(nullptr, 0, "PlayArea12_GlassBack.png", {.pos = atKeepX(456, 349), .visible = false});
    // Flat until the last pour fills the glass.
    waterTop_ = addSprite(nullptr, 0, "PlayArea12_WaterTop.png",
                          {.pos = atKeepX(454, 466), .anchor = {0.5f, 0.83f}, .scaleX = POSX, .scaleY = 0});
    waterfall_ = addSprite(nullptr, 0, "PlayArea12waterfall0.png",
                           {.pos = atKeepX(549, 554), .anchor = {0.93f, 0.97f}});
    waterBar_ = lab::fillBar({.picture = "PlayArea12_WaterBottom.png",
                              .from = lab::Fill::kFromMiddle,
                              .percent = 0,
                              .parent = lab_.get(),
                              .pos = atKeepX(454, 349),
                              .scaleX = POSX,
                              .scaleY = POSY});
    glassFront_ =
        addSprite(nullptr, 0, "PlayArea12_GlassFront.png", {.pos = atKeepX(456, 349), .visible = false});
    // The rim: an invisible marker whose box is where a rubbing finger counts; off screen until the glass
    // stands.
    rimArea_ =
        addSprite(nullptr, 0, "Touch-72.png",
                  {.pos = atKeepX(4570000, 511), .scaleX = 2.5f * POSX, .scaleY = POSY, .visible = false});
}

void Self::Button_Create() {
    buildTray(
        {
            {.name = "glass",
             .button = "PlayArea12_BtnGlass.png",
             .drag = "PlayArea12_Move_Glass.png",
             .pickUp = at(82, 330),
             .target = atKeepX(455, 170),
             .place = PlaceDrop{.show = {glassBack_.get(), glassFront_.get(), shadowBar_.get(),
                                         glassShadow_.get()},
                                .sound = "glass put on table tap.mp3",
                                .burst = {.kind = DropBurst::kStage, .node = glassFront_.get()},
                                .slide = {TraySlide::kNow}},
             .then = [this] { glassPlaced(); },
             .current = [this] { narrate("take a glass.mp3"); }},
            {.name = "jug",
             .button = "BtnJug.png",
             .drag = "PlayArea12MoveJug1.png",
             .pickUp = atKeepX(271, 550),
             .target = atKeepX(885, 432),
             .dragAnchor = {0.88f, 0.56f},
             .place = PlaceDrop{.sound = "fill it with water.mp3", .burst = {.kind = DropBurst::kStage}},
             .then = [this] { jugPlaced(); },
             .current = [this] { narrate("take a jug.mp3"); }},
            {.name = "jug water",
             .button = "PlayArea12MoveJug1.png",
             .drag = "PlayArea12MoveJug1.png",
             .pickUp = atKeepX(884, 438),
             .target = atKeepX(811, 572),
             .dragAnchor = {0.88f, 0.56f},
             .inTray = false,
             .buttonAt = atKeepX(732, 407),
             .action = [this] { JugWaterAction(); },
             // The jug tips over the glass and is carried back beside it, where its button shows again.
             .carryBack = CarryBack{.delay = 2, .to = atKeepX(884, 438), .seconds = 0.5f},
             .then = [this] { poured(); }},
        },
        {.firstY = 974, .firstSlideSeconds = 2, .buttonsNeverDisabled = true, .hideHintOnReturn = true});
    // The jug water shows once the jug stands; lit from the start, so that the first pour can be made.
    button(kJugWater)->setVisible(false);
    button(kJugWater)->setOpacity(255);
}

void Self::Begin() {
    // No narration of its own: ZoomInOutEffect speaks when the glass arrives, 2 s in.
    FirstAllObjectsDown();
}

void Self::JugWaterAction() {
    if (button(kJugWater)->opacity() != 255) return;
    rubEnabled_ = false;
    pickUp(kJugWater);
}

// --- steps

void Self::glassPlaced() {
    rimArea_->setPosition(atKeepX(457, 511));
}

void Self::jugPlaced() {
    dragImage(kJug)->setPosition(targetMarker(kJug)->position());
    button(kJugWater)->setVisible(true);
}

void Self::poured() {
    hint()->HideHint();
    Sprite* jug = dragImage(kJugWater);
    jug->setPosition(targetMarker(kJugWater)->position());
    runOnScene(seq(wait(0.8f), say("water pour in glass.mp3", 1)));

    const Pour& row = kPours[pourCount_];
    const bool last = pourCount_ == kLastPour;
    ++pourCount_;
    if (pourCount_ >= 2) rimStage_ = unsigned(pourCount_);
    waterBar_->runAction(seq(wait(0.7f), ProgressFromTo::create(1, row.waterFrom, row.waterTo)));
    shadowBar_->runAction(seq(wait(0.7f), ProgressFromTo::create(1, row.shadowFrom, row.shadowTo)));
    if (row.narration) runOnScene(seq(wait(2.5f), say(row.narration, row.narrationSeconds)));
    buttonImage(kJugWater)->setNormalImage(row.lastFrame);
    buttonImage(kJugWater)->setSelectedImage(row.lastFrame);
    button(kJugWater)->setOpacity(125);
    if (last) {
        // No fourth pour: the target is gone, and the water shows its surface.
        targetMarker(kJugWater)->setPosition(10000, 10000);
        waterTop_->runAction(seq(wait(1.1f), ScaleTo::create(0.5f, POSX, POSY)));
    }

    rubEnabled_ = true;
    hint()->setHint(1.7f, kRim.x * POSX, kRim.y * POSY);
    waterfall_->runAction(lab::framesThereAndBack({"PlayArea12waterfall0.png", "PlayArea12waterfall1.png",
                                                   "PlayArea12waterfall2.png", "PlayArea12waterfall3.png"},
                                                  0.1f, 0.5f, 0.5f));
    jug->runAction(seq(
        frames({"PlayArea12MoveJug2.png", "PlayArea12MoveJug3.png", "PlayArea12MoveJug4.png",
                "PlayArea12MoveJug5.png"},
               0.1f),
        wait(1),
        frames({"PlayArea12MoveJug5.png", "PlayArea12MoveJug4.png", "PlayArea12MoveJug3.png", row.lastFrame},
               0.1f)));
}

// --- the rim

void Self::touchMoved(Vec2 p) {
    dragTools(p);
    rubRim(p);
}

void Self::touchEnded(Vec2) {
    settingsOverlay()->Btn_Show();
    if (rubbing_) stopRimNote();
    Reset_Flag();
}

void Self::rubRim(Vec2 p) {
    if (!(rubEnabled_ && rimArea_->boundingBox().contains(p))) {
        if (rubbing_) stopRimNote();
        return;
    }
    if (rubbing_) return;
    rubbing_ = true;
    hint()->HideHint();
    // A rub after the first or second pour lets the next pour be made.
    if (pourCount_ <= 2) button(kJugWater)->setOpacity(255);
    rimNoteId_ = audio().playEffect(kNotes[pourCount_ - 1]);
    // The first rub plays on until the finger leaves; every later one is cut off after 1.04 s, and a finger
    // that keeps moving on the rim starts it again.
    if (rimStage_ >= 1) after("sound_Off", 1.04f, [this] { sound_Off(); });
    if (rimStage_ == 3 && !finaleStarted_) {
        finaleStarted_ = true;
        finish({.burstDelay = 5, .popupDelay = 5});
    }
    if (rimStage_ == 0) {
        rimStage_ = 1;
        audio().playEffect("now again add some water.mp3");
    }
}

void Self::sound_Off() {
    if (rubbing_) stopRimNote();
}

void Self::stopRimNote() {
    rubbing_ = false;
    audio().stopEffect(rimNoteId_);
}

// --- what the other ways to play read of the rim

ExperimentScene::AssistView Self::assistView() const {
    // The rub waits from the moment the hint points at the rim after a pour until a rub lights the jug water
    // again (after the last pour, until the ending starts).
    if (rubEnabled_ && !finaleStarted_ && draggedTool() < 0 && button(kJugWater)->opacity() != 255 &&
        shownBox(hint()->pointer())) {
        AssistView v;
        v.rub = stageBox(rimArea_.get());
        return v;
    }
    // The jug water beside the glass waits whenever it is lit (first, then after each rub): the tray's view
    // finds the placed jug's lit button before it, and its step is done after the first pour.
    if (draggedTool() < 0 && pourCount_ <= kLastPour && button(kJugWater)->visible() &&
        button(kJugWater)->opacity() == 255)
        return toolWaits(kJugWater);
    return TrayExperiment::assistView();
}

/*
 * Runs the desk part of a two-jar siphon experiment as a table of rows, where a row ties a stage
 * and a touch phase to a hit area or guard and an action. The sprites, water bars and particle
 * streams have to exist before Button_Create joins the desk rows to the close-up's, because the
 * rows hold raw pointers to them. Control goes from stage 0 to 2, passes to the close-up, and
 * comes back through ClosePopup at stage 19. The water bars are also state: guards read their
 * percentages and running actions to decide whether a touch counts. Timed callbacks read stage()
 * when they fire, so they see the stage after the drop that started them.
 */
#include "experiments/Phase7_ExtractWater.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "experiments/Phase7_ExtractWaterCloseUp.h"
#include "lab/steps.h"

#include <string>

using namespace eng;

// Index
//   narrations and set-up ........ scene creation, the side panel, the stage objects
//   desk rows .................... stages 0 to 2 and 19 to 26 (the close-up's are in its own file)
//   pouring and squeezing ........ StartWaterPourSound, StopWaterPourSound, the squeeze release

namespace {

// The position in this list is the number passed to Vocal, so an entry inserted in the middle
// would shift every later call. Entry 0 is a placeholder that PlayVocal refuses to play. Entries
// 17 and 21 name the same recording.
const char* const kNarrations[] = {
    "",
    "add water to the jar on the stool.mp3",
    "add water to the plastic bottle.mp3",
    "fix them with the glue.mp3",
    "now hole the bottle such a way that 1 straw goes in the jar with water.mp3",
    "now insert the staw in to the holes.mp3",
    "now insert the straw in to the holes of the lid.mp3",
    "now take the plastic bottle.mp3",
    "now you'll see the water falling in to the empty jar.mp3",
    "place a jar on it.mp3",
    "place the plastic bottle.mp3",
    "repeat the same process.mp3",
    "take 4 pieces of straw.mp3",
    "take a plastic bottle.mp3",
    "take a small stool.mp3",
    "take another jar and place it on the floor.mp3",
    "take the lid and make 2 holes with the screw driver.mp3",
    "try and sqeeze the bottle couple of times.mp3",
    "open the lid.mp3",
    "place the bottle between 2 jars.mp3",
    "now close the lid with straws in it.mp3",
    "try and sqeeze the bottle couple of times.mp3",
};
constexpr int kNarrationCount = int(sizeof kNarrations / sizeof kNarrations[0]);

// Panel slots in design points: the tool to use now sits at kLiveTool and the one after it waits
// at kNextTool. When a step is done, the waiting tool glides from the second slot to the first.
constexpr Vec2 kLiveTool{79, 411};
constexpr Vec2 kNextTool{79, 679};
constexpr Vec2 kOpenBottleHome{750, 300};
constexpr Vec2 kSiphonAim{656, 649};

const char* const kTap = "other button.mp3";

// Moving a node away matters in addition to hiding it, since hit areas are taken from nodes and a
// finished piece should not stay under the finger. The value goes in as it is, without the scaling
// of P.
void offScreen(Node* n) {
    n->setPosition(ExperimentScene::kOffScreen, ExperimentScene::kOffScreen);
}

// A node's place as a design point (the inverse of P).
Vec2 designPointOf(const Node* n) {
    return {n->position().x / POSX, n->position().y / POSY};
}

// Makes a water level that is a child of its vessel, so it moves and tilts with it, and z -1 draws
// it behind the vessel's picture. The anchor {0.5, 0} makes pos the middle of the water's bottom
// edge, in the vessel's own coordinates.
std::shared_ptr<ProgressTimer> water(const char* picture, Node* parent, Vec2 pos, float percent) {
    return lab::fillBar({.picture = picture,
                         .from = lab::Fill::kFromBottom,
                         .percent = percent,
                         .parent = parent,
                         .z = -1,
                         .pos = pos,
                         .anchor = {0.5f, 0}});
}

} // namespace

// The close-up gets a reference to this scene while the scene is still being constructed. Its
// nodes are made later, by Build in CreatePopup, when lab_ can be handed over.
Phase7_ExtractWater::Phase7_ExtractWater() : closeUp_(std::make_unique<Phase7_ExtractWaterCloseUp>(*this)) {
    pulse_ = {.factor = 1.15f, .seconds = 1};
}

// Defined here because destroying the close-up needs its complete class, which the include above
// provides.
Phase7_ExtractWater::~Phase7_ExtractWater() = default;

std::shared_ptr<Phase7_ExtractWater> Phase7_ExtractWater::create() {
    return make<Phase7_ExtractWater>();
}

std::shared_ptr<Scene> Phase7_ExtractWater::scene() {
    return sceneOf<Phase7_ExtractWater>();
}

// --- narrations and set-up

void Phase7_ExtractWater::PlayVocal() {
    // Number 0 and anything past the end are ignored without a sound. With 22 entries the playable
    // numbers are 1 to 21.
    if (narrationNumber_ <= 0 || narrationNumber_ >= kNarrationCount) return;
    const char* file = kNarrations[narrationNumber_];
    // Every narration cuts off the one before it; "repeat the same process" is not remembered, so the next
    // narration does not cut it off in turn.
    if (narrationNumber_ == 11) {
        audio().stopEffect(narrationId_);
        audio().playEffect(file);
    } else {
        narrate(file, Voice::kCutPrevious);
    }
}

// Plays narration number at once when delay is zero or less, otherwise after delay seconds on the
// scene. The number is stored only when the narration starts, so a waiting call does not disturb
// narrationNumber_ for one that plays earlier. The leaving check is inside the lambda so that it
// is made at that moment too.
void Phase7_ExtractWater::Vocal(int number, float delay) {
    auto play = [this, number] {
        if (lab::isLeaving(this)) return;
        narrationNumber_ = number;
        PlayVocal();
    };
    if (delay <= 0)
        play();
    else
        runOnScene(seq(wait(delay), call(play)));
}

// The order counts: DeskRows later reads the pointers made here, so the panel, the full bottle and
// everything from CreatePopup must be in place before Button_Create runs.
void Phase7_ExtractWater::PlayArea_Create() {
    BuildPanel();
    fullBottle_ = addSprite(nullptr, 100, "Phase7_Full-Bottle.png", {.pos = P(79, 1000), .visible = false});
    CreatePopup();
    CreateStepBurst("Z_Fernhollow_locks.plist", 1000);
    usePointer(indicationPointer({.start = {1000000, 541}, .z = 10000, .shrinkSeconds = 0.2f}));
}

void Phase7_ExtractWater::BuildPanel() {
    // The order of the pictures must agree with the Tool values, which index tools_ everywhere
    // else.
    const char* files[4] = {"SidePanel_Phase7_Bottle.png", "SidePanel_Phase7_table.png",
                            "SidePanel_Phase7_jar.png", "SidePanel_Phase7_Jug.png"};
    for (int k = 0; k < 4; ++k) {
        tools_[k] = addSprite(nullptr, 9, files[k], {.pos = P(79, 1000)});
        // Opacity 150 marks a tool whose turn has not come. The step that makes it the live tool
        // sets it to 255.
        tools_[k]->setOpacity(150);
    }
}

void Phase7_ExtractWater::CreatePopup() {
    closeUp_->Build(*lab_);
    BuildStageObjects();
}

// Creates the desk pieces in advance, mostly hidden, so that the rows only have to show, move and
// animate them. Child positions are worked out from the parent's contentSize, so each parent has
// to be created before its water, straws or cap.
void Phase7_ExtractWater::BuildStageObjects() {
    const Vec2 aside = P(930, 246);
    openBottle_ =
        addSprite(nullptr, 100, "Phase7_Bottle-open-cap.png", {.pos = P(kOpenBottleHome), .visible = false});
    const Size ob = openBottle_->contentSize();
    openBottleWater_ = water("Bottle-Water.png", openBottle_.get(), {ob.width / 2 - 5, 10}, 0);
    // The straws and the cap are children of the open bottle and stay hidden until the separate
    // strawLid_ is dropped on it in stage 24. From then on they travel with the bottle as one
    // piece.
    lidStraws_[0] = addSprite(openBottle_.get(), 100, "Straw.png",
                              {.pos = {ob.width / 2.2f, ob.height}, .visible = false});
    lidStraws_[1] = addSprite(openBottle_.get(), 100, "Straw.png",
                              {.pos = {ob.width / 1.8f, ob.height}, .visible = false});
    lidCap_ = addSprite(openBottle_.get(), 100, "Phase7_Bottle-cap.png",
                        {.pos = {ob.width / 2, ob.height - 10}, .visible = false});

    strawLid_ =
        addSprite(nullptr, 100, "Phase7_bottle-cap-joint-Straw.png", {.pos = aside, .visible = false});
    stool_ = addSprite(nullptr, 100, "Phase7_Used_Table.png", {.pos = aside, .visible = false});
    for (int k = 0; k < 2; ++k) {
        jars_[k] = addSprite(nullptr, 100, "Jaar.png", {.pos = aside, .visible = false});
        const Size j = jars_[k]->contentSize();
        jarWater_[k] = water("Water-Full-part.png", jars_[k].get(), {j.width / 2, j.height / 2}, 0);
    }
    jug_ = addSprite(nullptr, 100, "Phase7_Water_Jug_Empty.png", {.pos = aside, .visible = false});
    // The jug starts full at 100, while the open bottle and both jars start at 0.
    jugWater_ = water("Phase7_Water.png", jug_.get(), {jug_->contentSize().width / 2 - 10, 0}, 100);

    siphonBottle_ = addSprite(nullptr, 100, "Phase7_Bottle.png", {.pos = P(685, 672), .visible = false});
    const Size sb = siphonBottle_->contentSize();
    siphonWater_ = water("Phase7_Full-Water.png", siphonBottle_.get(), {sb.width / 2.3f, 10}, 50);
    // These straws are not hidden themselves; they appear together with their hidden parent when
    // stage 25 shows the siphon bottle.
    siphonStraws_[0] = addSprite(siphonBottle_.get(), -1, "Straw-Left.png",
                                 {.pos = {sb.width / 12, 60}, .anchor = {0.5f, 1}});
    siphonStraws_[1] =
        addSprite(siphonBottle_.get(), -1, "Straw-Right.png", {.pos = {sb.width / 5, 100}, .anchor = {1, 1}});

    auto stream = [&](const char* file) {
        auto p = ParticleSystem::create(file);
        offScreen(p.get());
        p->setScale(POSX, POSY);
        // A new particle system is stopped at once and parked off screen. The drop that starts a
        // pour moves it into place, and StartWaterPourSound makes it emit with resetSystem.
        p->stopSystem();
        lab_->addChild(p, 1000);
        return p;
    };
    bottleStream_ = stream("BottleParticlePhase7.plist");
    jarStream_ = stream("JarWaterParticle.plist");
}

void Phase7_ExtractWater::Button_Create() {
    std::vector<Row> rows = DeskRows();
    for (Row& r : closeUp_->Rows())
        rows.push_back(std::move(r));
    setStageTable(std::move(rows));
}

void Phase7_ExtractWater::Begin() {
    tools_[kBottleTool]->setOpacity(255);
    Glide(kBottleTool, kLiveTool);
    Glide(kStoolTool, kNextTool);
    Apply_Scale_In_Out_Action(tools_[kBottleTool].get());
    Vocal(13, 0.5f);
}

void Phase7_ExtractWater::Glide(Tool t, Vec2 to) {
    tools_[t]->runAction(Ease::backInOut(MoveTo::create(1, P(to))));
}

// Gives a panel tool back after an unfinished drag. With seconds above zero it reappears after
// that wait, which leaves time for the dragged piece to glide home; otherwise it is back
// immediately. Pass opaque when taking the tool had dimmed it, as the first jar does, so that 150
// goes back to 255.
void Phase7_ExtractWater::ComeBack(Sprite* tool, float seconds, bool opaque) {
    // The pulse it had when it was taken gives way to the new one; a glide it is on goes on.
    tool->stopActionByTag(kPulseTag);
    if (seconds <= 0) {
        if (opaque) tool->setOpacity(255);
        tool->setVisible(true);
    } else {
        tool->runAction(seq(wait(seconds), call([tool, opaque] {
                                if (opaque) tool->setOpacity(255);
                            }),
                            Show::create()));
    }
    Apply_Scale_In_Out_Action(tool);
}

bool Phase7_ExtractWater::CloseUpShut() const {
    return closeUp_->IsShut();
}

// Ends the close-up and hands control back to the desk at stage 19. The stage changes at once
// while the popup still shrinks for 0.3 s, which is why the stool's first row also asks
// CloseUpShut. The open bottle and the lid with straws take over from the full bottle here.
void Phase7_ExtractWater::ClosePopup() {
    setDragging(false);
    closeUp_->popup()->runAction(ScaleTo::create(0.3f, 0));
    openBottle_->setVisible(true);
    strawLid_->setVisible(true);
    fullBottle_->setVisible(false);
    offScreen(fullBottle_.get());
    Sprite* stoolTool = tools_[kStoolTool].get();
    // The stool thumbnail was already moved to the waiting slot by Begin. Sending it off screen
    // first makes it glide in from outside to the live slot.
    offScreen(stoolTool);
    stoolTool->setOpacity(255);
    Glide(kStoolTool, kLiveTool);
    Glide(kJarTool, kNextTool);
    Apply_Scale_In_Out_Action(stoolTool);
    Vocal(14, 1);
    setStage(19);
}

// --- desk rows

std::vector<StageExperiment::Row> Phase7_ExtractWater::DeskRows() {
    // The lambdas below copy these raw pointers, which stay valid because tools_ owns the sprites.
    Sprite* bottleTool = tools_[kBottleTool].get();
    Sprite* stoolTool = tools_[kStoolTool].get();
    Sprite* jarTool = tools_[kJarTool].get();
    Sprite* jugTool = tools_[kJugTool].get();
    // An unfinished drag of a piece from the panel: home in 0.2 s, hidden, and the tool back after 0.2 s.
    auto backToTool = [this](Sprite* t, int stage) {
        // The stage argument is needed for the bottle: its Began row already moves on to stage 1,
        // so a failed drag must return to 0 before the thumbnail can be taken again. Tools whose
        // Began row has no next pass kSameStage.
        return Release{.kind = Release::GlideBack, .seconds = 0.2f, .stage = stage, .then = [this, t] {
                           ComeBack(t, 0.2f, false);
                       }};
    };

    // From stage 19 on, a dragging step is a pair of rows with the same stage: Began picks the
    // piece up and Moved fires when it reaches the target. Only the Moved row has a next, so an
    // unfinished drag leaves the stage unchanged.
    return {
        // The plastic bottle onto the desk.
        {.stage = 0,
         .on = Phase::Began,
         .hit = Hit::in(bottleTool),
         .carry = {fullBottle_.get(), bottleTool},
         .action =
             [=, this] {
                 standIn(bottleTool, fullBottle_.get());
                 SetHint({635, 336});
                 audio().playEffect(kTap);
             },
         .release = backToTool(bottleTool, 0),
         .next = 1},
        {.stage = 1,
         .on = Phase::Moved,
         .hit = Hit::at({635, 336}, {50, 50}),
         .action =
             [this] {
                 fullBottle_->setPosition(P(635, 336));
                 ResetParticle(0, {635, 336});
                 SetHint({631, 510});
                 Vocal(18);
             },
         .next = 2},
        // The lid opens the close-up.
        {.stage = 2,
         .on = Phase::Began,
         .hit = Hit::at({631, 510}, {30, 30}, {20, 30}),
         .action =
             [this] {
                 // Stages 3 to 18 belong to the close-up's rows. The desk rows have nothing for
                 // them, so the desk waits until ClosePopup sets stage 19.
                 closeUp_->Open();
                 HideHint();
                 audio().playEffect(kTap);
                 ResetParticle(0, {631, 510});
                 Vocal(16);
             },
         .next = 3},

        // The stool.
        {.stage = 19,
         .on = Phase::Began,
         .hit = Hit::in(stoolTool),
         .guard = [this] { return CloseUpShut(); },
         .carry = {stool_.get(), stoolTool},
         .action =
             [=, this] {
                 audio().playEffect(kTap);
                 SetHint({374, 228});
                 standIn(stoolTool, stool_.get());
             },
         .release = backToTool(stoolTool, kSameStage)},
        {.stage = 19,
         .on = Phase::Moved,
         .hit = Hit::at({374, 228}),
         .action =
             [=, this] {
                 // The piece settles 20 points below the centre of the target, at 208 instead of
                 // 228, wherever in the target the finger was. The first jar does the same with
                 // 404 and 384.
                 stool_->setPosition(P(374, 208));
                 offScreen(stoolTool);
                 audio().playEffect("Phase7_small table put on table.mp3");
                 jarTool->setOpacity(255);
                 Glide(kJarTool, kLiveTool);
                 Apply_Scale_In_Out_Action(jarTool);
                 Glide(kJugTool, kNextTool);
                 ResetParticle(0, {374, 208});
                 Vocal(9, 0.3f);
             },
         .next = 20},

        // The first jar, onto the stool.
        {.stage = 20,
         .on = Phase::Began,
         .hit = Hit::in(jarTool),
         .carry = {jars_[0].get(), jarTool},
         .action =
             [=, this] {
                 SetHint({370, 404});
                 audio().playEffect(kTap);
                 // The jar thumbnail is dimmed but stays visible, because the same tool supplies
                 // the second jar in stage 21. The jar itself is placed under the finger and shown
                 // here.
                 jarTool->setOpacity(150);
                 jars_[0]->setPosition(touchPoint());
                 jars_[0]->setVisible(true);
             },
         .release = {.kind = Release::GlideBack, .then = [=, this] { ComeBack(jarTool, 0, true); }}},
        {.stage = 20,
         .on = Phase::Moved,
         .hit = Hit::at({370, 404}),
         .action =
             [=, this] {
                 jars_[0]->setPosition(P(370, 384));
                 audio().playEffect("Phase7_jar put on table tap.mp3");
                 jarTool->setOpacity(255);
                 Apply_Scale_In_Out_Action(jarTool);
                 ResetParticle(0, {370, 384});
                 Vocal(15, 0.3f);
             },
         .next = 21},

        // The second jar, onto the floor.
        {.stage = 21,
         .on = Phase::Began,
         .hit = Hit::in(jarTool),
         .carry = {jars_[1].get(), jarTool},
         .action =
             [=, this] {
                 SetHint({561, 285});
                 audio().playEffect(kTap);
                 // This is the last jar, so the thumbnail disappears while it is carried. If the
                 // drag fails, ComeBack shows it again.
                 jarTool->setVisible(false);
                 jars_[1]->setPosition(touchPoint());
                 jars_[1]->setVisible(true);
             },
         .release = {.kind = Release::GlideBack, .then = [=, this] { ComeBack(jarTool, 0, true); }}},
        {.stage = 21,
         .on = Phase::Moved,
         .hit = Hit::at({561, 285}),
         .action =
             [=, this] {
                 jars_[1]->setPosition(P(561, 285));
                 audio().playEffect("Phase7_jar put on table tap.mp3");
                 offScreen(jarTool);
                 jugTool->setOpacity(255);
                 Glide(kJugTool, kLiveTool);
                 Apply_Scale_In_Out_Action(jugTool);
                 ResetParticle(0, {561, 285});
                 Vocal(2, 0.3f);
             },
         .next = 22},

        // The jug fills the bottle.
        {.stage = 22,
         .on = Phase::Began,
         .hit = Hit::in(jugTool),
         .carry = {jug_.get(), jugTool},
         .action =
             [=, this] {
                 SetHint({884, 505});
                 audio().playEffect(kTap);
                 standIn(jugTool, jug_.get());
             },
         .release = backToTool(jugTool, kSameStage)},
        {.stage = 22,
         .on = Phase::Moved,
         .hit = Hit::at({884, 505}),
         .action =
             [=, this] {
                 // The stream is put at the spout now but emits only after 0.5 s, when the jug has
                 // finished tilting.
                 bottleStream_->setPosition(P(753, 457));
                 PourSounds();
                 offScreen(jugTool);
                 jug_->setPosition(P(884, 505));
                 // The timings have to stay in step: 0.5 s to tilt, 2 s of pouring, 0.2 s to turn
                 // back. Both water bars wait the same 0.5 s and run for 2 s, and PourSounds uses
                 // 0.5 and 2.5 s. Change one and the others must follow.
                 jug_->runAction(seq(RotateTo::create(0.5f, -50), wait(2), RotateTo::create(0.2f, 0)));
                 openBottleWater_->runAction(seq(wait(0.5f), ProgressFromTo::create(2, 0, 100)));
                 jugWater_->runAction(seq(wait(0.5f), ProgressFromTo::create(2, 100, 60)));
                 ResetParticle(2.5f, {884, 505});
                 Vocal(1, 1);
             },
         .next = 23},

        // The jug again, into the first jar; a lifted finger leaves it where it is.
        {.stage = 23,
         .on = Phase::Began,
         .hit = Hit::in(jug_.get()),
         .guard = [this] { return jugWater_->numberOfRunningActions() == 0; },
         .carry = {jug_.get()},
         .action =
             [this] {
                 SetHint({531, 607});
                 // Stops the pulse that StopWaterPourSound gave the jug. The guard above admits
                 // the touch only when the jug's water has come to rest, so a jug still pouring
                 // into the bottle cannot be taken.
                 jug_->stopAllActions();
                 audio().playEffect(kTap);
             }},
        {.stage = 23,
         .on = Phase::Moved,
         .hit = Hit::at({531, 607}),
         .action =
             [this] {
                 jarStream_->setPosition(P(396, 559));
                 jug_->setPosition(P(531, 607));
                 ResetParticle(2.5f, {531, 607});
                 Vocal(20, 1);
                 jug_->runAction(seq(RotateTo::create(0.5f, -50), wait(2), RotateTo::create(0.2f, 0),
                                     FadeOut::create(0.2f)));
                 jarWater_[0]->runAction(seq(wait(0.5f), ProgressFromTo::create(2, 0, 100)));
                 // The jug showed 60 % after the first pour; the second pour starts from 80 %.
                 jugWater_->runAction(seq(wait(0.5f), ProgressFromTo::create(2, 80, 0)));
                 PourSounds();
             },
         .next = 24},

        // The straw lid onto the bottle.
        {.stage = 24,
         .on = Phase::Began,
         .hit = Hit::in(strawLid_.get()),
         .carry = {strawLid_.get()},
         .action =
             [this] {
                 strawLid_->stopAllActions();
                 SetHint({809, 461});
                 // Raises the lid from z 100 to 110 so that it is drawn over the bottle it is
                 // carried to.
                 lab_->reorderChild(strawLid_.get(), 110);
                 audio().playEffect(kTap);
             }},
        {.stage = 24,
         .on = Phase::Moved,
         .hit = Hit::at({809, 461}),
         .action =
             [this] {
                 audio().playEffect("Phase7_bottle close with cap popUp.mp3");
                 // The loose lid is swapped for the cap and straws that are children of the
                 // bottle, so the closed bottle can be dragged as one node in stage 25.
                 lidCap_->setVisible(true);
                 lidStraws_[0]->setVisible(true);
                 lidStraws_[1]->setVisible(true);
                 ResetParticle(0, {755, 425});
                 strawLid_->setVisible(false);
                 offScreen(strawLid_.get());
                 Vocal(19);
                 Apply_Scale_In_Out_Action(openBottle_.get());
             },
         .next = 25},

        // The bottle between the jars.
        {.stage = 25,
         .on = Phase::Began,
         .hit = Hit::in(openBottle_.get()),
         .guard = [this] { return CloseUpShut() && openBottle_->visible(); },
         .carry = {openBottle_.get()},
         .action =
             [this] {
                 SetHint({680, 609});
                 audio().playEffect(kTap);
             },
         .release = {.kind = Release::GlideBack, .seconds = 0.3f, .hide = false}},
        {.stage = 25,
         .on = Phase::Moved,
         .hit = Hit::at({680, 609}, {50, 50}, {100, 100}),
         .action =
             [this] {
                 siphonBottle_->setVisible(true);
                 offScreen(openBottle_.get());
                 ResetParticle(3, designPointOf(siphonBottle_.get()));
                 // The first flow needs no squeeze: in 3 s the floor jar rises from 0 to 40 while
                 // the bottle falls from 30 to 0. The jar on the stool stays at 100, the level
                 // from which the squeezes start.
                 jarWater_[1]->runAction(ProgressFromTo::create(3, 0, 40));
                 // Takes the bar from the 50 it was built with to 30 at once, so the drop does not
                 // depend on the action's first step to show the right level.
                 siphonWater_->setPercentage(30);
                 siphonWater_->runAction(ProgressFromTo::create(3, 30, 0));
                 SetHint(kSiphonAim);
                 Vocal(21, 2);
             },
         .next = 26},

        // Squeezing.
        {.stage = 26,
         .on = Phase::Began,
         .hit = Hit::in(siphonBottle_.get()),
         .guard = [this] { return !pressed_ && siphonWater_->numberOfRunningActions() == 0; },
         .action =
             [this] {
                 // Set here and cleared in Squeeze, the flag pairs one press with one release. The
                 // guard also waits for the bottle's water to stop, so the first press must wait
                 // out the 3 s flow and a later one the 4 s of the squeeze before it.
                 pressed_ = true;
                 siphonBottle_->setTexture("Bottle-press.png");
                 audio().playEffect("Phase7_bottle squeak.mp3");
             },
         .release = {.kind = Release::KeepPressed}},
        {.stage = 26,
         .on = Phase::Ended,
         .guard = [this] { return pressed_ && jarWater_[0]->percentage() > 30; },
         .action = [this] { Squeeze(); }},
    };
}

// --- pouring and squeezing

void Phase7_ExtractWater::PourSounds() {
    // Both calls are made from the drop, and the stage moves on before they fire. That is why the
    // pour into the bottle, dropped in stage 22, is recognised as stage 23 and the pour into the
    // jar as stage 24.
    after("StartWaterPourSound", 0.5f, [this] { StartWaterPourSound(); });
    after("StopWaterPourSound", 2.5f, [this] { StopWaterPourSound(); });
}

void Phase7_ExtractWater::StartWaterPourSound() {
    if (lab::isLeaving(this)) return;
    if (stage() == 23) {
        // The id is kept so that StopWaterPourSound can end this sound.
        pourSound_ = audio().playEffect("Phase7_water pour in bottle.mp3", true);
        bottleStream_->resetSystem();
    } else if (stage() == 24) {
        pourSound_ = audio().playEffect("Phase7_water pour in jar.mp3", true);
        jarStream_->resetSystem();
    }
}

// The sound and both streams are stopped whatever the stage is, so nothing goes on running if the
// child has already moved on. Only the pulse depends on the stage: it points to the next piece to
// take, the jug after the first pour and the lid after the second.
void Phase7_ExtractWater::StopWaterPourSound() {
    audio().stopEffect(pourSound_);
    bottleStream_->stopSystem();
    jarStream_->stopSystem();
    if (stage() == 23) Apply_Scale_In_Out_Action(jug_.get());
    if (stage() == 24) Apply_Scale_In_Out_Action(strawLid_.get());
}

// Carries out the release of a press, with water movement for the first two only. Each of these
// takes 4 s: in the first 2 s the upper jar sinks and the bottle fills to 50, in the next 2 s the
// bottle empties and the floor jar rises by 30.
void Phase7_ExtractWater::Squeeze() {
    if (squeezeCount_ < 2) {
        if (squeezeCount_ == 0) Vocal(8, 0.3f);
        if (squeezeCount_ == 1) HideHint();
        siphonWater_->stopAllActions();
        siphonBottle_->setTexture("Phase7_Bottle.png");
        pressed_ = false;
        setDragging(false);
        siphonWater_->runAction(seq(ProgressFromTo::create(2, 0, 50), ProgressFromTo::create(2, 50, 0)));
        // Reading the levels now lets each squeeze continue from the last one. The upper jar goes
        // from 100 to 70, then to the fixed 50; the floor jar goes from 40 to 70, then to 100.
        const float p = jarWater_[0]->percentage();
        const float q = jarWater_[1]->percentage();
        jarWater_[0]->runAction(ProgressFromTo::create(2, p, squeezeCount_ == 0 ? p - 30 : 50));
        // The wait of 2 s holds the floor jar back until the bottle has filled and starts to
        // empty.
        jarWater_[1]->runAction(seq(wait(2), ProgressFromTo::create(2, q, q + 30)));
        ++squeezeCount_;
        if (squeezeCount_ == 1) {
            // The count has already been raised, so 1 means that the first squeeze is under way
            // and the hint is set for one more. The second squeeze takes the other branch and ends
            // the experiment.
            SetHint(kSiphonAim);
        } else {
            // The 5 s let the 4 s of water movement finish before the final popup appears.
            runOnScene(seq(wait(5), call([this] { Call_final_Popup(); })));
            celebrate(5);
        }
    }
    // A press after the second squeeze only shows the pressed picture; it stays pressed.
    siphonBottle_->setTexture("Phase7_Bottle.png");
}

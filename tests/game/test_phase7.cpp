// Experiment 7 played with the finger, stage by stage: where the pieces land against where they are aimed,
// the target rectangles that start at the target point, the 0.2 s return of an unfinished drag, the stages
// where a lifted finger leaves the piece in hand, the blocked close-up before it closes, the timed pour
// sounds, the water levels of the pours and the squeezes, the squeeze's conditions, and the Back key.
#include "engine/query.h"
#include "experiments/Phase7_ExtractWater.h"
#include "experiments/Phase7_ExtractWaterCloseUp.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using Exp = Phase7_ExtractWater;
using Kind = eng::RecordingAudio::Kind;

constexpr Vec2 kLiveTool{79, 411};

class Experiment7 : public labtest::Lab {
  protected:
    Experiment7() { start(); }
    void start() {
        phase = 7;
        isOpenConlusion = true;
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
        ASSERT_NE(scene, nullptr);
    }
    const Phase7_ExtractWaterCloseUp& closeUp() const { return scene->closeUp(); }

    // One step of the play: what it waits for, then what the finger does to leave stage `stage`.
    struct Step {
        int stage;
        std::function<void()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps() {
        auto wait = [this](float s) { return [this, s] { harness->advance(s); }; };
        auto none = [] {};
        auto drag = [this](Vec2 from, Vec2 to) { return [this, from, to] { slide(from, to); }; };
        auto tap = [this](Vec2 at) {
            return [this, at] {
                harness->tap(at);
                sinceAct = 1.0f / 60; // the lift, one frame after the touch that acted
            };
        };
        return {
            {0, wait(1.1f), drag(kLiveTool, {650, 350})},
            {2, none, tap({640, 515})},
            {3, wait(0.6f), drag({288, 188}, {470, 450})},
            {4, none,
             [this] {
                 harness->down({442, 189});
                 harness->move({500, 300});
                 harness->move({620, 475});
             }},
            {5, none,
             [this] {
                 harness->move({570, 450});
                 harness->up({570, 450});
             }},
            {6, wait(0.3f), tap({461, 444})},
            {7, none, drag({777, 196}, {355, 600})},
            {8, none, drag({777, 196}, {684, 610})},
            {9, none, drag({777, 196}, {351, 555})},
            {10, none, drag({777, 196}, {692, 555})},
            {11, none, drag({615, 195}, {520, 610})},
            {12, none, drag({615, 195}, {520, 555})},
            {13, none, tap({512, 547})},
            {14, wait(1), tap({512, 592})},
            {15, wait(1.2f), drag({550, 218}, {390, 520})},
            {16, none, tap({381, 510})},
            {17, wait(0.6f), drag({381, 510}, {405, 465})},
            {18, none, tap({400, 460})},
            {19, wait(3.7f), drag(kLiveTool, {380, 235})},
            {20, wait(1.2f), drag(kLiveTool, {375, 410})},
            {21, none, drag(kLiveTool, {565, 290})},
            {22, wait(1.2f), drag(kLiveTool, {890, 510})},
            {23, wait(2.6f), drag({884, 505}, {535, 612})},
            {24, wait(2.6f), drag({930, 246}, {815, 466})},
            {25, none, drag({750, 300}, {690, 620})},
            {26, wait(3.1f), none},
        };
    }
    // A 0.4 s drag, as harness->drag; sinceAct is how long ago the drop (or else the take) acted.
    void slide(Vec2 from, Vec2 to) {
        harness->down(from);
        const int taken = scene->stage();
        const int frames = 24;
        int dropped = 0;
        for (int i = 1; i <= frames; ++i) {
            harness->move(from + (to - from) * (float(i) / float(frames)));
            if (dropped == 0 && scene->stage() != taken) dropped = i;
        }
        harness->up(to);
        sinceAct = float(frames + 1 - dropped) / 60;
    }
    // Plays every stage before `stage` and waits until that stage's touch can act.
    void playTo(int stage) {
        for (Step& s : steps()) {
            if (s.stage < scene->stage()) continue;
            s.ready();
            if (s.stage >= stage) return;
            const int before = scene->stage();
            s.act();
            ASSERT_GT(scene->stage(), before) << "stage " << s.stage << " did not move on";
        }
    }
    static bool shows(const eng::Sprite* s, const std::string& picture) {
        return s->texture() && s->texture()->name() == picture;
    }
    static Vec2 at(const eng::Node* n) { return n->position(); }

    Exp* scene = nullptr;
    float sinceAct = 0;
};

// Each piece is aimed at one point and lies at another once dropped.
TEST_F(Experiment7, PiecesLandWhereTheirStagePutsThemNotWhereTheyAreAimed) {
    struct Case {
        const char* name;
        int stage;
        Vec2 from, aim;
        std::function<eng::Node*(Exp&)> piece;
        Vec2 lands;
    };
    const Case cases[] = {
        {"bottle", 0, kLiveTool, {635, 336}, [](Exp& e) { return e.fullBottle(); }, {635, 336}},
        {"lid", 3, {288, 188}, {461, 444}, [](Exp& e) { return e.closeUp().heldLid(); }, {461, 444}},
        {"straw piece 1",
         7,
         {777, 196},
         {347, 592},
         [](Exp& e) { return e.closeUp().strawPiece(0); },
         {347, 592}},
        {"straw piece 2",
         8,
         {777, 196},
         {676, 602},
         [](Exp& e) { return e.closeUp().strawPiece(1); },
         {688, 593}},
        {"stool", 19, kLiveTool, {374, 228}, [](Exp& e) { return e.stool(); }, {374, 208}},
        {"first jar", 20, kLiveTool, {370, 404}, [](Exp& e) { return e.jar(0); }, {370, 384}},
        {"second jar", 21, kLiveTool, {561, 285}, [](Exp& e) { return e.jar(1); }, {561, 285}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        playTo(c.stage);
        harness->drag(c.from, c.aim, 0.3f);
        EXPECT_GT(scene->stage(), c.stage);
        EXPECT_FALSE(scene->dragging());
        EXPECT_EQ(at(c.piece(*scene)), c.lands);
    }
    // Pieces 2 and 4 lie mirrored, 1 and 3 as drawn.
    EXPECT_TRUE(closeUp().strawPiece(1)->flipX());
    EXPECT_FALSE(closeUp().strawPiece(0)->flipX());
}

// A drop needs the touch rectangle (from the finger) to meet the target rectangle (from the target point):
// accepted just inside the target's far corner and a touch's width below and left of the point, refused
// one more point further out.
TEST_F(Experiment7, TargetRectanglesStartAtTheTargetPoint) {
    struct Case {
        const char* name;
        int stage;
        Vec2 from, target;
        float size, touch; // square sides
    };
    const Case cases[] = {
        {"bottle, 50 x 50", 0, kLiveTool, {635, 336}, 50, 30},
        {"lid in the close-up, 50 x 50", 3, {288, 188}, {461, 444}, 50, 30},
        {"tape, 30 x 30", 11, {615, 195}, {514, 603}, 30, 30},
        {"stool, 30 x 30", 19, kLiveTool, {374, 228}, 30, 30},
        {"bottle between the jars, 100 x 100 touch", 25, {750, 300}, {680, 609}, 50, 100},
    };
    struct Finger {
        const char* where;
        float dx, dy;
        bool drops;
    };
    for (const Case& c : cases) {
        const Finger fingers[] = {
            {"far corner", c.size - 1, c.size - 1, true},
            {"beyond the far corner", c.size + 2, c.size - 1, false},
            {"a touch below and left", 1 - c.touch, 1 - c.touch, true},
            {"further below", 0, -c.touch - 2, false},
            {"further left", -c.touch - 2, 0, false},
        };
        for (const Finger& f : fingers) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.where);
            start();
            playTo(c.stage);
            harness->down(c.from);
            ASSERT_TRUE(scene->dragging());
            const int taken = scene->stage();
            harness->move(c.target + Vec2{f.dx, f.dy});
            EXPECT_EQ(scene->stage() > taken, f.drops);
        }
    }
}

// The lid is tapped with a 20 x 30 touch rectangle against a 30 x 30 target at (631, 510).
TEST_F(Experiment7, LidTapUsesANarrowTouchRectangle) {
    struct Case {
        Vec2 finger;
        bool opens;
    };
    const Case cases[] = {{{631, 510}, true},  {{612, 481}, true}, {{610, 510}, false},
                          {{631, 479}, false}, {{660, 539}, true}, {{662, 520}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap at (" << c.finger.x << ", " << c.finger.y << ")");
        start();
        playTo(2);
        harness->tap(c.finger);
        EXPECT_EQ(scene->stage(), c.opens ? 3 : 2);
    }
}

// An unfinished drag goes home in the time its stage gives (0.2 s here, not the 1 s of the other
// sprite-tool experiments), and the tool it came from shows again after the same time.
TEST_F(Experiment7, UnfinishedDragReturnsInItsStagesTime) {
    struct Case {
        const char* name;
        int stage;
        Vec2 from;
        std::function<eng::Node*(Exp&)> piece, tool;
        float seconds;
        bool hides;
        int stageAfter;
    };
    auto none = [](Exp&) -> eng::Node* { return nullptr; };
    const Case cases[] = {
        {"bottle", 0, kLiveTool, [](Exp& e) { return e.fullBottle(); },
         [](Exp& e) { return e.tool(Exp::kBottleTool); }, 0.2f, true, 0},
        {"lid",
         3,
         {288, 188},
         [](Exp& e) { return e.closeUp().heldLid(); },
         [](Exp& e) { return e.closeUp().lid(); },
         0.2f,
         true,
         3},
        {"screwdriver",
         4,
         {442, 189},
         [](Exp& e) { return e.closeUp().heldScrewdriver(); },
         [](Exp& e) { return e.closeUp().screwdriver(); },
         0.2f,
         true,
         4},
        {"straw piece 3",
         9,
         {777, 196},
         [](Exp& e) { return e.closeUp().strawPiece(2); },
         [](Exp& e) { return e.closeUp().straw(); },
         0.2f,
         true,
         9},
        {"tape",
         11,
         {615, 195},
         [](Exp& e) { return e.closeUp().tapePiece(); },
         [](Exp& e) { return e.closeUp().tapeRoll(); },
         0.2f,
         true,
         11},
        {"glue bottle",
         15,
         {550, 218},
         [](Exp& e) { return e.closeUp().glueBottle(); },
         none,
         0.3f,
         false,
         15},
        {"stool", 19, kLiveTool, [](Exp& e) { return e.stool(); },
         [](Exp& e) { return e.tool(Exp::kStoolTool); }, 0.2f, true, 19},
        {"first jar, at once", 20, kLiveTool, [](Exp& e) { return e.jar(0); }, none, 0, true, 20},
        {"jug", 22, kLiveTool, [](Exp& e) { return e.jug(); }, [](Exp& e) { return e.tool(Exp::kJugTool); },
         0.2f, true, 22},
        {"open bottle", 25, {750, 300}, [](Exp& e) { return e.openBottle(); }, none, 0.3f, false, 25},
    };
    const Vec2 away{900, 700};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        playTo(c.stage);
        eng::Node* piece = c.piece(*scene);
        eng::Node* tool = c.tool(*scene);
        harness->down(c.from);
        ASSERT_TRUE(scene->dragging());
        const Vec2 home = c.from;
        harness->move(away);
        EXPECT_EQ(at(piece), away);
        harness->up(away);
        EXPECT_FALSE(scene->dragging());
        EXPECT_EQ(scene->stage(), c.stageAfter);
        if (c.seconds > 0) {
            harness->step(int(c.seconds * 30)); // half way
            const Vec2 mid = at(piece);
            EXPECT_GT(mid.x, std::min(home.x, away.x) + 20);
            EXPECT_LT(mid.x, std::max(home.x, away.x) - 20);
            EXPECT_TRUE(piece->visible());
            if (tool) {
                EXPECT_FALSE(tool->visible() && tool->opacity() == 255) << "the tool is back too early";
            }
        }
        harness->step(int(c.seconds * 30) + 2);
        EXPECT_NEAR(at(piece).x, home.x, 25);
        EXPECT_NEAR(at(piece).y, home.y, 25);
        EXPECT_EQ(piece->visible(), !c.hides);
        if (tool) {
            EXPECT_TRUE(tool->visible() && tool->opacity() == 255);
        }
    }
}

// At stages 5, 17, 23 and 24 a lifted finger leaves the piece where it is, still in hand: the next touch
// goes on dragging it to its target.
TEST_F(Experiment7, ALiftedFingerLeavesThePieceInHandWhereTheStageSaysSo) {
    struct Case {
        const char* name;
        int stage;
        std::function<void()> take;
        std::function<eng::Node*(Exp&)> piece;
        Vec2 target;
    };
    const Case cases[] = {
        {"screwdriver between the holes",
         5,
         [] {},
         [](Exp& e) { return e.closeUp().heldScrewdriver(); },
         {570, 450}},
        {"glue bottle",
         17,
         [this] {
             harness->down({381, 510});
         },
         [](Exp& e) { return e.closeUp().glueBottle(); },
         {405, 465}},
        {"jug",
         23,
         [this] {
             harness->down({884, 505});
         },
         [](Exp& e) { return e.jug(); },
         {535, 612}},
        {"straw lid",
         24,
         [this] {
             harness->down({930, 246});
         },
         [](Exp& e) { return e.strawLid(); },
         {815, 466}},
    };
    const Vec2 away{880, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        playTo(c.stage);
        c.take();
        ASSERT_TRUE(scene->dragging());
        eng::Node* piece = c.piece(*scene);
        harness->move(away);
        harness->up(away);
        harness->advance(1);
        EXPECT_TRUE(scene->dragging());
        EXPECT_EQ(at(piece), away);
        EXPECT_EQ(scene->stage(), c.stage);
        // A new touch elsewhere takes nothing new; moved to the target, it finishes the drop.
        harness->down({300, 150});
        EXPECT_EQ(at(piece), away);
        harness->move(c.target);
        EXPECT_EQ(scene->stage(), c.stage + 1);
    }
}

// The screwdriver makes both holes in one drag: the drag goes on after the first, and the lid shows each
// hole as it is made.
TEST_F(Experiment7, BothHolesAreMadeInOneDrag) {
    playTo(4);
    eng::Sprite* lid = closeUp().heldLid();
    harness->down({442, 189});
    harness->move({620, 475});
    EXPECT_EQ(scene->stage(), 5);
    EXPECT_TRUE(scene->dragging());
    EXPECT_TRUE(shows(lid, "Phase7_Used_Hole-cap.1.png"));
    EXPECT_EQ(at(closeUp().heldScrewdriver()), (Vec2{620, 475}));
    harness->move({570, 450});
    EXPECT_EQ(scene->stage(), 6);
    EXPECT_FALSE(scene->dragging());
    EXPECT_TRUE(shows(lid, "Phase7_Used_Front copy.png"));
    EXPECT_EQ(plays("Phase7_hole in bottle cap.mp3"), 2u);
    harness->advance(0.25f);
    EXPECT_EQ(closeUp().heldScrewdriver()->opacity(), 0);
}

// The second dab needs glue mark 1, 0.4 s after the first; after the second dab no touch acts until the
// close-up has closed, and then the stool flies in.
TEST_F(Experiment7, GlueDabsAndTheBlockedCloseUp) {
    playTo(16);
    harness->tap({381, 510});
    ASSERT_EQ(scene->stage(), 17);
    harness->advance(0.3f);
    harness->down({381, 510});
    EXPECT_FALSE(scene->dragging()) << "glue mark 1 not shown yet";
    harness->up({381, 510});
    harness->advance(0.15f);
    EXPECT_TRUE(closeUp().glueMark(0)->visible());
    harness->drag({381, 510}, {405, 465}, 0.3f);
    ASSERT_EQ(scene->stage(), 18);

    harness->tap({400, 460});
    ASSERT_EQ(scene->stage(), 19);
    const float s = secondsUntil([&] { return closeUp().popup()->numberOfRunningActions() > 0; }, 3);
    // Meanwhile, taps on the glue, the close-up's tools and the panel do nothing.
    EXPECT_NEAR(s, 2, 0.05f);
    harness->advance(0.1f);
    size_t mark = audio.mark();
    harness->tap({400, 460});
    harness->tap(kLiveTool);
    EXPECT_EQ(plays("other button.mp3", mark), 0u) << "the popup is still closing";
    harness->advance(0.25f);
    EXPECT_EQ(closeUp().popup()->scaleX(), 0);
    EXPECT_TRUE(scene->openBottle()->visible());
    EXPECT_TRUE(scene->strawLid()->visible());
    EXPECT_FALSE(scene->fullBottle()->visible());
    harness->advance(1);
    EXPECT_EQ(plays("take a small stool.mp3"), 1u);
    harness->down(kLiveTool);
    EXPECT_TRUE(scene->dragging());
    EXPECT_TRUE(scene->stool()->visible());
}

TEST_F(Experiment7, BlockedSecondsBeforeClosePopupIgnoreEveryTouch) {
    playTo(18);
    harness->tap({400, 460});
    size_t mark = audio.mark();
    for (Vec2 p : {Vec2{400, 460}, Vec2{288, 188}, Vec2{777, 196}, kLiveTool, Vec2{750, 300}}) {
        harness->drag(p, {512, 384}, 0.2f);
        harness->advance(0.1f);
    }
    EXPECT_EQ(plays("other button.mp3", mark), 0u);
    EXPECT_EQ(scene->carried(), nullptr);
    EXPECT_TRUE(scene->dragging());
}

// Each pour's looping sound starts 0.5 s after the jug's drop and stops at 2.5 s; the jug then pulses
// (first pour) or the straw lid does (second).
TEST_F(Experiment7, PourSoundsLoopFromHalfASecondToTwoAndAHalf) {
    struct Case {
        int stage;
        Vec2 from, aim;
        const char* sound;
    };
    const Case cases[] = {
        {22, kLiveTool, {890, 510}, "Phase7_water pour in bottle.mp3"},
        {23, {884, 505}, {535, 612}, "Phase7_water pour in jar.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        start();
        playTo(c.stage);
        harness->down(c.from);
        harness->move(c.aim);
        ASSERT_EQ(scene->stage(), c.stage + 1);
        harness->up(c.aim);
        const size_t mark = audio.mark();
        const float starts = secondsUntil([&] { return audio.isEffectPlaying(c.sound); }, 3);
        EXPECT_NEAR(starts, 0.5f, 0.04f);
        auto played = audio.eventsOf(Kind::PlayEffect, mark);
        ASSERT_FALSE(played.empty());
        EXPECT_TRUE(played.back().loop);
        const float stops = secondsUntil([&] { return !audio.isEffectPlaying(c.sound); }, 3);
        EXPECT_NEAR(starts + stops, 2.5f, 0.04f);
        eng::Node* pulsing = c.stage == 22 ? static_cast<eng::Node*>(scene->jug()) : scene->strawLid();
        harness->advance(0.6f);
        EXPECT_GT(pulsing->scaleX(), 1.05f);
    }
}

// The levels: the bottle and the first jar fill to 100 %; the jug shows 60 % after the first pour and
// starts the second from 80 %; the squeezes take the first jar to 70 % and 50 % and the second from 40 %
// to 70 % and 100 %; the popup opens 5 s after the second squeeze.
TEST_F(Experiment7, WaterLevelsThroughThePoursAndTheSqueezes) {
    playTo(23);
    EXPECT_FLOAT_EQ(scene->openBottleWater()->percentage(), 100);
    EXPECT_FLOAT_EQ(scene->jugWater()->percentage(), 60);
    harness->drag({884, 505}, {535, 612}, 0.3f);
    ASSERT_GT(secondsUntil([&] { return scene->jugWater()->percentage() != 60; }, 1), 0);
    EXPECT_NEAR(scene->jugWater()->percentage(), 80, 1);
    playTo(26);
    EXPECT_FLOAT_EQ(scene->jarWater(0)->percentage(), 100);
    EXPECT_FLOAT_EQ(scene->jarWater(1)->percentage(), 40);
    EXPECT_FLOAT_EQ(scene->siphonWater()->percentage(), 0);
    EXPECT_EQ(at(scene->openBottle()), (Vec2{Exp::kOffScreen, Exp::kOffScreen}));

    struct Squeeze {
        float first, second;
    };
    for (Squeeze expected : {Squeeze{70, 70}, Squeeze{50, 100}}) {
        harness->tap({685, 672});
        harness->advance(2);
        EXPECT_NEAR(scene->siphonWater()->percentage(), 50, 1);
        harness->advance(2.05f);
        EXPECT_FLOAT_EQ(scene->jarWater(0)->percentage(), expected.first);
        EXPECT_FLOAT_EQ(scene->jarWater(1)->percentage(), expected.second);
    }
    EXPECT_EQ(scene->squeezeCount(), 2);
    EXPECT_EQ(plays("now you'll see the water falling in to the empty jar.mp3"), 1u);
    const float opens = secondsUntil([&] { return eng::findType<ConclusionPopup>(scene) != nullptr; }, 3);
    EXPECT_NEAR(opens, 5 - 4.05f, 0.05f);
}

// A press needs the siphon bottle's water idle; a release acts only while the first jar is above 30 %,
// otherwise the bottle stays pressed for good. After the second squeeze a press still squeaks, and its
// release only restores the picture.
TEST_F(Experiment7, SqueezeConditions) {
    playTo(25);
    harness->drag({750, 300}, {690, 620}, 0.3f);
    harness->advance(1);
    size_t mark = audio.mark();
    harness->tap({685, 672});
    EXPECT_EQ(plays("Phase7_bottle squeak.mp3", mark), 0u) << "its water still runs";
    harness->advance(2.1f);

    struct Case {
        const char* name;
        float firstJar;
        bool squeezes;
    };
    for (const Case& c : {Case{"first jar at 30 %", 30, false}, Case{"first jar at 31 %", 31, true}}) {
        SCOPED_TRACE(c.name);
        start();
        playTo(26);
        scene->jarWater(0)->setPercentage(c.firstJar);
        mark = audio.mark();
        harness->down({685, 672});
        EXPECT_EQ(plays("Phase7_bottle squeak.mp3", mark), 1u);
        EXPECT_TRUE(shows(scene->siphonBottle(), "Bottle-press.png"));
        harness->up({685, 672});
        EXPECT_EQ(scene->pressed(), !c.squeezes);
        EXPECT_EQ(shows(scene->siphonBottle(), "Bottle-press.png"), !c.squeezes);
        EXPECT_EQ(scene->squeezeCount(), c.squeezes ? 1 : 0);
        harness->advance(4.1f);
        mark = audio.mark();
        harness->tap({685, 672});
        EXPECT_EQ(plays("Phase7_bottle squeak.mp3", mark), c.squeezes ? 1u : 0u);
    }

    start();
    playTo(26);
    for (int k = 0; k < 2; ++k) {
        harness->tap({685, 672});
        harness->advance(4.1f);
    }
    mark = audio.mark();
    harness->down({685, 672});
    EXPECT_EQ(plays("Phase7_bottle squeak.mp3", mark), 1u);
    EXPECT_TRUE(shows(scene->siphonBottle(), "Bottle-press.png"));
    harness->up({685, 672});
    EXPECT_TRUE(shows(scene->siphonBottle(), "Phase7_Bottle.png"));
    EXPECT_TRUE(scene->pressed());
    EXPECT_EQ(scene->squeezeCount(), 2);
    harness->tap({685, 672});
    EXPECT_EQ(plays("Phase7_bottle squeak.mp3", mark), 1u);
}

// Each narration is heard when its stage asks for it, after its delay, and cuts off the one before it.
TEST_F(Experiment7, NarrationsComeWithTheirStagesAfterTheirDelays) {
    struct Said {
        int stage; // the stage whose touch asks for it
        const char* file;
        float delay;
    };
    const Said said[] = {
        {0, "open the lid.mp3", 0},
        {2, "take the lid and make 2 holes with the screw driver.mp3", 0},
        {6, "take 4 pieces of straw.mp3", 0},
        {12, "now insert the staw in to the holes.mp3", 0},
        {14, "fix them with the glue.mp3", 1},
        {18, "take a small stool.mp3", 3}, // ClosePopup after 2 s, then 1 s
        {19, "place a jar on it.mp3", 0.3f},
        {20, "take another jar and place it on the floor.mp3", 0.3f},
        {21, "add water to the plastic bottle.mp3", 0.3f},
        {22, "add water to the jar on the stool.mp3", 1},
        {23, "now close the lid with straws in it.mp3", 1},
        {24, "place the bottle between 2 jars.mp3", 0},
        {25, "try and sqeeze the bottle couple of times.mp3", 2},
    };
    const float first = secondsUntil([&] { return plays("take a plastic bottle.mp3") > 0; }, 2);
    EXPECT_NEAR(first, 0.5f, 0.02f);
    auto idOf = [&](const std::string& file) {
        unsigned id = 0;
        for (const auto& e : audio.eventsOf(Kind::PlayEffect))
            if (e.file == file) id = e.id;
        return id;
    };
    unsigned previous = idOf("take a plastic bottle.mp3");
    for (Step& s : steps()) {
        s.ready();
        const Said* say = nullptr;
        for (const Said& x : said)
            if (x.stage == s.stage) say = &x;
        const size_t mark = audio.mark();
        s.act();
        if (!say) continue;
        SCOPED_TRACE(say->file);
        const float after = secondsUntil([&] { return plays(say->file, mark) > 0; }, 4);
        ASSERT_GE(after, 0) << "never heard";
        // One said at once is heard within the touch; the others their delay after the touch acted.
        if (say->delay == 0)
            EXPECT_EQ(after, 0);
        else
            EXPECT_NEAR(sinceAct + after, say->delay, 0.02f);
        // The narration before it is stopped first.
        bool stopped = false;
        for (const auto& e : audio.eventsOf(Kind::StopEffect, mark))
            stopped |= e.id == previous;
        EXPECT_TRUE(stopped);
        previous = idOf(say->file);
    }
    harness->tap({685, 672});
    const size_t mark = audio.mark();
    EXPECT_NEAR(
        secondsUntil(
            [&] { return plays("now you'll see the water falling in to the empty jar.mp3", mark) > 0; }, 1),
        0.3f, 0.03f);
}

// "repeat the same process" cuts off the narration before it like every other, but is not remembered: the
// next narration stops the one before it, not this one.
TEST_F(Experiment7, RepeatTheSameProcessCutsOffButIsNotCutOff) {
    harness->advance(0.6f);
    auto lastId = [&](const std::string& file, size_t mark) {
        unsigned id = 0;
        for (const auto& e : audio.eventsOf(Kind::PlayEffect, mark))
            if (e.file == file) id = e.id;
        return id;
    };
    auto stopped = [&](unsigned id, size_t mark) {
        for (const auto& e : audio.eventsOf(Kind::StopEffect, mark))
            if (e.id == id) return true;
        return false;
    };
    const unsigned before = lastId("take a plastic bottle.mp3", 0);
    ASSERT_NE(before, 0u);

    size_t mark = audio.mark();
    scene->Vocal(11);
    const unsigned repeat = lastId("repeat the same process.mp3", mark);
    ASSERT_NE(repeat, 0u);
    EXPECT_TRUE(stopped(before, mark));

    mark = audio.mark();
    scene->Vocal(18);
    EXPECT_EQ(plays("open the lid.mp3", mark), 1u);
    EXPECT_FALSE(stopped(repeat, mark));
}

// The Back key leaves for the map at every stage, and nothing the scene had scheduled (a pour sound, the
// popup) starts on the way out.
TEST_F(Experiment7, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Case {
        const char* name;
        int stage;
        std::function<void()> then;
    };
    const Case cases[] = {
        {"panel gliding in", 0, [] {}},
        {"close-up opening", 2,
         [this] {
             harness->tap({640, 515});
         }},
        {"between the holes", 5, [] {}},
        {"before the close-up closes", 18,
         [this] {
             harness->tap({400, 460});
         }},
        {"jug just dropped", 22,
         [this] {
             harness->drag(kLiveTool, {890, 510}, 0.3f);
         }},
        {"squeezed twice", 26,
         [this] {
             for (int k = 0; k < 2; ++k) {
                 harness->tap({685, 672});
                 harness->advance(2.1f);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.stage > 0) playTo(c.stage);
        c.then();
        // What fell due with the last touch happens; what is due later must not.
        harness->step();
        const size_t mark = audio.mark();
        harness->back();
        harness->advance(1);
        EXPECT_EQ(sceneClass(), "Levelscreen");
        EXPECT_EQ(plays("Phase7_water pour in bottle.mp3", mark), 0u);
        EXPECT_EQ(plays("Phase7_water pour in jar.mp3", mark), 0u);
        EXPECT_EQ(plays("particle.mp3", mark), 0u);
        for (const auto& e : audio.playingEffects())
            EXPECT_FALSE(e.loop) << e.file << " still loops";
        harness->advance(8);
        EXPECT_EQ(sceneClass(), "Levelscreen");
    }
}

} // namespace

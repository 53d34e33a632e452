// Experiment 2 played with the finger: the tray chain and what moves it on after each step, wrong drops of
// the tools that come back to the tray, the shared jar marker, the board, the four pours (with the finger
// lifted and put down again), the colours, the narrations that cut each other off, the ending, and the Back
// key at every stage.
#include "engine/query.h"
#include "experiments/Phase2_Change_Water_Color_With_Different_Materials.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using Exp = Phase2_Change_Water_Color_With_Different_Materials;
using Kind = eng::RecordingAudio::Kind;

// Away from every target, the board and the desk pan.
const Vec2 kNowhere{300, 650};
const Vec2 kDeskPan{779, 227};

class Experiment2 : public labtest::TrayLab<Exp, 2> {
  protected:
    void wrongDrop(int t) {
        waitLive(t);
        harness->drag(kTray, kNowhere, 0.2f);
    }
    // Takes the board from the desk and moves it, a step a frame, onto its marker over the pan until it tips.
    void tipBoard() {
        ASSERT_GE(secondsUntil([&] { return scene->boardReady(); }, 8), 0);
        const Vec2 from = scene->choppingBoard()->position() + Vec2{30, 0};
        const Vec2 to = scene->boardMarker()->position();
        harness->down(from);
        for (int i = 1; i <= 20 && scene->boardHeld(); ++i)
            harness->move(from + (to - from) * (float(i) / 20));
        EXPECT_FALSE(scene->boardHeld()) << "the board never reached its marker";
        harness->up(to);
    }
    // Where the finger pours into jar k: the probe, hanging left of the finger, then meets the sieve there.
    static Vec2 pourPoint(int k) { return {600 + 50 * float(k), 455}; }
    // Takes the pan from the desk and pours into jar 3; the finger stays down.
    void firstPour() {
        harness->down(kDeskPan);
        harness->move({779, 330});
        harness->move(pourPoint(3));
    }
    // The next pours without lifting, each once the pan is in hand again; then the finger is lifted.
    void pourRest() {
        for (int k = 2; k >= 0; --k) {
            ASSERT_GE(secondsUntil([&] { return scene->panCarried(); }, 5), 0);
            harness->move(pourPoint(k));
        }
        harness->up(pourPoint(0));
    }

    // The experiment's steps in their order, for plays that stop part-way.
    std::vector<std::function<void()>> steps() {
        std::vector<std::function<void()>> s = {
            [&] { place(Exp::kPan); },     [&] { place(Exp::kJugWater); }, [&] { place(Exp::kTray); },
            [&] { place(Exp::kCobbige); }, [&] { place(Exp::kKnife); },    [&] { tipBoard(); },
        };
        for (int k = 0; k < Exp::kJars; ++k)
            s.push_back([&, k] { place(Exp::kJar1 + k); });
        s.push_back([&] { place(Exp::kSieve); });
        s.push_back([&] {
            firstPour();
            pourRest();
        });
        for (int t : {Exp::kLemon, Exp::kVinegar, Exp::kSpoon, Exp::kAmmonia, Exp::kJug})
            s.push_back([&, t] { place(t); });
        return s;
    }
    // Plays the first `count` steps.
    void playSteps(size_t count) {
        auto s = steps();
        for (size_t i = 0; i < count && i < s.size(); ++i)
            s[i]();
    }
    static constexpr size_t kStepsBeforePour = 11; // up to and with the sieve
    static size_t stepsBefore(int t) {
        switch (t) {
        case Exp::kJugWater:
            return 1;
        case Exp::kKnife:
            return 4;
        case Exp::kLemon:
            return 12;
        case Exp::kVinegar:
            return 13;
        case Exp::kSpoon:
            return 14;
        case Exp::kAmmonia:
            return 15;
        case Exp::kJug:
            return 16;
        default:
            return 0;
        }
    }
};

TEST_F(Experiment2, NothingIsDisabledWhileAToolIsOutAndOnlyTheCurrentButtonResponds) {
    waitLive(Exp::kPan);
    harness->down(kTray);
    ASSERT_EQ(scene->draggedTool(), Exp::kPan);
    for (const ToolSlot& t : scene->tools())
        EXPECT_TRUE(t.button->isEnabled()) << t.spec.name;
    harness->up(kNowhere);
    harness->advance(0.6f);

    // The jug's button, one slot above the current one, dimmed: its pick-up does nothing, not even a sound.
    const size_t mark = audio.mark();
    scene->JugWaterAction();
    EXPECT_EQ(scene->draggedTool(), -1);
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_TRUE(live(Exp::kPan));
}

// The tools that come back to the tray go on with the chain from their close animation, or from a slide
// scheduled at the drop. A wrong drop brings them back too, but must not move the tray on.
TEST_F(Experiment2, AWrongDropNeverMovesTheTrayAndTheRightOneMovesItOnAtItsTime) {
    struct Case {
        int tool;
        int next; // -1: no tool becomes current by itself
        float seconds;
    };
    const Case cases[] = {
        {Exp::kJugWater, Exp::kTray, 3 + 1},
        {Exp::kKnife, -1, 0},
        {Exp::kLemon, Exp::kVinegar, 3 + 1},
        {Exp::kVinegar, Exp::kSpoon, 7 + 1},
        {Exp::kSpoon, Exp::kAmmonia, 1.7f + 3.75f + 1},
        {Exp::kAmmonia, Exp::kJug, 8 + 1},
        {Exp::kJug, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tool(c.tool).spec.name);
        start();
        playSteps(stepsBefore(c.tool));
        waitLive(c.tool);
        const float y = tool(c.tool).button->position().y;
        wrongDrop(c.tool);
        harness->advance(0.55f);
        EXPECT_TRUE(tool(c.tool).button->visible());
        harness->advance(10);
        EXPECT_TRUE(live(c.tool)) << "the tray moved on after a wrong drop";
        EXPECT_FLOAT_EQ(tool(c.tool).button->position().y, y);

        dropNow(c.tool);
        if (c.next >= 0) {
            EXPECT_NEAR(secondsUntil([&] { return live(c.next); }, 12), c.seconds, 2.5f / 60);
        } else {
            harness->advance(9);
            EXPECT_EQ(scene->liveTool(), -1);
        }
        harness->up(kNowhere);
    }
}

// Every tool, in tray order: where its drag image appears and with which anchor, and where its target is.
TEST_F(Experiment2, EachToolIsTakenAtItsPickUpPointAndPointsToItsTarget) {
    std::vector<Taking> takings = {
        {Exp::kPan, {380, 492}, {0.9f, 0.9f}, {948, 291}},
        {Exp::kJugWater, {82, 330}, {0.82f, 0.52f}, {935, 415}},
        {Exp::kTray, {82, 330}, {0.5f, 0}, {381, 153}},
        {Exp::kCobbige, {86, 362}, {0.5f, 0}, {377, 171}},
        {Exp::kKnife, {260, 415}, {1, 0.3f}, {519, 252}},
    };
    // The jars share one marker, which each pick-up moves to the next jar.
    for (int k = 0; k < Exp::kJars; ++k)
        takings.push_back({Exp::kJar1 + k, {79, 342}, {0.5f, 0}, {285 + 180.0f * float(k), 288}});
    for (const Taking& w : std::vector<Taking>{
             {Exp::kSieve, {76, 358}, {0.5f, -0.2f}, {824, 466}},
             {Exp::kLemon, {95, 369}, {0.5f, 0}, {815, 574}},
             {Exp::kVinegar, {82, 330}, {0.05f, 0.7f}, {534, 569}},
             {Exp::kSpoon, {82, 330}, {0.25f, 0.7f}, {450, 727}},
             {Exp::kAmmonia, {82, 330}, {1, 0.75f}, {748, 571}},
             {Exp::kJug, {243, 493}, {0.82f, 0.52f}, {584, 603}},
         })
        takings.push_back(w);
    for (const Taking& w : takings) {
        // The two steps that are not tray tools come between.
        if (w.tool == Exp::kJar1) tipBoard();
        if (w.tool == Exp::kLemon) {
            firstPour();
            pourRest();
        }
        waitLive(w.tool);
        expectTaken(tool(w.tool), *scene->hint(), w);
        place(w.tool);
    }
}

TEST_F(Experiment2, TheFourJarsShareOneMarkerThatMovesToTheNextJar) {
    playSteps(6);
    for (int k = 0; k < Exp::kJars; ++k) {
        SCOPED_TRACE("jar " + std::to_string(k));
        const int t = Exp::kJar1 + k;
        waitLive(t);
        EXPECT_EQ(scene->jarCounter(), k);
        // A wrong drop first: the same jar's button comes back and can be taken again.
        harness->drag(kTray, kNowhere, 0.2f);
        EXPECT_EQ(tool(t).target->position(), (Vec2{285 + 180.0f * float(k), 288}));
        harness->advance(0.55f);
        EXPECT_TRUE(tool(t).button->visible());
        EXPECT_TRUE(live(t));
        EXPECT_FALSE(scene->jarFront(k)->visible());

        place(t);
        EXPECT_TRUE(scene->jarFront(k)->visible());
        EXPECT_GT(tool(t).button->position().y, 5000) << "the used jar button leaves the tray";
        EXPECT_EQ(scene->jarCounter(), std::min(k + 1, 3)) << "the counter stops at 3";
    }
    waitLive(Exp::kSieve);
}

TEST_F(Experiment2, ThePoursFillTheJarsFromRightToLeftWhileTheSieveHopsAlong) {
    playSteps(kStepsBeforePour);
    ASSERT_TRUE(scene->sievePlaced());
    // The sieve's button left the tray lit; no lit button is left in the window.
    for (const ToolSlot& t : scene->tools())
        if (t.button->opacity() == 255) {
            EXPECT_GT(t.button->position().y, 768) << t.spec.name;
        }
    const float sieveYAtJar = 490;

    firstPour();
    for (int k = 3; k >= 0; --k) {
        SCOPED_TRACE("pour into jar " + std::to_string(k));
        EXPECT_FALSE(scene->panCarried());
        harness->advance(2.9f);
        for (int j = 0; j < Exp::kJars; ++j)
            EXPECT_FLOAT_EQ(scene->purpleFill(j)->percentage(), j >= k ? 50 : 0) << "jar " << j;
        harness->advance(1.25f);
        if (k > 0) {
            EXPECT_NEAR(scene->sieveFront()->position().x, 325 + 180.0f * float(k - 1) - 40, 0.01f);
            EXPECT_NEAR(scene->sieveFront()->position().y, sieveYAtJar, 0.01f);
            EXPECT_EQ(scene->pourCounter(), k - 1);
            // In hand again without a new touch: the next movement pours into the next jar.
            ASSERT_TRUE(scene->panCarried());
            harness->move(pourPoint(k - 1));
        }
    }
    // The sieve has left to the left and the pan is on its way home.
    EXPECT_EQ(scene->sieveFront()->position().x, -10000);
    EXPECT_FALSE(scene->sievePlaced());
    harness->advance(0.6f);
    EXPECT_TRUE(scene->panOnDesk()->visible());
    EXPECT_FALSE(scene->carriedPan()->visible());
    harness->up(pourPoint(0));
    // 5 s after the last pour the tray slides on to the lemon.
    EXPECT_NEAR(secondsUntil([&] { return live(Exp::kLemon); }, 3), 5 + 1 - 4.15f - 0.6f, 2.5f / 60);
}

TEST_F(Experiment2, AFingerLiftedDuringAPourLetsTheNextTouchCarryThePanAndTheDeskPanWaitsForIt) {
    playSteps(kStepsBeforePour);
    firstPour();
    harness->advance(0.5f);
    harness->up(pourPoint(3));
    // A tap where the pan stood on the desk, mid-pour: the pan is over the jar, nothing is taken.
    size_t mark = audio.mark();
    harness->tap(kDeskPan);
    EXPECT_FALSE(scene->panCarried());
    EXPECT_FALSE(audio.effectPlayedSince("Tap sound.mp3", mark));

    harness->advance(3.7f);
    EXPECT_FLOAT_EQ(scene->purpleFill(3)->percentage(), 50) << "lifting the finger does not stop the pour";
    ASSERT_TRUE(scene->panCarried());
    EXPECT_EQ(scene->pourCounter(), 2) << "one pour, one jar";
    // A new touch anywhere: the pan follows its movement and pours into the next jar.
    harness->down({700, 740});
    harness->move({700, 720});
    EXPECT_EQ(scene->carriedPan()->position(), (Vec2{700, 720}));
    harness->move(pourPoint(2));
    EXPECT_FALSE(scene->panCarried());
    harness->up(pourPoint(2));
    harness->advance(4.2f);
    EXPECT_FLOAT_EQ(scene->purpleFill(2)->percentage(), 50);

    // Let go while carried: the pan goes back to the desk, and is taken from there again.
    harness->down({700, 740});
    harness->up({700, 740});
    EXPECT_FALSE(scene->panCarried());
    harness->advance(0.55f);
    EXPECT_TRUE(scene->panOnDesk()->visible());
    mark = audio.mark();
    harness->down(kDeskPan);
    EXPECT_TRUE(scene->panCarried());
    EXPECT_TRUE(audio.effectPlayedSince("Tap sound.mp3", mark));
    EXPECT_FALSE(scene->panOnDesk()->visible());
    harness->move(pourPoint(1));
    EXPECT_EQ(scene->pourCounter(), 1);
    harness->advance(2.9f);
    EXPECT_FLOAT_EQ(scene->purpleFill(1)->percentage(), 50);
}

TEST_F(Experiment2, TheKnifeStaysDimInTheBandUntilTheBoardIsTippedIntoThePan) {
    playSteps(4);
    waitLive(Exp::kKnife);
    place(Exp::kKnife);
    EXPECT_EQ(scene->liveTool(), -1);
    const size_t mark = audio.mark();
    harness->advance(4.55f);
    EXPECT_TRUE(scene->cabbagePiece(0)->visible());
    EXPECT_EQ(plays("vegetable cut sound.mp3", mark), 10u);
    harness->advance(0.5f);
    EXPECT_TRUE(tool(Exp::kKnife).button->visible());
    EXPECT_EQ(tool(Exp::kKnife).button->opacity(), 125);
    EXPECT_FLOAT_EQ(tool(Exp::kKnife).button->position().y, 414);
    EXPECT_EQ(plays("add the cabbage to the water.mp3", mark), 1u);
    ASSERT_TRUE(scene->boardReady());

    // Let go beside the marker: the board glides home and stays ready.
    const Vec2 home = scene->choppingBoard()->position();
    harness->drag(home + Vec2{30, 0}, {450, 600}, 0.2f);
    EXPECT_NE(scene->choppingBoard()->position(), home);
    harness->advance(0.55f);
    EXPECT_EQ(scene->choppingBoard()->position(), home);
    EXPECT_TRUE(scene->boardReady());
    EXPECT_FALSE(scene->boardHeld());
    harness->advance(5);
    EXPECT_EQ(scene->liveTool(), -1) << "nothing slides the tray but the board";

    tipBoard();
    EXPECT_FALSE(scene->boardReady());
    // The board's sequence (3.1 s) ends in the slide (1 s); the finger was lifted a frame after the tip.
    EXPECT_NEAR(secondsUntil([&] { return live(Exp::kJar1); }, 6), 3.1f + 1 - 1.0f / 60, 2.5f / 60);
    EXPECT_TRUE(harness->shown("_0000_Hue_Saturation-1.png")) << "the water in the pan is purple";
}

TEST_F(Experiment2, TheSpoonCarriesItsHeapOfPowderAndTakesItHomeAfterAWrongDrop) {
    playSteps(stepsBefore(Exp::kSpoon));
    waitLive(Exp::kSpoon);
    eng::Sprite* powder = scene->powderImage();
    const Vec2 onSpoon{195, -95};
    harness->down(kTray);
    EXPECT_TRUE(powder->visible());
    EXPECT_EQ(powder->position(), (Vec2{82 + 195, 330 - 95}));
    harness->move(kNowhere);
    EXPECT_EQ(powder->position(), kNowhere + onSpoon);
    harness->up(kNowhere);
    harness->advance(0.55f);
    EXPECT_EQ(powder->position(), (Vec2{82 + 195, 330 - 95}));
    EXPECT_FALSE(powder->visible());

    dropNow(Exp::kSpoon);
    const Vec2 target = tool(Exp::kSpoon).target->position();
    EXPECT_EQ(powder->position(), target + onSpoon) << "the powder still rides on the spoon";
    harness->advance(0.75f);
    EXPECT_FALSE(powder->visible()) << "tipped off the spoon";
    EXPECT_EQ(powder->position(), (target + onSpoon + Vec2{0, -60}));
    harness->advance(0.5f);
    EXPECT_TRUE(harness->shown("Salt.png")) << "the powder in the jar";
    EXPECT_EQ(scene->colouredFill(2)->opacity(), 0) << "the colour comes 1.5 s after the drop";
    harness->up(target);
}

TEST_F(Experiment2, EachStepColoursItsOwnJarAndTheToolNarrationsCutEachOtherOffButNotThePans) {
    struct Colour {
        int tool;
        int jar; // -1: no jar changes colour
    };
    const Colour colours[] = {
        {Exp::kLemon, -1}, {Exp::kVinegar, 3}, {Exp::kSpoon, 2}, {Exp::kAmmonia, 1}, {Exp::kJug, 0}};
    playSteps(stepsBefore(Exp::kLemon));
    std::vector<int> coloured;
    for (const Colour& c : colours) {
        SCOPED_TRACE(tool(c.tool).spec.name);
        place(c.tool);
        harness->advance(4.6f);
        if (c.jar >= 0) coloured.push_back(c.jar);
        for (int k = 0; k < Exp::kJars; ++k) {
            const bool on = std::find(coloured.begin(), coloured.end(), k) != coloured.end();
            EXPECT_EQ(scene->colouredFill(k)->opacity(), on ? 255 : 0) << "jar " << k;
            EXPECT_EQ(scene->colouredTop(k)->opacity(), on ? 255 : 0) << "jar " << k;
        }
    }

    // Each tool narration stops the one before it; the pan's is never stopped.
    const char* narrations[] = {"take a jug.mp3",
                                "take a chopping board.mp3",
                                "now take 1 cabbage.mp3",
                                "chopp it in to small pieces with the help of knife.mp3",
                                "take 4 jars.mp3",
                                "take a lemon and add lemon drops to the 1st jar.mp3",
                                "add vineger to it.mp3",
                                "now take sodium bycarbonate and add to the second jar.mp3",
                                "now take some ammonia and pore it in to the third jar.mp3",
                                "take water and add it to the 4th jar.mp3"};
    const auto& events = audio.events();
    unsigned panId = 0, previous = 0;
    size_t found = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind != Kind::PlayEffect) continue;
        if (events[i].file == "take a pan.mp3") panId = events[i].id;
        if (found < std::size(narrations) && events[i].file == narrations[found]) {
            SCOPED_TRACE(narrations[found]);
            ASSERT_GT(i, 0u);
            EXPECT_EQ(events[i - 1].kind, Kind::StopEffect);
            EXPECT_EQ(events[i - 1].id, previous);
            previous = events[i].id;
            ++found;
        }
    }
    EXPECT_EQ(found, std::size(narrations));
    ASSERT_NE(panId, 0u);
    for (const auto& e : audio.eventsOf(Kind::StopEffect))
        EXPECT_NE(e.id, panId);
}

TEST_F(Experiment2, TheConclusionOpensAfterTheLastJarAndTheTrayIsLeftEmpty) {
    playSteps(stepsBefore(Exp::kJug));
    place(Exp::kJug);
    // The jug is home after 3 s; the blue burst 2.45 s and the popup 3.45 s after that.
    const size_t mark = audio.mark();
    harness->advance(3 + 2.4f);
    EXPECT_EQ(plays("particle.mp3", mark), 0u);
    harness->advance(0.1f);
    EXPECT_EQ(plays("particle.mp3", mark), 1u);
    harness->advance(0.85f);
    EXPECT_FALSE(popupOpen());
    harness->advance(0.1f);
    ASSERT_TRUE(popupOpen());
    EXPECT_EQ(scene->liveTool(), -1);
    EXPECT_EQ(plays("you can see there is a change in color of the water .mp3", mark), 1u);

    harness->advance(18.2f);
    harness->advance(1.2f);
    EXPECT_EQ(sceneClass(), "Levelscreen");
    EXPECT_EQ(store->getInt("phase"), 3);
}

TEST_F(Experiment2, TheBackKeyLeavesForTheMapAtEveryStageAndStartsNothingOnTheWay) {
    struct Stage {
        const char* name;
        size_t steps;
        float thenWait;
        std::function<void()> then = {};
    };
    const Stage stages[] = {
        {"tray sliding in", 0, 0.5f},
        // The jug's narration is due during the fade.
        {"just after the pan", 1, 0.7f},
        {"jug pouring", 2, 0.3f},
        // The knife comes home and the cabbage narration is due during the fade.
        {"knife chopping", 5, 4.8f},
        {"board in hand", 5, 5.2f,
         [&] {
             harness->down(scene->choppingBoard()->position() + Vec2{30, 0});
         }},
        {"board tipping", 6, 1},
        {"pouring", kStepsBeforePour, 0.5f, [&] { firstPour(); }},
        {"vinegar", stepsBefore(Exp::kVinegar) + 1, 3},
        // The popup is due during the fade.
        {"just before the popup", stepsBefore(Exp::kJug) + 1, 6.1f},
        {"conclusion popup", stepsBefore(Exp::kJug) + 1, 9},
    };
    // Narrations that would start during the fade and go on speaking over the map. (Sounds inside the
    // scene's sequences stop with the scene.)
    const std::vector<std::string> ownSounds = {"take a jug.mp3", "add the cabbage to the water.mp3"};
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        playSteps(s.steps);
        harness->advance(s.thenWait);
        if (s.then) s.then();
        const bool popupBefore = popupOpen();
        const size_t mark = audio.mark();
        leaveWithBack([&] { EXPECT_EQ(popupOpen(), popupBefore); });
        for (const std::string& f : effectsSince(mark))
            EXPECT_EQ(std::find(ownSounds.begin(), ownSounds.end(), f), ownSounds.end()) << f;
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion2.mp3", mark));
        harness->up({512, 384});
    }
}

} // namespace

// Experiment 10 played with the finger: where the layers and the dropped things come to rest, which touches
// on a dimmed button hide the settings, which narrations cut off the one before, the order of the
// observations, the grape's button that stays behind, wrong drops, the 8 s ending and the Back key.
#include "engine/query.h"
#include "experiments/Phase10_See_How_Liquid_Floats.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Exp = Phase10_See_How_Liquid_Floats;
using Kind = eng::RecordingAudio::Kind;

const Vec2 kBesideTheDesk{300, 700};
constexpr float kFrame = 1.0f / 60;

class Experiment10 : public labtest::TrayLab<Exp, 10> {
  protected:
    // Waits until the tray has moved on after the last drop (the next tool is current, or none is left).
    void settle() { harness->advance(5); }
    bool settingsShown() const { return scene->settingsOverlay()->gearMenu()->visible(); }
    // The id the narration `file` was last played with.
    unsigned idOf(const std::string& file) const {
        unsigned id = 0;
        for (auto& e : audio.eventsOf(Kind::PlayEffect))
            if (e.file == file) id = e.id;
        return id;
    }
    bool stopped(unsigned id, size_t since) const {
        for (auto& e : audio.eventsOf(Kind::StopEffect, since))
            if (e.id == id) return true;
        return false;
    }
};

TEST_F(Experiment10, TheLayersAndTheDroppedThingsComeToRestAtTheirLevels) {
    placeUpTo(Exp::kOil + 1);
    settle();
    EXPECT_FLOAT_EQ(scene->syrupTop()->position().y, 278);
    EXPECT_FLOAT_EQ(scene->oilTop()->position().y, 327) << "the oil first floats on the syrup";
    const float oilFillBefore = scene->oilFill()->position().y;
    place(Exp::kJug);
    settle();
    struct Rest {
        const char* what;
        eng::Sprite* sprite;
        float y;
    };
    for (const Rest& r :
         {Rest{"syrup top", scene->syrupTop(), 278}, Rest{"water top", scene->waterTop(), 344},
          Rest{"oil top", scene->oilTop(), 382}, Rest{"oil fill", scene->oilFill(), oilFillBefore + 55}}) {
        EXPECT_FLOAT_EQ(r.sprite->position().y, r.y) << r.what;
        EXPECT_FLOAT_EQ(r.sprite->scaleY(), 1) << r.what;
    }
    for (eng::Sprite* fill : {scene->syrupFill(), scene->waterFill(), scene->oilFill()})
        EXPECT_FLOAT_EQ(fill->scaleY(), 1);

    // The bolt sinks to the syrup, the grape to the water, the tomato stays in the oil.
    const Rest drops[] = {
        {"bolt", scene->bolt(), 245}, {"grape", scene->grape(), 310}, {"tomato", scene->tomatoPiece(), 365}};
    for (int t = Exp::kBolt; t <= Exp::kTomato; ++t) {
        const Rest& r = drops[t - Exp::kBolt];
        dropNow(t);
        EXPECT_EQ(r.sprite->position(), tool(t).spec.target) << r.what << " starts where it was dropped";
        harness->up(tool(t).spec.target);
        settle();
        EXPECT_NEAR(r.sprite->position().y, r.y, 0.01f) << r.what;
        EXPECT_FLOAT_EQ(r.sprite->position().x, tool(t).spec.target.x) << r.what;
    }
}

// Every tool, in tray order: where its drag image appears and with which anchor, and where its target is.
TEST_F(Experiment10, EachToolIsTakenAtItsPickUpPointAndPointsToItsTarget) {
    const Taking takings[] = {
        {Exp::kBowl, {82, 379}, {0.5f, 0}, {594, 199}},
        {Exp::kSugar, {314, 397}, {1, 0.5f}, {992, 405}},
        {Exp::kOil, {93, 328}, {0.5f, 0}, {338, 366}},
        {Exp::kJug, {113, 449}, {0.8f, 0.5f}, {910, 500}},
        {Exp::kBolt, {82, 387}, {0.5f, 0}, {590, 525}},
        {Exp::kGraphs, {104, 373}, {0.5f, -0.5f}, {615, 525}},
        {Exp::kTomato, {99, 371}, {0.5f, -0.5f}, {580, 525}},
    };
    for (const Taking& w : takings) {
        waitLive(w.tool);
        expectTaken(tool(w.tool), *scene->hint(), w);
        place(w.tool);
    }
}

TEST_F(Experiment10, OnlyTheBowlAndTheSyrupHideTheSettingsWhenTouchedDimmed) {
    struct Case {
        int tool;
        bool hides;
    };
    const Case cases[] = {{Exp::kBowl, true},   {Exp::kSugar, true}, {Exp::kOil, false},
                          {Exp::kJug, false},   {Exp::kBolt, false}, {Exp::kGraphs, false},
                          {Exp::kTomato, false}};
    // During the first slide every button is dimmed.
    harness->advance(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(tool(c.tool).spec.name);
        ASSERT_FALSE(live(c.tool));
        const size_t mark = audio.mark();
        tool(c.tool).spec.action();
        EXPECT_EQ(settingsShown(), !c.hides);
        EXPECT_TRUE(effectsSince(mark).empty()) << "not even the tap sound";
        EXPECT_EQ(scene->draggedTool(), -1);
        // Lifting the finger shows them again.
        harness->tap({700, 700});
        EXPECT_TRUE(settingsShown());
    }
}

TEST_F(Experiment10, OilAndJugCutOffTheNarrationBeforeThemTheFruitsDoNot) {
    struct Case {
        int tool;
        const char* before; // the narration last spoken when the tool becomes current
        const char* own;
        bool cuts;
    };
    const Case cases[] = {
        {Exp::kOil, "add some sugar syrup in to it.mp3", "now add some vegetable oil to it.mp3", true},
        {Exp::kJug, "now add some vegetable oil to it.mp3", "add some water.mp3", true},
        {Exp::kGraphs, "you'll observe the bolt satteling in the sugar syrup.mp3",
         "now put 1 grap in to it.mp3", false},
        {Exp::kTomato, "you can see the graps sattles in water.mp3",
         "take a small piece of tomato and place it on the liquide.mp3", false},
    };
    int placed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        while (placed < c.tool)
            place(placed++);
        // Up to the frame in which the tool becomes current.
        unsigned before = 0;
        size_t mark = 0;
        for (int frames = 0; !live(c.tool) && frames < 600; ++frames) {
            before = idOf(c.before);
            mark = audio.mark();
            harness->step();
        }
        ASSERT_TRUE(live(c.tool));
        ASSERT_NE(before, 0u);
        EXPECT_EQ(plays(c.own, mark), 1u);
        EXPECT_EQ(stopped(before, mark), c.cuts);
    }
}

TEST_F(Experiment10, TheJugsReturnAsksForTheBoltAndTheObservationsComeInTheirOrder) {
    placeUpTo(Exp::kJug);
    waitLive(Exp::kJug);
    const unsigned water = idOf("add some water.mp3");
    place(Exp::kJug);
    size_t mark = audio.mark();
    const float asked = secondsUntil([&] { return plays("put a bolt in the liquid.mp3", mark) > 0; }, 4);
    EXPECT_NEAR(asked, 3, 2 * kFrame) << "from the jug's return, as the tray moves on";
    EXPECT_TRUE(stopped(water, mark));
    // The slides before and after do not ask: the jug is not in the current slot then.
    harness->advance(6);
    EXPECT_EQ(plays("put a bolt in the liquid.mp3"), 1u);

    EXPECT_EQ(scene->observationState(), 0);
    mark = audio.mark();
    place(Exp::kBolt);
    EXPECT_EQ(scene->observationState(), 2);
    EXPECT_EQ(plays("you'll observe the bolt satteling in the sugar syrup.mp3", mark), 1u);
    EXPECT_EQ(plays("you can see the graps sattles in water.mp3", mark), 0u)
        << "the bolt's drop speaks of the bolt only";

    place(Exp::kGraphs);
    // The narration kept last is the grape's instruction, which the observation cuts off.
    const unsigned instruction = idOf("now put 1 grap in to it.mp3");
    ASSERT_NE(instruction, 0u);
    mark = audio.mark();
    const float seen =
        secondsUntil([&] { return plays("you can see the graps sattles in water.mp3", mark) > 0; }, 3);
    EXPECT_NEAR(seen, 2, 2 * kFrame) << "1.5 s falling, then 0.5 s";
    EXPECT_TRUE(stopped(instruction, mark));
    EXPECT_EQ(plays("you'll observe the bolt satteling in the sugar syrup.mp3", mark), 0u);
    EXPECT_EQ(scene->observationState(), 2);
}

TEST_F(Experiment10, TheGrapesButtonStaysInTheTrayDimmedWithoutItsFruit) {
    placeUpTo(Exp::kGraphs);
    waitLive(Exp::kGraphs);
    EXPECT_TRUE(scene->grapeOnButton()->visible());
    harness->down(kTray);
    EXPECT_FALSE(scene->grapeOnButton()->visible()) << "the finger takes the fruit";
    EXPECT_TRUE(tool(Exp::kGraphs).button->visible()) << "the button stays";
    EXPECT_TRUE(tool(Exp::kGraphs).button->isEnabled()) << "buttons are never disabled here";
    harness->move(tool(Exp::kGraphs).target->position());
    harness->up(tool(Exp::kGraphs).target->position());
    harness->advance(1);
    EXPECT_EQ(tool(Exp::kGraphs).button->opacity(), 125);
    EXPECT_FALSE(scene->grapeOnButton()->visible());
    EXPECT_TRUE(tool(Exp::kGraphs).button->visible());
    const size_t mark = audio.mark();
    scene->GraphsAction();
    EXPECT_EQ(scene->draggedTool(), -1);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
}

TEST_F(Experiment10, AWrongDropGlidesToThePickUpPointHidesTheHintAndGivesTheFruitBack) {
    struct Case {
        int tool;
        Vec2 home;
        bool fruitOnButton; // the button keeps its place and only the fruit drawn on it is taken
    };
    const Case cases[] = {{Exp::kSugar, lab::at(314, 397), false}, {Exp::kTomato, lab::at(99, 371), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tool(c.tool).spec.name);
        start();
        placeUpTo(c.tool);
        waitLive(c.tool);
        harness->down(kTray);
        harness->move(kBesideTheDesk);
        ASSERT_TRUE(tool(c.tool).dragging);
        EXPECT_EQ(scene->hint()->pointer()->opacity(), 255);
        EXPECT_EQ(tool(c.tool).button->visible(), c.fruitOnButton);
        for (const ToolSlot& t : scene->tools())
            EXPECT_TRUE(t.button->isEnabled()) << t.spec.name << ": BTN_Disble does nothing here";
        if (c.fruitOnButton) {
            EXPECT_FALSE(scene->tomatoOnButton()->visible());
        }
        harness->up(kBesideTheDesk);
        EXPECT_EQ(scene->hint()->pointer()->opacity(), 0);
        harness->advance(0.5f);
        EXPECT_EQ(tool(c.tool).dragImage->position(), c.home);
        EXPECT_FALSE(tool(c.tool).dragImage->visible());
        EXPECT_TRUE(tool(c.tool).button->visible());
        if (c.fruitOnButton) {
            EXPECT_TRUE(scene->tomatoOnButton()->visible());
        }
        // Nothing moves on: the close animation had no step behind it.
        harness->advance(3);
        EXPECT_TRUE(live(c.tool));
        place(c.tool);
        EXPECT_TRUE(tool(c.tool).stepDone);
    }
}

TEST_F(Experiment10, ThePopupOpensEightSecondsAfterTheTomatoAndTheTrayIsEmpty) {
    placeUpTo(Exp::kTomato);
    dropNow(Exp::kTomato);
    const size_t mark = audio.mark();
    // The small burst of the drop comes first; the big one and the popup come together, 8 s after the drop.
    const float end = secondsUntil([&] { return plays("particle.mp3", mark) > 1 || popupOpen(); }, 9);
    EXPECT_NEAR(end, 8, 2 * kFrame);
    EXPECT_EQ(plays("particle.mp3", mark), 2u);
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(scene->liveTool(), -1) << "the slide after the tomato finds no tool";
    EXPECT_EQ(eng::findType<ConclusionPopup>(scene)->zOrder(), 5000);
}

TEST_F(Experiment10, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Stage {
        const char* name;
        int toolsPlaced;
        float thenWait; // seconds after the last drop
    };
    const Stage stages[] = {
        {"tray sliding in", 0, 1},        {"syrup pouring", 2, 1},
        {"jug on its way back", 4, 2.8f}, {"bolt sinking", 5, 0.5f},
        {"grape sinking", 6, 1.9f},       {"just before the grape is current", 5, 3.85f},
        {"tomato observation", 7, 3},     {"just before the popup", 7, 7.8f},
        {"conclusion popup", 7, 10},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        placeUpTo(s.toolsPlaced);
        harness->advance(s.thenWait);
        const bool popupBefore = popupOpen();
        const size_t mark = audio.mark();
        leaveWithBack([&] { EXPECT_EQ(popupOpen(), popupBefore); });
        harness->advance(1);
        for (const char* voice : {"put a bolt in the liquid.mp3", "now put 1 grap in to it.mp3",
                                  "you can see the graps sattles in water.mp3",
                                  "you can observe the piece of tomato sattling in the vegetable oil.mp3"})
            EXPECT_FALSE(audio.isEffectPlaying(voice)) << voice;
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion10.mp3", mark));
    }
}

} // namespace

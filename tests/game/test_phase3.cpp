// Experiment 3 played with the finger: wrong drops (each tool's own return point, the hint hidden, no step
// started), the pencil's and the jug's return that alone carries the chain on, the glass's voice before its
// tap sound, the arrow that turns only with the water, the ending timed from the jug's return, and the Back
// key at every stage.
#include "engine/query.h"
#include "experiments/Phase3_Light_Refraction_In_Glass_Of_Water.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Exp = Phase3_Light_Refraction_In_Glass_Of_Water;
using Kind = eng::RecordingAudio::Kind;

// Off every target, and the straight line from the tray to it crosses none.
const Vec2 kBesideTheDesk{300, 700};
constexpr float kFrame = 1.0f / 60;

class Experiment3 : public labtest::TrayLab<Exp, 3> {
  protected:
    float pointerOpacity() const { return scene->hint()->pointer()->opacity(); }
    size_t indexOf(Kind kind, const std::string& file, size_t since) const {
        const auto& ev = audio.events();
        for (size_t i = since; i < ev.size(); ++i)
            if (ev[i].kind == kind && ev[i].file == file) return i;
        return ev.size();
    }
};

TEST_F(Experiment3, AWrongDropGlidesToTheToolsReturnPointHidesTheHintAndStartsNoStep) {
    struct Case {
        int tool;
        Vec2 returnPoint;
    };
    const Case cases[] = {{Exp::kPaper, {80, 400}},
                          {Exp::kPencil, {96, 502}},
                          {Exp::kGlass, {84, 390}},
                          {Exp::kJug, {96, 423}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tool(c.tool).spec.name);
        start();
        placeUpTo(c.tool);
        waitLive(c.tool);
        harness->down(kTray);
        harness->move(kBesideTheDesk);
        ASSERT_TRUE(tool(c.tool).dragging);
        EXPECT_EQ(pointerOpacity(), 255) << "the pointer shows the drop place while the tool is carried";
        EXPECT_FALSE(tool(c.tool).button->visible());
        const size_t mark = audio.mark();
        harness->up(kBesideTheDesk);
        EXPECT_EQ(pointerOpacity(), 0) << "the wrong drop hides the pointer at once";
        harness->advance(0.5f);
        EXPECT_EQ(tool(c.tool).dragImage->position(), lab::atKeepX(c.returnPoint.x, c.returnPoint.y));
        EXPECT_FALSE(tool(c.tool).dragImage->visible());
        EXPECT_TRUE(tool(c.tool).button->visible());
        EXPECT_TRUE(tool(c.tool).button->isEnabled());
        // The close animation ran without a step behind it: nothing moves on, the tool stays current.
        harness->advance(4);
        EXPECT_FALSE(tool(c.tool).stepDone);
        EXPECT_TRUE(live(c.tool));
        EXPECT_EQ(scene->liveTool(), c.tool);
        EXPECT_EQ(plays("now take an empty glass.mp3", mark), 0u);
        EXPECT_FALSE(popupOpen());
        // ... and it can be taken again and placed.
        dropNow(c.tool);
        EXPECT_TRUE(tool(c.tool).stepDone);
    }
}

// Every tool, in tray order: where its drag image appears and with which anchor, and where its target is;
// the glass's pointer stands 80 points above its marker.
TEST_F(Experiment3, EachToolIsTakenAtItsPickUpPointAndPointsToItsTarget) {
    const Taking takings[] = {
        {Exp::kPaper, {80, 400}, {0.5f, 0}, {523, 237}},
        {Exp::kPencil, {71, 421}, {0.5f, 1}, {538, 439}},
        {Exp::kGlass, {84, 390}, {0.5f, 0}, {547, 88}, {0, 80}},
        {Exp::kJug, {96, 423}, {0.8f, 0.5f}, {921, 440}},
    };
    for (const Taking& w : takings) {
        waitLive(w.tool);
        expectTaken(tool(w.tool), *scene->hint(), w);
        place(w.tool);
    }
}

TEST_F(Experiment3, ThePencilComesBackDimmedAndTheTrayMovesOn2Point1SecondsLater) {
    placeUpTo(Exp::kPencil);
    size_t mark = audio.mark();
    dropNow(Exp::kPencil);
    harness->up(tool(Exp::kPencil).target->position());
    // Still drawing: the pencil is on the paper, its button out of the tray.
    harness->advance(2);
    EXPECT_TRUE(tool(Exp::kPencil).dragImage->visible());
    EXPECT_FALSE(tool(Exp::kPencil).button->visible());

    const float back = 2 + secondsUntil([&] { return tool(Exp::kPencil).button->visible(); }, 3);
    EXPECT_NEAR(back, 3, 2 * kFrame) << "2.5 s, then a 0.5 s glide to (78, 421)";
    EXPECT_EQ(tool(Exp::kPencil).dragImage->position(), lab::atKeepX(78, 421));
    EXPECT_EQ(plays("now take an empty glass.mp3", mark), 1u);
    EXPECT_EQ(tool(Exp::kPencil).button->opacity(), 125);

    // Back in the current slot but dimmed: taking it does nothing, not even the tap sound.
    mark = audio.mark();
    scene->PencilAction();
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
    EXPECT_EQ(scene->draggedTool(), -1);

    const float glassLive = secondsUntil([&] { return live(Exp::kGlass); }, 5);
    EXPECT_NEAR(glassLive, 2.1f + 1, 2 * kFrame) << "the slide starts 2.1 s after the pencil is back";
}

TEST_F(Experiment3, TheGlassCutsOffWhatIsSaidAndSpeaksBeforeItsTapSoundOnlyWhenCurrent) {
    // While the pencil draws and comes back the glass is not current yet: taking it is ignored.
    placeUpTo(Exp::kGlass);
    size_t mark = audio.mark();
    scene->GlassAction();
    EXPECT_TRUE(audio.eventsOf(Kind::StopAllEffects, mark).empty());
    EXPECT_TRUE(effectsSince(mark).empty());

    waitLive(Exp::kGlass);
    mark = audio.mark();
    harness->down(kTray);
    const size_t stop = indexOf(Kind::StopAllEffects, "", mark);
    const size_t voice = indexOf(Kind::PlayEffect, "place it in front of the arrow.mp3", mark);
    const size_t tap = indexOf(Kind::PlayEffect, "Tap sound.mp3", mark);
    ASSERT_LT(tap, audio.events().size());
    EXPECT_LT(stop, voice);
    EXPECT_LT(voice, tap);
    EXPECT_EQ(scene->hint()->pointer()->position(), (tool(Exp::kGlass).target->position() + Vec2{0, 80}));
}

TEST_F(Experiment3, TheArrowTurnsOnlyWhenTheWaterRisesInTheGlass) {
    placeUpTo(Exp::kGlass);
    auto* arrow = scene->arrowDrawing();
    EXPECT_TRUE(arrow->visible());
    harness->advance(2.1f);
    EXPECT_EQ(arrow->fileName(), "Arrow Animation5.png") << "drawn in four picture swaps";
    place(Exp::kGlass);
    EXPECT_FALSE(arrow->flipX()) << "the glass alone does not turn it";
    EXPECT_FALSE(scene->dottedArrow()->visible());
    EXPECT_TRUE(scene->glassFront()->visible());

    dropNow(Exp::kJug);
    EXPECT_EQ(tool(Exp::kJug).dragImage->position(), (tool(Exp::kJug).target->position() - Vec2{139, 0}));
    struct Sample {
        float at;
        bool turned;
        float waterScaleY;
    };
    const Sample samples[] = {
        {0.9f, false, 0}, {1.5f, false, 0.5f}, {1.65f, false, 0.65f}, {1.75f, true, 0.75f}, {2.1f, true, 1}};
    float t = 0;
    for (const Sample& s : samples) {
        harness->advance(s.at - t);
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(arrow->flipX(), s.turned);
        EXPECT_NEAR(scene->waterFill()->scaleY(), s.waterScaleY, 0.03f);
        EXPECT_NEAR(scene->waterTop()->scaleY(), s.waterScaleY, 0.03f);
    }
}

TEST_F(Experiment3, TheEndingIsTimedFromTheJugsReturnAndTheUsedButtonsStayDimmed) {
    placeUpTo(Exp::kJug);
    dropNow(Exp::kJug);
    harness->up(tool(Exp::kJug).target->position());
    const size_t mark = audio.mark();
    const float back = secondsUntil([&] { return tool(Exp::kJug).button->visible(); }, 4);
    EXPECT_NEAR(back, 3, 2 * kFrame);
    const float saying = secondsUntil(
        [&] {
            return audio.effectPlayedSince(
                "you'll observe that the arrow points in the opposite direction.mp3", mark);
        },
        3);
    EXPECT_NEAR(saying, 1, 2 * kFrame);
    // The pencil and the jug came back into the tray; after the last slide neither is current or takeable.
    for (int t : {int(Exp::kPencil), int(Exp::kJug)}) {
        EXPECT_TRUE(tool(t).button->visible());
        EXPECT_EQ(tool(t).button->opacity(), 125);
    }
    EXPECT_EQ(scene->liveTool(), -1);
    size_t tapMark = audio.mark();
    scene->PencilAction();
    scene->JugAction();
    EXPECT_EQ(plays("Tap sound.mp3", tapMark), 0u);

    const size_t beforeBurst = audio.mark();
    const float burst = secondsUntil([&] { return plays("particle.mp3", beforeBurst) > 0; }, 3);
    EXPECT_NEAR(1 + burst, 2.45f, 2 * kFrame) << "the big burst 2.45 s after the jug is back";
    EXPECT_FALSE(popupOpen());
    const float popup = secondsUntil([&] { return popupOpen(); }, 5);
    EXPECT_NEAR(1 + burst + popup, 1 + 4.2f, 2 * kFrame);
    EXPECT_EQ(eng::findType<ConclusionPopup>(scene)->zOrder(), 5000);
}

TEST_F(Experiment3, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Stage {
        const char* name;
        int toolsPlaced;
        float thenWait; // seconds after the last drop
    };
    const Stage stages[] = {
        {"tray sliding in", 0, 0},           {"paper current", 0, 1.5f},     {"pencil drawing", 2, 1.1f},
        {"pencil on its way back", 2, 2.8f}, {"glass current", 2, 6.5f},     {"pouring", 4, 1.2f},
        {"jug on its way back", 4, 2.8f},    {"the concluding voice", 4, 5}, {"conclusion popup", 4, 9},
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
        // Nothing the experiment started on its way out goes on speaking over the map.
        for (const char* voice : {"now take an empty glass.mp3", "water pour in glass.mp3",
                                  "you'll observe that the arrow points in the opposite direction.mp3"})
            EXPECT_FALSE(audio.isEffectPlaying(voice)) << voice;
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion3.mp3", mark));
    }
}

} // namespace

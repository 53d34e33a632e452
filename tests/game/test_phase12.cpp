// Experiment 12 played with the finger: the rim that counts only after a pour, the notes and their cut-off,
// the jug water that pours and rubs take turns to light, the water and shadow levels of the three pours, the
// hint at the rim, the ending 5 s after the last rub and the way to the title screen, the released tools, and
// the Back key at every stage.
#include "engine/query.h"
#include "experiments/Phase12_Changes_Sounds_With_Changing_Water_Level.h"
#include "lab/HintAnimation.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using lab::at;
using lab::atKeepX;
using Exp = Phase12_Changes_Sounds_With_Changing_Water_Level;

const Vec2 kJugWaterButton{732, 407};
// Inside the rim's box (180 x 72 around (457, 511)), and a point beside the glass.
const Vec2 kRimLeft{380, 511}, kRimRight{535, 511};
const Vec2 kBeside{650, 680};

class Experiment12 : public labtest::TrayLab<Exp, 12> {
  protected:
    MenuTouchDown* button(int t) const { return tool(t).button.get(); }
    Vec2 target(int t) const { return tool(t).target->position(); }
    eng::Sprite* pointer() const { return scene->hint()->pointer(); }
    // The jug water is taken where its button stands beside the glass, the others from the tray.
    Vec2 pickPoint(int t) const { return tool(t).spec.inTray ? kTray : button(t)->position(); }
    // Waits until the tool is live and shown, and takes it; the finger stays down.
    void take(int t) {
        ASSERT_GE(secondsUntil([&] { return live(t) && button(t)->visible(); }, 10), 0)
            << tool(t).spec.name << " never became live";
        harness->down(pickPoint(t));
        ASSERT_EQ(scene->draggedTool(), t);
    }
    void place(int t) {
        take(t);
        harness->move(target(t));
        ASSERT_EQ(scene->draggedTool(), -1);
        harness->up(target(t));
    }
    // A finger that goes down beside the rim and rubs along it for `seconds`, back and forth, then lifts
    // there.
    void rub(float seconds, bool lift = true) {
        harness->down(kBeside);
        const int frames = int(seconds * 60);
        for (int f = 0; f < frames; ++f)
            harness->move(f / 20 % 2 ? kRimRight : kRimLeft);
        if (lift) harness->up(kRimLeft);
    }
    // Glass and jug in place; then pours and rubs alternate `pours` times (the last pour without its rub).
    void playTo(int pours, bool rubAfterLast = false) {
        place(Exp::kGlass);
        place(Exp::kJug);
        for (int k = 1; k <= pours; ++k) {
            place(Exp::kJugWater);
            harness->advance(2.6f); // the jug is back beside the glass
            if (k < pours || rubAfterLast) rub(0.2f);
        }
    }
    size_t notes(size_t since) const {
        return plays("music sound 1.mp3", since) + plays("music sound 2.mp3", since) +
               plays("music sound 3.mp3", since);
    }
};

TEST_F(Experiment12, TheTrayBringsTheGlassAfterTwoSecondsAndTheToolsSpeakWhenTheyArrive) {
    EXPECT_TRUE(effectsSince(0).empty()) << "no narration of its own at creation";
    EXPECT_NEAR(secondsUntil([&] { return live(Exp::kGlass); }, 3), 2, 0.05f);
    EXPECT_EQ(plays("take a glass.mp3"), 1u);
    EXPECT_EQ(button(Exp::kJug)->position().y, 694);
    EXPECT_FALSE(button(Exp::kJugWater)->visible());
    place(Exp::kGlass);
    EXPECT_NEAR(secondsUntil([&] { return live(Exp::kJug); }, 3), 1, 0.05f);
    EXPECT_EQ(plays("take a jug.mp3"), 1u);
    // Nothing disables the buttons while a tool is out: only the opacity test keeps the order.
    take(Exp::kJug);
    EXPECT_TRUE(button(Exp::kGlass)->isEnabled());
    EXPECT_TRUE(button(Exp::kJugWater)->isEnabled());
}

TEST_F(Experiment12, TheRimCountsOnlyOnceAPourHasBeenMade) {
    EXPECT_GT(scene->rimArea()->position().x, 1024) << "off screen before the glass";
    rub(0.3f);
    place(Exp::kGlass);
    EXPECT_EQ(scene->rimArea()->position(), atKeepX(457, 511));
    place(Exp::kJug);
    size_t mark = audio.mark();
    rub(0.5f);
    EXPECT_EQ(notes(mark), 0u) << "no pour yet";
    place(Exp::kJugWater);
    EXPECT_TRUE(scene->rubEnabled());
    // A touch that only begins on the rim plays nothing: the note needs a move.
    mark = audio.mark();
    harness->tap(kRimLeft);
    EXPECT_EQ(notes(mark), 0u);
    harness->down(kBeside);
    harness->move(kRimLeft);
    EXPECT_EQ(plays("music sound 1.mp3", mark), 1u);
}

TEST_F(Experiment12, TheFirstRubPlaysUntilTheFingerLeavesAndLaterRubsAreCutOff) {
    struct Case {
        int pours;
        const char* note;
        bool cutOff;
        size_t againAdd; // "now again add some water.mp3" with it
    };
    const Case cases[] = {
        {1, "music sound 1.mp3", false, 1},
        {2, "music sound 2.mp3", true, 0},
        {3, "music sound 3.mp3", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        start();
        playTo(c.pours);
        const size_t mark = audio.mark();
        harness->down(kBeside);
        harness->move(kRimLeft);
        EXPECT_EQ(plays(c.note, mark), 1u);
        EXPECT_EQ(plays("now again add some water.mp3", mark), c.againAdd) << "at the same moment";
        EXPECT_TRUE(scene->rubbing());
        harness->advance(1);
        EXPECT_TRUE(audio.isEffectPlaying(c.note));
        harness->advance(0.1f);
        EXPECT_EQ(audio.isEffectPlaying(c.note), !c.cutOff) << "1.04 s after it began";
        // A finger that goes on moving on the rim starts a cut-off note again, not a running one.
        harness->move(kRimRight);
        EXPECT_EQ(plays(c.note, mark), c.cutOff ? 2u : 1u);
        // Leaving the rim stops it; coming back starts it again; lifting the finger stops it.
        harness->move(kBeside);
        EXPECT_FALSE(audio.isEffectPlaying(c.note));
        EXPECT_FALSE(scene->rubbing());
        harness->move(kRimLeft);
        EXPECT_TRUE(audio.isEffectPlaying(c.note));
        harness->up(kRimLeft);
        EXPECT_FALSE(audio.isEffectPlaying(c.note));
        EXPECT_EQ(scene->rimStage(), unsigned(c.pours));
    }
}

TEST_F(Experiment12, PoursAndRubsTakeTurnsToLightTheJugWater) {
    place(Exp::kGlass);
    place(Exp::kJug);
    EXPECT_TRUE(button(Exp::kJugWater)->visible());
    EXPECT_TRUE(live(Exp::kJugWater)) << "the first pour can be made";
    const char* pictures[] = {"PlayArea12MoveJug6.png", "PlayArea12MoveJug7.png", "PlayArea12MoveJug8.png"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        place(Exp::kJugWater);
        harness->advance(2.6f);
        ASSERT_TRUE(button(Exp::kJugWater)->visible()) << "carried back";
        EXPECT_EQ(button(Exp::kJugWater)->opacity(), 125);
        auto* image = static_cast<eng::MenuItemImage*>(scene->tools()[Exp::kJugWater].image.get());
        EXPECT_EQ(image->normalImage()->fileName(), pictures[k]);
        EXPECT_EQ(image->selectedImage()->fileName(), pictures[k]);
        // Dimmed, it does not answer, not even with the tap sound.
        size_t mark = audio.mark();
        harness->down(kJugWaterButton);
        EXPECT_EQ(scene->draggedTool(), -1);
        EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
        harness->up(kJugWaterButton);
        rub(0.2f);
        EXPECT_EQ(live(Exp::kJugWater), k < 2) << "only a rub after pour 1 or 2 lights it";
    }
    EXPECT_EQ(target(Exp::kJugWater), (Vec2{10000, 10000})) << "no fourth pour";
    EXPECT_EQ(scene->pourCount(), 3);
}

TEST_F(Experiment12, TakingTheJugWaterEndsTheRubbingUntilTheNextPour) {
    playTo(1, true);
    ASSERT_TRUE(live(Exp::kJugWater));
    take(Exp::kJugWater);
    EXPECT_FALSE(scene->rubEnabled());
    // The finger carrying the jug crosses the rim: no note. Released there, the jug glides back.
    size_t mark = audio.mark();
    harness->move(kRimLeft);
    harness->move(kRimRight);
    harness->up(kRimRight);
    EXPECT_EQ(notes(mark), 0u);
    harness->advance(0.6f);
    rub(0.3f);
    EXPECT_EQ(notes(mark), 0u) << "after a wrong drop of the jug water";
    place(Exp::kJugWater);
    rub(0.1f);
    EXPECT_EQ(plays("music sound 2.mp3", mark), 1u);
}

TEST_F(Experiment12, EachPourMovesTheWaterAndTheShadowFromItsOwnStart) {
    place(Exp::kGlass);
    place(Exp::kJug);
    struct Pour {
        float waterFrom, waterTo, shadowFrom, shadowTo;
        const char* narration; // 2.5 s in, or nullptr
    };
    const Pour pours[] = {
        {0, 25, 45, 60, "move your finger on your glass edge and listen to the sound.mp3"},
        {33, 55, 60, 75,
         "move your finger again on the glass edge and listen to the difference in the sound.mp3"},
        {55, 100, 75, 95, nullptr},
    };
    float before = 0, shadowBefore = 45;
    for (const Pour& p : pours) {
        SCOPED_TRACE(p.waterTo);
        take(Exp::kJugWater);
        const size_t mark = audio.mark();
        harness->move(target(Exp::kJugWater));
        harness->up(target(Exp::kJugWater));
        harness->advance(0.6f);
        EXPECT_FLOAT_EQ(scene->waterBar()->percentage(), before);
        EXPECT_FLOAT_EQ(scene->shadowBar()->percentage(), shadowBefore);
        harness->advance(0.12f);
        EXPECT_NEAR(scene->waterBar()->percentage(), p.waterFrom, 2);
        EXPECT_NEAR(scene->shadowBar()->percentage(), p.shadowFrom, 2);
        EXPECT_EQ(plays("water pour in glass.mp3", mark), 0u);
        harness->advance(0.1f);
        EXPECT_EQ(plays("water pour in glass.mp3", mark), 1u) << "0.8 s into the pour";
        harness->advance(1);
        EXPECT_FLOAT_EQ(scene->waterBar()->percentage(), p.waterTo);
        EXPECT_FLOAT_EQ(scene->shadowBar()->percentage(), p.shadowTo);
        harness->advance(0.7f);
        size_t spoken = 0;
        for (const Pour& q : pours)
            if (q.narration) spoken += plays(q.narration, mark);
        EXPECT_EQ(spoken, p.narration ? 1u : 0u);
        before = p.waterTo;
        shadowBefore = p.shadowTo;
        rub(0.1f);
    }
    EXPECT_EQ(scene->waterTop()->scaleY(), 1) << "the surface shows after the last pour";
}

TEST_F(Experiment12, TheHintPointsAtTheRim1_7SecondsAfterAPourAndARubHidesIt) {
    playTo(0);
    place(Exp::kJugWater);
    harness->advance(1.65f);
    EXPECT_EQ(pointer()->opacity(), 0);
    harness->advance(0.1f);
    EXPECT_EQ(pointer()->opacity(), 255);
    EXPECT_EQ(pointer()->position(), atKeepX(458, 511));
    rub(0.1f);
    EXPECT_EQ(pointer()->opacity(), 0);
}

TEST_F(Experiment12, TheConclusionComes5SecondsAfterTheLastRubAndLeadsToTheTitle) {
    store->setInt("phase", 12);
    store->flush();
    playTo(3);
    const size_t mark = audio.mark();
    harness->down(kBeside);
    harness->move(kRimLeft);
    EXPECT_TRUE(scene->finaleStarted());
    harness->up(kRimLeft);
    harness->advance(2);
    rub(0.5f); // a later rub still plays its note and schedules nothing more
    EXPECT_EQ(plays("music sound 3.mp3", mark), 2u);
    // The first rub was 2 s, a frame and a rub of 32 frames ago.
    EXPECT_NEAR(secondsUntil([&] { return popupOpen(); }, 6), 5 - 2 - 33.0f / 60, 0.03f);
    EXPECT_EQ(plays("particle.mp3", mark), 1u) << "the completion burst, once";
    harness->advance(6);
    EXPECT_EQ(plays("particle.mp3", mark), 1u);

    // The last conclusion leads to the title screen at once; the progress is not written.
    ASSERT_GE(
        secondsUntil([] { return sceneClass() != "Phase12_Changes_Sounds_With_Changing_Water_Level"; }, 10),
        0);
    EXPECT_EQ(sceneClass(), "HelloWorld");
    EXPECT_FALSE(harness->director().isFading());
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(store->getInt("phase"), 12);
}

TEST_F(Experiment12, AReleasedToolGlidesToItsReturnPointAndTheHintGoes) {
    struct Case {
        int tool;
        Vec2 home;
    };
    const Case cases[] = {
        {Exp::kGlass, at(82, 330)},
        {Exp::kJug, atKeepX(271, 550)},
        {Exp::kJugWater, atKeepX(884, 438)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        start();
        for (int t = 0; t < c.tool; ++t)
            place(t);
        take(c.tool);
        EXPECT_EQ(pointer()->position(), target(c.tool));
        harness->move(kBeside);
        harness->up(kBeside);
        EXPECT_EQ(pointer()->opacity(), 0) << "the hint goes with the wrong drop";
        harness->advance(0.55f);
        const auto& slot = scene->tools()[size_t(c.tool)];
        EXPECT_EQ(slot.dragImage->position(), c.home);
        EXPECT_FALSE(slot.dragImage->visible());
        EXPECT_TRUE(slot.button->visible());
        place(c.tool); // and it can be taken again at once
    }
}

TEST_F(Experiment12, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Stage {
        const char* name;
        std::function<void()> play;
    };
    const Stage stages[] = {
        {"tray sliding in", [] {}},
        {"glass current", [this] { harness->advance(2.1f); }},
        {"jug current", [this] { place(Exp::kGlass); }},
        {"jug water shown", [this] { playTo(0); }},
        {"pouring, before its narration",
         [this] {
             playTo(0);
             place(Exp::kJugWater);
             harness->advance(2.2f);
         }},
        {"rubbing",
         [this] {
             playTo(1);
             rub(0.5f, false);
         }},
        {"after the last rub",
         [this] {
             playTo(3, true);
             harness->advance(4.5f);
         }},
        {"conclusion popup",
         [this] {
             playTo(3, true);
             harness->advance(7);
         }},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        s.play();
        const bool popupBefore = popupOpen();
        const size_t mark = audio.mark();
        leaveWithBack([&] { EXPECT_EQ(popupOpen(), popupBefore) << "nothing opens on the way out"; });
        harness->advance(12);
        EXPECT_EQ(sceneClass(), "Levelscreen") << "the conclusion does not take over";
        EXPECT_EQ(notes(mark), 0u);
        for (const char* f : {"move your finger on your glass edge and listen to the sound.mp3",
                              "water pour in glass.mp3", "particle.mp3"})
            EXPECT_EQ(plays(f, mark), 0u) << f;
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion12.mp3", mark));
    }
}

} // namespace

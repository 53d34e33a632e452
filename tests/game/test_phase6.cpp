// Experiment 6, the ghost marbles, with pictures of the built assets' sizes: the panel that ShowNextTool
// advances by itself, the ready-for-tap flag that the bowl sets and the taps it admits, the bowl back that
// follows the bowl, the spoon's two taps, the dropper's five drops and the water's opacities, the marbles
// that come, fade at random speeds and glow again, the time every step takes, and the Back key.
#include "engine/query.h"
#include "experiments/Phase6_Ghost_Marbles.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using Exp = Phase6_Ghost_Marbles;
using Kind = eng::RecordingAudio::Kind;

constexpr Vec2 kToolPoint{80, 420};
constexpr Vec2 kPreview{80, 670};
constexpr Vec2 kSpent{80, 120};
constexpr Vec2 kAbove{80, 968};
constexpr Vec2 kOff{50000, 50000};

class Experiment6 : public labtest::Lab {
  protected:
    Experiment6() {
        phase = 6;
        isOpenConlusion = true; // the instruction ran before the experiment
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
        // The panel's intro: the bowl and the jar glide in over 2 s.
        harness->advance(2.1f);
    }

    // A finger that puts the drag image (100 above the finger) centred on `p`.
    static Vec2 fingerFor(Vec2 p) { return {p.x, p.y - 100}; }
    static Vec2 middle(const eng::Node* n) {
        const eng::Rect b = n->boundingBox();
        return {b.midX(), b.midY()};
    }
    eng::Sprite* tool(int step) const { return scene->dragImage(step); }
    void tapOn(const eng::Node* n) { harness->tap(middle(n)); }

    // Takes the live tool where its thumbnail is and drops it on its hint point, then lifts the finger.
    void dropLiveTool() {
        const int step = scene->stepIndex();
        harness->down(middle(scene->thumbnail(step)));
        ASSERT_TRUE(scene->isDragging()) << "step " << step;
        harness->move(fingerFor(scene->hintPoint(step)));
        ASSERT_FALSE(scene->isDragging()) << "step " << step;
        harness->up({0, 0});
    }
    // Seconds until the step index reaches `step` (-1 when it does not within `limit`).
    float secondsUntilStep(int step, float limit = 10) {
        return secondsUntil([&] { return scene->stepIndex() == step; }, limit);
    }
    // Makes the current step's tool act: its drop, and for the tools that are tapped, their taps.
    void act() {
        const int step = scene->stepIndex();
        dropLiveTool();
        switch (step) {
        case Exp::kJar:
        case Exp::kJug:
            harness->advance(0.25f);
            tapOn(tool(step));
            break;
        case Exp::kSpoon:
            harness->advance(0.25f);
            tapOn(tool(step));
            harness->advance(2.05f); // dipped and back
            tapOn(tool(step));
            break;
        case Exp::kDropper:
            harness->advance(0.25f);
            for (int n = 0; n < 5; ++n)
                tapOn(tool(step));
            break;
        default:
            break;
        }
    }
    // Plays the steps before `step`; the panel has settled on that step's thumbnail.
    void playTo(int step) {
        while (scene->stepIndex() < step) {
            const int next = scene->stepIndex() + 1;
            act();
            ASSERT_GE(secondsUntilStep(next), 0) << "step " << next - 1 << " never ended";
            harness->advance(1.05f); // the panel's glide
        }
    }
    bool anyBowlMarble(const std::function<bool(uint8_t)>& pred) const {
        for (int k = 0; k < Exp::kMarbles; ++k)
            if (pred(scene->bowlMarble(k)->opacity())) return true;
        return false;
    }
    bool allBowlMarbles(uint8_t opacity) const {
        return !anyBowlMarble([&](uint8_t o) { return o != opacity; });
    }

    Exp* scene = nullptr;
};

TEST_F(Experiment6, ShowNextToolAdvancesTheStepAndMovesOnlyThePanelsNeighbours) {
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->thumbnail(Exp::kBowl)->position(), kToolPoint);
    ASSERT_EQ(scene->thumbnail(Exp::kJar)->position(), kPreview);
    // The bowl has been idle at the tool point since its glide ended, so it pulses.
    harness->advance(0.3f);
    EXPECT_EQ(scene->thumbnail(Exp::kBowl)->numberOfRunningActions(), 1);
    EXPECT_GT(scene->thumbnail(Exp::kBowl)->scale(), 1.01f);

    const size_t mark = audio.mark();
    dropLiveTool();
    // The bowl's drop called ShowNextTool at once, which advanced the step itself.
    EXPECT_EQ(scene->stepIndex(), Exp::kJar);
    const auto played = audio.eventsOf(Kind::PlayEffect, mark);
    const auto stopped = audio.eventsOf(Kind::StopAllEffects, mark);
    ASSERT_FALSE(stopped.empty());
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().file, "put some jelly marbles in the bowl.mp3");
    // The bowl's pulse ended with ShowNextTool: its one action is the glide.
    EXPECT_EQ(scene->thumbnail(Exp::kBowl)->numberOfRunningActions(), 1);

    harness->advance(1.05f);
    struct Place {
        int step;
        Vec2 at;
        int opacity;
    };
    // The bowl's thumbnail shows at the spent place; the thumbnails not moved keep their opacity.
    const Place places[] = {{Exp::kBowl, kSpent, 150},  {Exp::kJar, kToolPoint, 255},
                            {Exp::kJug, kPreview, 150}, {Exp::kClock, kAbove, 255},
                            {Exp::kSpoon, kAbove, 255}, {Exp::kDropper, kAbove, 255},
                            {Exp::kLight, kAbove, 255}};
    for (const Place& p : places) {
        EXPECT_EQ(scene->thumbnail(p.step)->position(), p.at) << "thumbnail " << p.step;
        EXPECT_EQ(scene->thumbnail(p.step)->opacity(), p.opacity) << "thumbnail " << p.step;
    }
    EXPECT_TRUE(eng::isDrawn(scene->thumbnail(Exp::kBowl)));
    // Only the live thumbnail pulses.
    harness->advance(0.5f);
    EXPECT_EQ(scene->thumbnail(Exp::kBowl)->numberOfRunningActions(), 0);
    EXPECT_GT(scene->thumbnail(Exp::kJar)->scale(), 1.02f);
}

TEST_F(Experiment6, TheBowlsFlagAdmitsTheJarsTapAndEveryTapWaitsForItsPlacingAnimation) {
    dropLiveTool();
    // Set when the bowl has landed and its tap sound is over: 0.2 s + 1 s after the drop.
    EXPECT_NEAR(secondsUntil([&] { return scene->readyForTap(); }, 3), 1.2f, 1.5f / 60);
    harness->advance(1);

    // Nothing is at the jar's place yet: the tap there neither pours nor clears the flag.
    size_t mark = audio.mark();
    harness->tap({833, 320});
    EXPECT_FALSE(audio.effectPlayedSince("other button.mp3", mark));
    EXPECT_TRUE(scene->readyForTap());
    EXPECT_EQ(tool(Exp::kJar)->position(), kOff);

    // The jar may be tapped as soon as it is dropped: the bowl's flag is still set.
    dropLiveTool();
    mark = audio.mark();
    tapOn(tool(Exp::kJar));
    EXPECT_TRUE(audio.effectPlayedSince("other button.mp3", mark));
    EXPECT_FALSE(scene->readyForTap());
    harness->advance(0.5f);
    mark = audio.mark();
    tapOn(tool(Exp::kJar));
    EXPECT_FALSE(audio.effectPlayedSince("other button.mp3", mark)) << "a second tap while it pours";

    ASSERT_GE(secondsUntilStep(Exp::kJug), 0);
    harness->advance(1.05f);
    // The jug is placed over 0.2 s; a tap before that does nothing, one after it pours.
    dropLiveTool();
    tapOn(tool(Exp::kJug));
    harness->advance(0.6f);
    EXPECT_EQ(tool(Exp::kJug)->rotation(), 0);
    EXPECT_TRUE(scene->readyForTap());
    tapOn(tool(Exp::kJug));
    harness->advance(0.6f);
    EXPECT_FLOAT_EQ(tool(Exp::kJug)->rotation(), -45);
    EXPECT_FALSE(scene->readyForTap());
}

TEST_F(Experiment6, TheBowlBackFollowsTheBowlWhileItIsDraggedAndGlidesHome) {
    eng::Sprite* bowl = tool(Exp::kBowl);
    EXPECT_EQ(scene->bowlBack()->position(), kOff);
    harness->down(kToolPoint);
    ASSERT_TRUE(scene->isDragging());
    for (Vec2 p : {Vec2{150, 300}, Vec2{260, 350}, Vec2{300, 120}}) {
        harness->move(p);
        EXPECT_EQ(bowl->position(), (p + Vec2{0, 100}));
        EXPECT_EQ(scene->bowlBack()->position(), bowl->position()) << p.x << ", " << p.y;
    }
    harness->up({300, 120});
    harness->advance(0.5f);
    EXPECT_NE(bowl->position(), kToolPoint);
    EXPECT_EQ(scene->bowlBack()->position(), bowl->position()) << "half way home";
    harness->advance(0.55f);
    EXPECT_EQ(scene->bowlBack()->position(), kOff);

    dropLiveTool();
    harness->advance(0.25f);
    EXPECT_EQ(bowl->position(), (Vec2{520, 250}));
    EXPECT_EQ(scene->bowlBack()->position(), bowl->position());
}

TEST_F(Experiment6, AThumbnailTakenWhileItGlidesInLeavesThePanel) {
    dropLiveTool();
    harness->advance(0.2f);
    // On its way from the preview place to the tool point; taken by its lower edge, which is in the open
    // middle of the panel.
    eng::Sprite* jar = scene->thumbnail(Exp::kJar);
    ASSERT_GT(jar->position().y, kToolPoint.y + 20);
    harness->down({jar->position().x, jar->boundingBox().minY() + 5});
    ASSERT_TRUE(scene->isDragging());
    harness->advance(1);
    EXPECT_EQ(jar->position(), kOff);
    harness->up({300, 600});
    harness->advance(1.05f);
    EXPECT_EQ(jar->position(), kToolPoint);
}

TEST_F(Experiment6, TheSpoonsFirstTapBringsNothingAndOnlyTheSecondEndsTheStep) {
    playTo(Exp::kSpoon);
    eng::Sprite* spoon = tool(Exp::kSpoon);
    dropLiveTool();
    EXPECT_EQ(spoon->zOrder(), tool(Exp::kBowl)->zOrder() - 1);
    harness->advance(0.25f);
    ASSERT_EQ(spoon->position(), (Vec2{780, 580}));
    ASSERT_TRUE(scene->readyForTap());
    EXPECT_EQ(spoon->opacity(), 255);

    size_t mark = audio.mark();
    tapOn(spoon);
    EXPECT_EQ(spoon->opacity(), 254);
    EXPECT_FALSE(scene->readyForTap());
    harness->advance(0.5f);
    tapOn(spoon); // while it dips: ignored
    EXPECT_EQ(spoon->opacity(), 254);
    harness->advance(0.6f);
    EXPECT_EQ(plays("seet the marble with spoon.mp3", mark), 1u) << "1.1 s after the first tap";
    harness->advance(0.95f);
    EXPECT_EQ(spoon->position(), (Vec2{780, 580}));
    EXPECT_TRUE(scene->readyForTap());
    EXPECT_EQ(scene->stepIndex(), Exp::kSpoon);

    mark = audio.mark();
    tapOn(spoon);
    EXPECT_EQ(spoon->opacity(), 253);
    EXPECT_FALSE(scene->readyForTap());
    EXPECT_NEAR(secondsUntilStep(Exp::kDropper), 4.5f, 1.5f / 60);
    EXPECT_EQ(plays("seet the marble with spoon.mp3", mark), 1u);
    EXPECT_EQ(plays("add some atomic glow to the bowl.mp3", mark), 1u);
    harness->step();
    EXPECT_EQ(spoon->position(), kOff);
    EXPECT_TRUE(allBowlMarbles(0)) << "the spoon brings no marble out";
}

TEST_F(Experiment6, FiveDropsTurnTheWaterYellowAndOnlyTheFifthSendsTheDropperHome) {
    playTo(Exp::kDropper);
    eng::Sprite* dropper = tool(Exp::kDropper);
    dropLiveTool();
    harness->advance(0.25f);
    ASSERT_EQ(dropper->position(), (Vec2{620, 510}));
    ASSERT_EQ(scene->waterTop()->opacity(), 255);

    struct Drop {
        int n;
        int yellow;      // the plain yellow water
        int plain;       // the water level and the water top
        bool plainShown; // from the fourth drop on the plain water is hidden
    };
    const Drop drops[] = {{1, 51, 204, true},
                          {2, 102, 153, true},
                          {3, 153, 102, true},
                          {4, 204, 51, false},
                          {5, 255, 0, false}};
    for (const Drop& d : drops) {
        const size_t mark = audio.mark();
        tapOn(dropper);
        EXPECT_EQ(scene->dropCounter(), d.n);
        EXPECT_EQ(plays("color Drop.mp3", mark), 1u) << "drop " << d.n;
        ASSERT_EQ(harness->sprites("Phase_6_Yellow-drop.png").size(), 1u) << "drop " << d.n;
        EXPECT_EQ(harness->sprites("Phase_6_Yellow-drop.png").front()->position(), (Vec2{540, 470}));
        // Taps 1 to 4 leave the dropper in place and ready; the fifth clears the flag.
        EXPECT_EQ(scene->readyForTap(), d.n < 5) << "drop " << d.n;
        harness->advance(1.65f);
        EXPECT_EQ(scene->plainYellowWater()->opacity(), d.yellow) << "drop " << d.n;
        EXPECT_EQ(scene->waterLevel()->opacityOfPicture(), d.plain) << "drop " << d.n;
        EXPECT_EQ(scene->waterTop()->opacity(), d.plain) << "drop " << d.n;
        EXPECT_EQ(scene->waterLevel()->visible(), d.plainShown) << "drop " << d.n;
        EXPECT_EQ(scene->waterTop()->visible(), d.plainShown) << "drop " << d.n;
        EXPECT_TRUE(harness->sprites("Phase_6_Yellow-drop.png").empty()) << "the drop has gone";
        if (d.n < 5) {
            EXPECT_EQ(scene->stepIndex(), Exp::kDropper);
            EXPECT_EQ(dropper->position(), (Vec2{620, 510}));
        }
    }
    // The fifth tap sent it home: 1 s, then 0.5 s to the tool point, then ShowNextTool.
    EXPECT_EQ(scene->stepIndex(), Exp::kLight);
    EXPECT_EQ(dropper->position(), kOff);
    tapOn(dropper);
    harness->tap({620, 510});
    EXPECT_EQ(scene->dropCounter(), 5);
}

TEST_F(Experiment6, TheMarblesComeWithTheJarFadeAtRandomSpeedsAndGlowUnderTheLight) {
    playTo(Exp::kJar);
    EXPECT_TRUE(allBowlMarbles(0)) << "invisible from the start";
    dropLiveTool();
    harness->advance(0.25f);
    const size_t mark = audio.mark();
    tapOn(tool(Exp::kJar));

    // Each marble lands after 5 s and a random 0.1 to 1.0 s, with its click; 35 clicks in all.
    std::set<int> clickFrames;
    for (int frame = 1; frame <= 6 * 60 + 10; ++frame) {
        const size_t before = audio.mark();
        harness->step();
        if (audio.effectPlayedSince("marbles put in bowl.mp3", before)) clickFrames.insert(frame);
        if (frame == 5 * 60) {
            EXPECT_TRUE(allBowlMarbles(0)) << "5 s after the tap";
        }
    }
    EXPECT_EQ(plays("marbles put in bowl.mp3", mark), 35u);
    ASSERT_FALSE(clickFrames.empty());
    EXPECT_GE(*clickFrames.begin(), 5 * 60 + 6);
    EXPECT_LE(*clickFrames.rbegin(), 6 * 60 + 1);
    EXPECT_GT(clickFrames.size(), 5u) << "spread out, not all at once";
    EXPECT_TRUE(allBowlMarbles(255));

    ASSERT_GE(secondsUntilStep(Exp::kJug), 0);
    harness->advance(1.05f);
    playTo(Exp::kClock);
    dropLiveTool();
    // Each fades over its own 0.5 to 7.5 s: none has gone after 0.45 s, all have after 7.55 s, and in between
    // they are at different stages.
    harness->advance(0.45f);
    EXPECT_FALSE(anyBowlMarble([](uint8_t o) { return o == 0; }));
    harness->advance(2.5f);
    std::set<int> stages;
    for (int k = 0; k < Exp::kMarbles; ++k)
        stages.insert(scene->bowlMarble(k)->opacity());
    EXPECT_GT(stages.size(), 5u);
    harness->advance(4.6f);
    EXPECT_TRUE(allBowlMarbles(0));
    harness->advance(0.4f);

    playTo(Exp::kLight);
    EXPECT_TRUE(allBowlMarbles(0));
    dropLiveTool();
    harness->advance(0.35f);
    EXPECT_TRUE(allBowlMarbles(0));
    EXPECT_EQ(scene->glowingWater()->opacity(), 0);
    harness->advance(0.3f);
    EXPECT_TRUE(allBowlMarbles(70));
    EXPECT_EQ(scene->glowingWater()->opacity(), 255);
}

TEST_F(Experiment6, TheRoomDarkensBehindTheClockForFourSecondsAndStaysDarkUnderTheLight) {
    // The darkness layers on the stage, by z order.
    const auto darkness = [&] {
        std::vector<int> zs;
        for (const auto& n : scene->playArea()->children())
            if (auto* l = dynamic_cast<eng::LayerColor*>(n.get())) {
                EXPECT_EQ(l->opacity(), 150);
                EXPECT_EQ(l->color(), (eng::Color3{0, 0, 0}));
                zs.push_back(l->zOrder());
            }
        return zs;
    };
    playTo(Exp::kClock);
    EXPECT_TRUE(darkness().empty());
    dropLiveTool();
    EXPECT_EQ(darkness(), std::vector<int>{tool(Exp::kClock)->zOrder() - 1});
    harness->advance(3.95f);
    EXPECT_EQ(darkness().size(), 1u);
    harness->advance(0.1f);
    EXPECT_TRUE(darkness().empty());

    ASSERT_GE(secondsUntilStep(Exp::kSpoon), 0);
    harness->advance(1.05f);
    playTo(Exp::kLight);
    dropLiveTool();
    const int bowlZ = tool(Exp::kBowl)->zOrder();
    EXPECT_EQ(tool(Exp::kLight)->zOrder(), bowlZ - 1);
    EXPECT_EQ(darkness(), std::vector<int>{bowlZ - 2});
    harness->advance(4.9f);
    EXPECT_EQ(darkness(), std::vector<int>{bowlZ - 2});
}

TEST_F(Experiment6, EveryStepTakesItsTimeAndTheLightEndsInThePopup) {
    // How long after its last drop or tap each step hands over to the next.
    struct Step {
        int step;
        float seconds;
    };
    const Step steps[] = {{Exp::kBowl, 0},      {Exp::kJar, 6.5f},   {Exp::kJug, 4.5f},
                          {Exp::kClock, 6.85f}, {Exp::kSpoon, 4.5f}, {Exp::kDropper, 1.5f}};
    for (const Step& s : steps) {
        ASSERT_EQ(scene->stepIndex(), s.step);
        act();
        EXPECT_NEAR(secondsUntilStep(s.step + 1), s.seconds, 1.5f / 60) << "step " << s.step;
        harness->advance(1.05f);
    }

    dropLiveTool();
    const float toPopup = secondsUntil([&] { return find<ConclusionPopup>() != nullptr; }, 8);
    EXPECT_NEAR(toPopup, 5, 1.5f / 60);
    ConclusionPopup* popup = find<ConclusionPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), scene->playArea());
    EXPECT_EQ(popup->zOrder(), 5000);
}

TEST_F(Experiment6, TheBackKeyLeavesAtOnceAndNothingOfTheStepFollows) {
    struct Case {
        int step;             // the step during which Back is pressed
        float after;          // seconds after the step's tool acted
        std::string notHeard; // what the step would have led to during the fade
    };
    const Case cases[] = {{Exp::kJar, 4.95f, "marbles put in bowl.mp3"},
                          {Exp::kJar, 6.3f, "now add water to the jelly marbles.mp3"},
                          {Exp::kClock, 6.5f, "take a spoon and try and take the jelly marbles out.mp3"},
                          {Exp::kLight, 4.8f, "particle.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notHeard);
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
        harness->advance(2.1f);
        playTo(c.step);
        act();
        harness->advance(c.after);
        const size_t mark = audio.mark();
        harness->back();
        ASSERT_TRUE(harness->director().isFading());
        for (int frames = 0; harness->director().isFading() && frames < 600; ++frames) {
            EXPECT_EQ(eng::findType<ConclusionPopup>(scene), nullptr);
            harness->step();
        }
        EXPECT_EQ(sceneClass(), "Levelscreen");
        EXPECT_FALSE(audio.playedSince(c.notHeard, mark));
    }
}

} // namespace

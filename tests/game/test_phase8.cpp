// Experiment 8 played with the finger, with pictures as large as the built assets: the target squares, any
// tool picture on the screen being taken (the waiting one first too), the 0.2 s return of a released tool,
// the towel's drop with the clock and the purification to the conclusion and the stored progress, and the
// Back key at every stage.
#include "engine/query.h"
#include "experiments/Phase8_PurifyWater.h"
#include "lab/PlayArea.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Exp = Phase8_PurifyWater;
using Kind = eng::RecordingAudio::Kind;

const Vec2 kLive{79, 406};
const Vec2 kWaiting{82, 677};
const Vec2 kAway{50000, 50000};

class Experiment8 : public labtest::Lab {
  protected:
    Experiment8() { start(); }
    void start() {
        phase = 8;
        isOpenConlusion = true;
        store->setInt("phase", 8);
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
    }
    // The panel has come in (0.5 s wait and a 2 s glide).
    void panelIn() { harness->advance(2.6f); }
    Vec2 target(int tool) const { return Exp::targetPoint(tool + 1); }
    // Takes the live tool and drops it on its target; the panel glides on for 1 s.
    void placeLive(int tool) {
        harness->down(kLive);
        ASSERT_TRUE(scene->dragging()) << "tool " << tool;
        ASSERT_EQ(scene->stage(), tool);
        harness->move(target(tool));
        ASSERT_FALSE(scene->dragging()) << "tool " << tool;
        harness->up(target(tool));
        harness->advance(1.05f);
    }
    // Plays the tools before `tool` in panel order.
    void playTo(int tool) {
        panelIn();
        for (int k = 0; k < tool; ++k)
            placeLive(k);
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }
    unsigned idOf(const std::string& file) const {
        for (auto& e : audio.eventsOf(Kind::PlayEffect))
            if (e.file == file) return e.id;
        return 0;
    }

    Exp* scene = nullptr;
};

TEST_F(Experiment8, EachTargetIsASquareWhoseOriginIsTheTargetPointMetByThe30PointSquareAtTheFinger) {
    struct Case {
        int tool;
        float size; // of the target square, in design points
    };
    const Case cases[] = {{Exp::kEmptyGlass, 30}, {Exp::kBox, 30}, {Exp::kDirtyGlass, 60}, {Exp::kTowel, 60}};
    panelIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const Vec2 t = target(c.tool);
        harness->down(kLive);
        ASSERT_TRUE(scene->dragging());
        EXPECT_EQ(scene->pointer().sprite()->position(), t) << "the pointer shows the target";
        // The finger's square spans (x, y) to (x + 30, y + 30); one point past each side misses.
        const Vec2 misses[] = {
            {t.x - 31, t.y}, {t.x + c.size + 1, t.y}, {t.x, t.y - 31}, {t.x, t.y + c.size + 1}};
        for (Vec2 m : misses) {
            harness->move(m);
            EXPECT_TRUE(scene->dragging()) << m.x << ", " << m.y;
            // The object follows the finger, give or take the take's shake.
            EXPECT_NEAR(scene->stageObject(c.tool)->position().x, m.x, 5.01f);
            EXPECT_NEAR(scene->stageObject(c.tool)->position().y, m.y, 5.01f);
        }
        // Squares that touch at a corner meet. This comes a few frames after the take, while the take's shake
        // still runs: the object must still end on its target.
        harness->move({t.x + c.size, t.y + c.size});
        EXPECT_FALSE(scene->dragging());
        harness->up({0, 0});
        harness->advance(1.2f); // the jelly's hop is over
        EXPECT_EQ(scene->stageObject(c.tool)->position(), t);
        EXPECT_TRUE(scene->stageObject(c.tool)->visible());
        EXPECT_EQ(scene->toolPicture(c.tool)->position(), kAway);
    }
}

TEST_F(Experiment8, TheToolTouchedSetsTheStepSoTheWaitingToolCanGoFirstAndAUsedOneNeverComesBack) {
    panelIn();
    eng::Sprite* box = scene->toolPicture(Exp::kBox);
    ASSERT_EQ(box->position(), kWaiting);
    ASSERT_EQ(box->opacity(), 150);
    // Nothing breathes in this scene and it has no per-frame work: the panel stands still once it is in.
    EXPECT_FALSE(scene->hasUpdate_);
    for (int k = 0; k < Exp::kToolCount; ++k)
        EXPECT_EQ(scene->toolPicture(k)->numberOfRunningActions(), 0) << k;

    // The dimmed box above the live glass is taken (the stage's touch shield over it is off in this scene).
    size_t mark = audio.mark();
    harness->down(kWaiting);
    ASSERT_TRUE(scene->dragging());
    EXPECT_EQ(scene->stage(), Exp::kBox);
    EXPECT_EQ(plays("other button.mp3", mark), 1u);
    EXPECT_FALSE(box->visible());
    EXPECT_TRUE(scene->stageObject(Exp::kBox)->visible());
    EXPECT_FALSE(scene->settingsOverlay()->gearMenu()->visible());
    harness->move(target(Exp::kBox));
    harness->up(target(Exp::kBox));
    EXPECT_EQ(scene->stage(), Exp::kDirtyGlass);
    harness->advance(1.05f);
    // The panel moved for the step the drop left: the dirty glass lit in the live place, over the glass.
    EXPECT_EQ(scene->toolPicture(Exp::kDirtyGlass)->position(), kLive);
    EXPECT_EQ(scene->toolPicture(Exp::kDirtyGlass)->opacity(), 255);
    EXPECT_EQ(scene->toolPicture(Exp::kTowel)->position(), kWaiting);

    // Both glasses stand at the live place; the panel order takes the empty one.
    harness->down(kLive);
    EXPECT_EQ(scene->stage(), Exp::kEmptyGlass);
    harness->move(target(Exp::kEmptyGlass));
    harness->up({0, 0});
    EXPECT_EQ(scene->stage(), Exp::kBox);
    harness->advance(1.05f);
    // The step names the box again, but its picture stays away and the box stays on the desk.
    EXPECT_EQ(box->position(), kAway);
    EXPECT_EQ(scene->stageObject(Exp::kBox)->position(), target(Exp::kBox));
    EXPECT_EQ(scene->toolPicture(Exp::kDirtyGlass)->position(), kWaiting);
    mark = audio.mark();
    harness->tap(kLive);
    EXPECT_FALSE(scene->dragging());
    EXPECT_EQ(plays("other button.mp3", mark), 0u);

    // The dirty glass, tested before the towel at the waiting place, goes on.
    harness->down(kWaiting);
    EXPECT_EQ(scene->stage(), Exp::kDirtyGlass);
    harness->move(target(Exp::kDirtyGlass));
    harness->up({0, 0});
    harness->advance(1.05f);
    EXPECT_EQ(scene->stage(), Exp::kTowel);
    EXPECT_EQ(scene->toolPicture(Exp::kTowel)->position(), kLive);
    EXPECT_EQ(scene->toolPicture(Exp::kTowel)->opacity(), 255);
}

TEST_F(Experiment8, TheNewestPanelGlideDecidesWhereAToolStops) {
    // The glass is taken by its lower edge while it still comes in, and placed so early that the box's move
    // to the live place ends before its first glide (to the waiting place) would.
    eng::Sprite* glass = scene->toolPicture(Exp::kEmptyGlass);
    const float in = secondsUntil([&] { return glass->boundingBox().minY() < 765; }, 2);
    ASSERT_GT(in, 0);
    ASSERT_LT(in, 1.45f);
    const eng::Rect box = glass->boundingBox();
    harness->down({box.midX(), box.minY() + 2});
    ASSERT_TRUE(scene->dragging());
    harness->move(target(Exp::kEmptyGlass));
    harness->up({0, 0});
    harness->advance(2);
    EXPECT_EQ(scene->toolPicture(Exp::kBox)->position(), kLive);
    EXPECT_EQ(scene->toolPicture(Exp::kDirtyGlass)->position(), kWaiting);
}

TEST_F(Experiment8, AReleasedToolGoesBackInAFifthOfASecondAndCanBeTakenAgainAtOnce) {
    panelIn();
    eng::Sprite* picture = scene->toolPicture(Exp::kEmptyGlass);
    eng::Sprite* glass = scene->stageObject(Exp::kEmptyGlass);
    harness->down(kLive);
    harness->advance(0.5f); // the take's shake is over
    harness->move({300, 600});
    ASSERT_EQ(glass->position(), (Vec2{300, 600}));
    harness->up({300, 600});
    EXPECT_FALSE(scene->dragging());
    EXPECT_TRUE(scene->settingsOverlay()->gearMenu()->visible());
    EXPECT_EQ(scene->pointer().sprite()->position(), kAway);

    const float back = secondsUntil([&] { return picture->visible(); }, 1);
    EXPECT_NEAR(back, 0.2f, 1.5f / 60);
    EXPECT_EQ(glass->position(), kLive);
    EXPECT_FALSE(glass->visible());
    EXPECT_EQ(picture->position(), kLive);

    // Lifting without moving is a release too.
    harness->tap(kLive);
    EXPECT_FALSE(scene->dragging());
    harness->advance(0.25f);
    harness->down(kLive);
    EXPECT_TRUE(scene->dragging());
    EXPECT_EQ(scene->stage(), Exp::kEmptyGlass);
}

TEST_F(Experiment8, TheTowelLiesBetweenEachGlassBackAndFrontAndItsNarrationIsCutThreeSecondsLater) {
    playTo(Exp::kTowel);
    size_t mark = audio.mark();
    placeLive(Exp::kTowel); // the drop was 1.05 s ago
    for (int glass : {Exp::kEmptyGlass, Exp::kDirtyGlass}) {
        EXPECT_EQ(scene->stageObject(glass)->zOrder(), 105) << glass;
        EXPECT_EQ(scene->innerBack(glass)->opacity(), 0) << glass;
    }
    EXPECT_EQ(scene->stageObject(Exp::kTowel)->zOrder(), 100);
    EXPECT_TRUE(scene->lowerBack()->visible());
    EXPECT_TRUE(scene->upperBack()->visible());
    EXPECT_EQ(scene->stepBurst()->position(), target(Exp::kTowel));
    EXPECT_EQ(plays("Phase8_paper napkin put on glass.mp3", mark), 1u);
    EXPECT_EQ(plays("particle.mp3", mark), 1u);
    EXPECT_TRUE(audio.isEffectPlaying("leave it for sometime.mp3"));
    EXPECT_TRUE(audio.isEffectPlaying("Phase8_Time clock.mp3"));
    EXPECT_EQ(scene->clockLayer()->position(), (Vec2{0, 0}));

    const unsigned first = idOf("leave it for sometime.mp3");
    const float cut = secondsUntil(
        [&] {
            return audio.isEffectPlaying("you will observe that the clean water passes from the towel "
                                         "to the glass.mp3");
        },
        3);
    EXPECT_NEAR(cut + 1.05f, 3, 1.5f / 60);
    bool stopped = false;
    for (auto& e : audio.eventsOf(Kind::StopEffect, mark))
        stopped |= e.id == first;
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(audio.isEffectPlaying("leave it for sometime.mp3"));
    EXPECT_EQ(scene->stageObject(Exp::kTowel)->fileName(), "Phase8_Used_PaperTowel_6.png");
}

TEST_F(Experiment8, TheWaterCleansForTenSecondsTheClockStopsAt14AndThePopupOpensAt17) {
    playTo(Exp::kTowel);
    float startY[10], lowY[10];
    for (int k = 0; k < 10; ++k) {
        startY[k] = scene->upperDirt(k)->position().y;
        lowY[k] = scene->lowerDirt(k)->position().y;
    }
    harness->down(kLive);
    harness->move(target(Exp::kTowel));
    float t = 0;
    auto until = [&](const std::function<bool()>& pred) {
        float s = secondsUntil(pred, 20);
        t += s;
        return s < 0 ? -1 : t;
    };
    // Touches stay on for 2 s: the finger's end still brings the settings back.
    harness->up({0, 0});
    t += 1.0f / 60;
    EXPECT_TRUE(scene->settingsOverlay()->gearMenu()->visible());
    EXPECT_NEAR(until([&] { return !scene->touchEnabled(); }), 2, 1.5f / 60);
    EXPECT_TRUE(scene->waterDrops()->isActive());

    EXPECT_NEAR(until([&] { return scene->cleanWater()->percentage() >= 85; }), 12, 1.5f / 60);
    EXPECT_FLOAT_EQ(scene->dirtyWater()->percentage(), 25);
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(scene->upperDirt(k)->position().y, startY[k] - 190) << k;
        EXPECT_FLOAT_EQ(scene->lowerDirt(k)->position().y, lowY[k]) << k;
    }

    EXPECT_NEAR(until([&] { return !audio.isEffectPlaying("Phase8_Time clock.mp3"); }), 14, 1.5f / 60);
    // The hour and second hands turn 100 degrees a second, the minute hand one degree a second.
    const float hours = scene->hourAndSecondHands()->rotation();
    const float minutes = scene->minuteHand()->rotation();
    EXPECT_NEAR(hours, 1400, 2);
    EXPECT_NEAR(minutes, 14, 1);
    EXPECT_FALSE(popupOpen());
    harness->advance(1);
    t += 1;
    EXPECT_FLOAT_EQ(scene->hourAndSecondHands()->rotation(), hours);
    EXPECT_FLOAT_EQ(scene->minuteHand()->rotation(), minutes);
    EXPECT_EQ(scene->clockLayer()->position(), (Vec2{0, 768}));
    EXPECT_FLOAT_EQ(scene->cleanWater()->percentage(), 85);

    EXPECT_NEAR(until([&] { return popupOpen(); }), 17, 1.5f / 60);
    EXPECT_EQ(eng::findType<ConclusionPopup>(scene)->zOrder(), 5000);
    EXPECT_EQ(scene->settingsOverlay()->gearMenu()->position(), (Vec2{100000, 100000}));
    // The conclusion of experiment 8 lasts 9 s, then the map through a 1 s fade, with 9 experiments open.
    harness->advance(8.9f);
    EXPECT_TRUE(popupOpen());
    harness->advance(1.2f);
    EXPECT_EQ(sceneClass(), "Levelscreen");
    EXPECT_EQ(store->getInt("phase"), 9);
    EXPECT_EQ(phase, 9);
}

TEST_F(Experiment8, TheBackKeyLeavesForTheMapAtEveryStageAndStartsNothingOnTheWay) {
    // What the finger does with the next tool just before the key.
    enum Hand { kNothing, kCarrying, kJustDropped };
    struct Stage {
        const char* name;
        int toolsPlaced;
        float thenWait; // seconds after the last drop (placeLive has already waited 1.05 s)
        Hand hand;
    };
    const Stage stages[] = {
        {"panel coming in", 0, 0, kNothing},
        {"carrying the glass", 0, 0, kCarrying},
        {"the glass's narration due", 0, 0, kJustDropped},
        {"waiting for the dirty glass", 2, 0, kNothing},
        {"carrying the towel", 3, 0, kCarrying},
        {"towel's second narration due", 3, 2.5f, kJustDropped},
        {"water moving", 4, 6, kNothing},
        {"just before the popup", 4, 15.9f, kNothing},
        {"conclusion popup", 4, 17, kNothing},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        if (s.toolsPlaced > 0 || s.hand != kNothing) playTo(s.toolsPlaced);
        if (s.hand != kNothing) harness->down(kLive);
        if (s.hand == kJustDropped) harness->move(target(s.toolsPlaced));
        harness->advance(s.thenWait);
        const bool popupBefore = popupOpen();
        size_t mark = audio.mark();
        harness->back();
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(Kind::StopAllEffects, mark).size(), 1u);
        while (harness->director().isFading()) {
            EXPECT_EQ(popupOpen(), popupBefore);
            harness->step();
        }
        // Nothing of the experiment sounds on the way out (no narration, no burst, no conclusion): only the
        // key's click and the map's own greeting.
        for (const std::string& f : effectsSince(mark))
            EXPECT_TRUE(f == "other button.mp3" || f == " Introduction Sound ") << f;
        harness->advance(1);
        EXPECT_EQ(sceneClass(), "Levelscreen");
        EXPECT_FALSE(audio.isEffectPlaying("Phase8_Time clock.mp3"));
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion8.mp3", mark));
        EXPECT_EQ(store->getInt("phase"), 8);
    }
}

} // namespace

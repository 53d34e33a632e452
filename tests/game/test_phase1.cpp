// Experiment 1 played with the finger: its steps in tray order, the beaker's own way home, the drip of the
// turned beaker, the 14 s ending, and the Back key at every stage.
#include "engine/query.h"
#include "experiments/Phase1_water_in_beacker_air_pressure.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Exp = Phase1_water_in_beacker_air_pressure;
using Kind = eng::RecordingAudio::Kind;

// Drags begin at this fixed point, so a tool must have reached the current slot before the finger
// goes down here.
const Vec2 kTray{78, 414};

class Experiment1 : public labtest::Lab {
  protected:
    Experiment1() { start(); }
    void start() {
        // Set before the scene is built, and again on every call, so a restart inside a test
        // begins from the same values.
        phase = 1;
        isOpenConlusion = true;
        show(Exp::scene());
        harness->step();
        // Replaced on each start; a pointer taken from an earlier scene must not be used
        // afterwards.
        scene = find<Exp>();
    }
    // Full opacity is the sign of the current tool; a dimmed button reads lower.
    bool live(int tool) const { return scene->tools()[size_t(tool)].button->opacity() == 255; }
    // Waits for the tool to become current, then carries it from the tray onto its target.
    void place(int tool) {
        // A negative result means the 10 s ran out. The assertion then leaves only place(), so the
        // calling test carries on.
        ASSERT_GE(secondsUntil([&] { return live(tool); }, 10), 0)
            << "tool " << tool << " never became current";
        harness->drag(kTray, scene->tools()[size_t(tool)].target->position(), 0.3f);
    }
    // upTo is exclusive: placeAll(2) drops tools 0 and 1 and leaves tool 2 as the next one.
    void placeAll(int upTo) {
        for (int t = 0; t < upTo; ++t)
            place(t);
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }

    Exp* scene = nullptr;
};

TEST_F(Experiment1, TheSixToolsComeAndAreUsedInTrayOrder) {
    size_t mark = audio.mark();
    harness->advance(0.25f);
    // The whole list is compared, so an additional sound in this time would fail too.
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"take a beaker.mp3"}) << "0.2 s after creation";

    place(Exp::kBeaker);
    EXPECT_TRUE(scene->fullBeaker()->visible());
    EXPECT_EQ(plays("fill it with water.mp3", mark), 1u);
    EXPECT_EQ(plays("particle.mp3", mark), 1u);

    place(Exp::kJug);
    harness->advance(2.6f);
    EXPECT_FLOAT_EQ(scene->waterFill()->percentage(), 100);
    EXPECT_EQ(plays("water pour in biker.mp3", mark), 1u);

    place(Exp::kWrapper);
    EXPECT_EQ(plays("TAKE A PIECE OF CELLOPHANE PAPER AND PLACE IT ON A BEAKER.mp3", mark), 1u);
    EXPECT_EQ(plays("plastic wrap.mp3", mark), 1u);
    harness->advance(3.05f);
    EXPECT_EQ(plays("tie a rubber band on it.mp3", mark), 1u) << "3 s after the cellophane";

    place(Exp::kRubberBand);
    harness->advance(0.35f);
    EXPECT_EQ(plays("make holes on the selifan paper with the help of the stick.mp3", mark), 1u);

    place(Exp::kStick);
    // One hole appears per second: after the first second hole(0) shows and hole(1) is still
    // hidden. The guard on k keeps the last pass from asking for a seventh hole.
    for (int k = 0; k < 6; ++k) {
        harness->advance(1);
        EXPECT_TRUE(scene->hole(k)->visible()) << "hole " << k + 1;
        if (k < 5) {
            EXPECT_FALSE(scene->hole(k + 1)->visible()) << "hole " << k + 2;
        }
    }
    EXPECT_EQ(plays("hole in plastic tap.mp3", mark), 6u);

    place(Exp::kPinkPaper);
    EXPECT_EQ(plays("take a piece of paper and place it on a beaker.mp3", mark), 1u);
    // The tray is empty now: the used buttons are out of the window or dimmed below the current slot.
    harness->advance(6.5f);
    EXPECT_EQ(scene->liveTool(), -1);
}

TEST_F(Experiment1, AWrongDropSendsTheBeakerToItsOwnPlace) {
    ASSERT_GE(secondsUntil([&] { return live(Exp::kBeaker); }, 2), 0);
    // The finger lifts away from the target. place() cannot be used here because it carries the
    // tool onto it.
    harness->drag(kTray, {400, 650}, 0.2f);
    harness->advance(0.55f);
    EXPECT_EQ(scene->tools()[Exp::kBeaker].dragImage->position(), lab::at(109, 348));
    EXPECT_TRUE(live(Exp::kBeaker));
}

TEST_F(Experiment1, TheTurnedBeakerDripsOnlyWhileTiltedAndTheConclusionOpensAfter14Seconds) {
    placeAll(Exp::kPinkPaper + 1);
    // placeAll returns when the drag is over: the drop happened on entering the target, a few frames earlier.
    const float dropAgo = 0.1f;
    struct Sample {
        float at;
        bool dripping;
    };
    // The samples sit on both sides of each change: the drip starts between 5.4 and 5.6 s, stops
    // between 6.9 and 7.1 s, and does the same again from 8.2 to 9.9 s.
    const Sample samples[] = {{5.4f, false}, {5.6f, true}, {6.9f, true},  {7.1f, false}, {8.2f, false},
                              {8.4f, true},  {9.7f, true}, {9.9f, false}, {12, false}};
    float t = dropAgo;
    for (const Sample& s : samples) {
        // Sample times count from the drop, so only the difference is advanced: first 5.4 - 0.1 =
        // 5.3 s, then 0.2 s.
        harness->advance(s.at - t);
        t = s.at;
        EXPECT_EQ(audio.isEffectPlaying("water drop.mp3"), s.dripping) << s.at << " s after the drop";
    }
    size_t loops = 0;
    // Adds one for each looping start, so two separate drips give 2.
    for (auto& e : audio.eventsOf(Kind::PlayEffect))
        if (e.file == "water drop.mp3") loops += e.loop;
    EXPECT_EQ(loops, 2u);

    // t is 12 after the samples, so this advances 1.85 s to 13.85 s; the next 0.3 s crosses the 14
    // s mark.
    harness->advance(13.85f - t);
    EXPECT_FALSE(popupOpen());
    EXPECT_TRUE(scene->settingsOverlay()->visible());
    harness->advance(0.3f);
    ASSERT_TRUE(popupOpen());
    auto* popup = eng::findType<ConclusionPopup>(scene);
    EXPECT_TRUE(popup->conclusionMode());
    EXPECT_EQ(popup->zOrder(), 5000);
    EXPECT_EQ(scene->settingsOverlay()->gearMenu()->position(), (Vec2{100000, 100000}));
}

TEST_F(Experiment1, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Stage {
        const char* name;
        int toolsPlaced;
        float thenWait; // seconds after the last drop
    };
    // Some waits end just ahead of an event so that it would fall within the fade: 13.8 s plus the
    // 0.1 s since the drop is 13.9 s, and the popup is due at 14 s.
    const Stage stages[] = {
        {"tray sliding in", 0, 0},
        {"beaker", 0, 1.1f},
        {"jug", 1, 1.1f},
        {"cellophane", 2, 4.1f},
        {"rubber band", 3, 4.1f},
        {"stick", 4, 1.1f},
        {"pink paper", 5, 8.6f},
        {"pouring", 2, 0.5f},
        {"before the drip", 6, 5.2f},
        {"dripping", 6, 6},
        {"just before the popup", 6, 13.8f},
        {"conclusion popup", 6, 16},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        placeAll(s.toolsPlaced);
        harness->advance(s.thenWait);
        // True only for the last stage, where the popup is already open and must stay so during
        // the fade.
        const bool popupBefore = popupOpen();
        size_t mark = audio.mark();
        harness->back();
        EXPECT_TRUE(harness->director().isFading());
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(Kind::StopAllEffects, mark).size(), 1u);
        // While the scene fades out it starts nothing new: no popup, no drip.
        int fadeFrames = 0;
        // The limit of 600 frames turns a fade that never ends into a failed frame count instead
        // of a hang.
        while (harness->director().isFading() && fadeFrames < 600) {
            EXPECT_EQ(popupOpen(), popupBefore);
            harness->step();
            ++fadeFrames;
        }
        EXPECT_NEAR(fadeFrames, 30, 1) << "a 0.5 s fade";
        EXPECT_EQ(sceneClass(), "Levelscreen");
        // One more second on the map catches sounds that a leftover timer would start after the
        // fade.
        harness->advance(1);
        EXPECT_FALSE(audio.isEffectPlaying("water drop.mp3"));
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion1.mp3", mark));
    }
}

} // namespace

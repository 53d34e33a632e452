// Experiment 9 played with the finger: the narration that does not wait for the tray, pick-ups without the
// opacity test, the slide times of the three drops, the days with their labels, voices and water levels, the
// 22.6 s to the popup, the released tools (only the towel rustles), and the Back key at every stage.
#include "engine/query.h"
#include "experiments/Phase9_suckup_water_with_wick.h"
#include "lab/HintAnimation.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using lab::atKeepX;
using Exp = Phase9_suckup_water_with_wick;

// A point off the tray that meets no tool's target: a tool let go here glides home, and a finger
// put down here takes nothing.
const Vec2 kBeside{300, 650};

// The scene already stands, just started, when a test body begins. A test that needs several cases
// calls start() again, which gives a tray with nothing placed. Tools are numbered in tray order,
// so a tool's number is also the count of tools placed before it.
class Experiment9 : public labtest::TrayLab<Exp, 9> {
  protected:
    MenuTouchDown* button(int t) const { return tool(t).button.get(); }
    Vec2 target(int t) const { return tool(t).target->position(); }
    eng::Sprite* pointer() const { return scene->hint()->pointer(); }
    // Waits for the tool to become current and takes it; the finger stays down on the tray.
    void take(int t) {
        // The wait matters because the finger comes down on a fixed tray point, and the tool's
        // button is there only once its slide has ended. A failed assertion below leaves this
        // helper, not the calling test.
        waitLive(t);
        harness->down(kTray);
        ASSERT_EQ(scene->draggedTool(), t);
    }
    // The bound is exclusive: placeAll(kPaperTowel) places both bottles and leaves the towel to be
    // taken, while placeAll(kPaperTowel + 1) places the towel too.
    void placeAll(int upTo) { placeUpTo(upTo); }
    // A snapshot of the tray. Two equal snapshots mean that no button has moved vertically in
    // between, so a slide shows up without knowing its speed or distance.
    std::vector<float> buttonYs() const {
        std::vector<float> ys;
        for (auto& t : scene->tools())
            ys.push_back(t.button->position().y);
        return ys;
    }
};

// Starting the scene has already logged the narration, so it is found before any time is advanced.
// The later mark then leaves it out, and the empty list proves that the tool's arrival adds no
// sound.
TEST_F(Experiment9, TheFirstNarrationDoesNotWaitForTheTrayAndTheCurrentToolSaysNothing) {
    EXPECT_EQ(effectsSince(0), std::vector<std::string>{"take a plastic bottle.mp3"});
    EXPECT_FALSE(live(Exp::kEmptyBottle)) << "the tray is still sliding in";
    const size_t before = audio.mark();
    const float arrived = secondsUntil([&] { return live(Exp::kEmptyBottle); }, 3);
    EXPECT_NEAR(arrived, 1, 0.05f);
    // Tray slots lie 280 points apart: the current tool rests at 414, the waiting one at 694, and
    // one slide on is 134.
    EXPECT_EQ(scene->tools()[Exp::kEmptyBottle].button->position().y, 414);
    EXPECT_EQ(scene->tools()[Exp::kRedBottle].button->position().y, 694);
    harness->advance(1);
    EXPECT_TRUE(effectsSince(before).empty());
}

TEST_F(Experiment9, EachDropMovesTheTrayOnAtItsOwnTime) {
    struct Case {
        int tool;
        float slideAfter; // < 0: no slide
        const char* narration;
    };
    const Case cases[] = {
        {Exp::kEmptyBottle, 1, "take another plastic bottle with red color.mp3"},
        {Exp::kRedBottle, 1.5f, "now  take a wick and place it in both the bottles.mp3"},
        {Exp::kPaperTowel, -1, "leave it for some hours.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // A fresh scene for each case, as the tray times are measured from a drop made with the
        // earlier tools already in place.
        start();
        placeAll(c.tool);
        take(c.tool);
        const size_t before = audio.mark();
        // Reaching the target is what drops the tool; lifting the finger is not needed. The sounds
        // are therefore counted before the finger goes up.
        harness->move(target(c.tool));
        EXPECT_EQ(plays(c.narration, before), 1u);
        EXPECT_EQ(plays("particle.mp3", before), 1u);
        EXPECT_EQ(plays("paper napkin put on bottle.mp3", before), 0u) << "only a towel that comes back";
        EXPECT_EQ(scene->tools()[size_t(c.tool)].button->position(), (Vec2{10000, 10000}));
        harness->up(target(c.tool));
        // Taken after the placed button has been parked at 10000, so that jump is not mistaken for
        // a slide.
        const auto atDrop = buttonYs();
        if (c.slideAfter < 0) {
            harness->advance(10);
            EXPECT_EQ(buttonYs(), atDrop) << "the towel slides nothing";
            continue;
        }
        // The slide's start is caught between two samples. For the empty bottle nothing has moved
        // at 0.95 s, and the buttons have moved by 1.05 s.
        harness->advance(c.slideAfter - 0.05f);
        EXPECT_EQ(buttonYs(), atDrop) << "still before the slide";
        harness->advance(0.1f);
        EXPECT_NE(buttonYs(), atDrop) << "sliding";
        harness->advance(1);
        EXPECT_TRUE(live(c.tool + 1));
    }
}

// Every tool, in tray order: where its drag image appears and with which anchor, and where its target is.
TEST_F(Experiment9, EachToolIsTakenAtItsPickUpPointAndPointsToItsTarget) {
    const Taking takings[] = {
        {Exp::kEmptyBottle, {81, 389}, {0.5f, 0}, {440, 197}},
        {Exp::kRedBottle, {92, 350}, {0.5f, 0}, {631, 209}},
        {Exp::kPaperTowel, {118, 429}, {0.5f, 0.9f}, {539, 564}},
    };
    // All three tools go through one scene, so each has to be placed before the wait for the next
    // can succeed.
    for (const Taking& w : takings) {
        waitLive(w.tool);
        expectTaken(tool(w.tool), *scene->hint(), w);
        place(w.tool);
    }
}

TEST_F(Experiment9, APickUpMakesNoOpacityTest) {
    // The empty bottle's button answers a touch while it still slides in, dimmed, through the open band.
    ASSERT_GE(secondsUntil(
                  [&] {
                      const float y = scene->tools()[Exp::kEmptyBottle].button->position().y;
                      // The band also contains the resting height, 414, so the check that the tool
                      // is not yet live is what proves it was caught on its way in.
                      return y < 500 && y > 330;
                  },
                  2),
              0);
    ASSERT_FALSE(live(Exp::kEmptyBottle));
    size_t before = audio.mark();
    harness->down(scene->tools()[Exp::kEmptyBottle].button->position());
    EXPECT_EQ(scene->draggedTool(), Exp::kEmptyBottle);
    EXPECT_EQ(plays("Tap sound.mp3", before), 1u);
    harness->up(kBeside);
    // Long enough for the released image to get home and for the tray to finish coming in.
    harness->advance(2);

    // The red bottle, dimmed above the current tool, can be taken and placed first; the tray then slides one
    // slot and the order runs one step off: nothing is current, and the towel narration has been spoken.
    ASSERT_TRUE(live(Exp::kEmptyBottle));
    ASSERT_FALSE(live(Exp::kRedBottle));
    // The finger comes down beside the tray (the button itself lies under the top shield).
    harness->down(kBeside);
    before = audio.mark();
    scene->Full2_bottle_bottleAction();
    EXPECT_EQ(scene->draggedTool(), Exp::kRedBottle);
    EXPECT_EQ(plays("Tap sound.mp3", before), 1u);
    harness->move(target(Exp::kRedBottle));
    EXPECT_TRUE(scene->placedRedBottle()->visible());
    EXPECT_EQ(plays("now  take a wick and place it in both the bottles.mp3", before), 1u);
    harness->up(target(Exp::kRedBottle));
    harness->advance(2.6f);
    // One slide of 280 points took the unplaced empty bottle from 414 to 134, past the live slot.
    // The towel has only reached the waiting slot at 694, and the red bottle that would stand at
    // 414 is gone, so no tool is live.
    EXPECT_EQ(scene->tools()[Exp::kEmptyBottle].button->position().y, 134);
    EXPECT_EQ(scene->tools()[Exp::kPaperTowel].button->position().y, 694);
    EXPECT_EQ(scene->liveTool(), -1);
}

// Day changes are timed from the towel's drop, the first at 8 s and the others 3.2 s apart. Within
// a day the label comes down, the voice starts and is cut, and the label goes back up before the
// next change.
TEST_F(Experiment9, TheDaysPassEvery3_2SecondsWithTheirLabelVoiceAndWaterLevels) {
    placeAll(Exp::kPaperTowel);
    take(Exp::kPaperTowel);
    harness->move(target(Exp::kPaperTowel));
    harness->up(target(Exp::kPaperTowel));
    EXPECT_EQ(scene->dayLabel()->string(), "After a week") << "its first text";
    EXPECT_EQ(scene->dayLabel()->position(), atKeepX(512, 1030));
    EXPECT_FLOAT_EQ(scene->emptyBottleWater()->percentage(), 0);
    EXPECT_FLOAT_EQ(scene->redBottleWater()->percentage(), 100);

    struct Day {
        float at; // seconds after the towel's drop
        const char* text;
        const char* sound;
        float emptyBottle, redBottle;
    };
    // The two levels are separate figures and need not add up to 100: day 2 has 30 and 60.
    const Day days[] = {
        {8, "After 1 day", "AFTER DAY 1.mp3", 10, 90},
        {11.2f, "After 2 days", "AFTER DAY 2.mp3", 30, 60},
        {14.4f, "After 3 days", "AFTER DAY 3.mp3", 50, 50},
        {17.6f, "After a week", "AFTER A WEEK.mp3", 100, 0},
    };
    float t = 0;
    // Turns a time since the drop into the step still to go, so calls must come in rising order.
    // After until(7.95f), until(8.05f) advances 0.1 s. Day 1's last sample, 11.05, still comes
    // before day 2's first, 11.15.
    auto until = [&](float s) {
        harness->advance(s - t);
        t = s;
    };
    // The levels of the day before, which must hold until just before the change; this shows that
    // the water jumps and does not creep.
    float prevEmpty = 0, prevRed = 100;
    for (const Day& d : days) {
        SCOPED_TRACE(d.text);
        until(d.at - 0.05f);
        EXPECT_FLOAT_EQ(scene->emptyBottleWater()->percentage(), prevEmpty);
        EXPECT_FLOAT_EQ(scene->redBottleWater()->percentage(), prevRed);
        const size_t before = audio.mark();
        until(d.at + 0.05f);
        EXPECT_EQ(scene->dayLabel()->string(), d.text);
        EXPECT_FLOAT_EQ(scene->emptyBottleWater()->percentage(), d.emptyBottle) << "at once";
        EXPECT_FLOAT_EQ(scene->redBottleWater()->percentage(), d.redBottle);
        // The voice begins about 0.7 s after the change, and 0.7 + 1.54 puts its end near 2.24 s,
        // between the samples at 2.2 and 2.3.
        until(d.at + 0.65f);
        EXPECT_EQ(plays(d.sound, before), 0u);
        until(d.at + 0.75f);
        EXPECT_EQ(plays(d.sound, before), 1u);
        EXPECT_TRUE(audio.isEffectPlaying(d.sound));
        until(d.at + 1.05f);
        EXPECT_EQ(scene->dayLabel()->position(), atKeepX(512, 730));
        until(d.at + 2.2f);
        EXPECT_TRUE(audio.isEffectPlaying(d.sound));
        until(d.at + 2.3f);
        EXPECT_FALSE(audio.isEffectPlaying(d.sound)) << "heard for 1.54 s";
        until(d.at + 3.05f);
        EXPECT_EQ(scene->dayLabel()->position(), atKeepX(512, 1030));
        prevEmpty = d.emptyBottle;
        prevRed = d.redBottle;
    }
}

TEST_F(Experiment9, TheConclusionOpens22_6SecondsAfterTheTowel) {
    placeAll(Exp::kPaperTowel);
    take(Exp::kPaperTowel);
    const size_t before = audio.mark();
    harness->move(target(Exp::kPaperTowel));
    harness->up(target(Exp::kPaperTowel));
    const char* last = "you'll see water getting transfered in another bottle.mp3";
    // The week's label comes at 17.6 s and the last narration 2 s later, at 19.6. The popup
    // follows 3 s after that, at 22.6, so each is sampled 0.05 s before and after.
    harness->advance(19.55f);
    EXPECT_EQ(plays(last, before), 0u);
    harness->advance(0.1f);
    EXPECT_EQ(plays(last, before), 1u) << "2 s after the week";
    harness->advance(22.55f - 19.65f);
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(plays("particle.mp3", before), 1u) << "only the towel's own burst so far";
    harness->advance(0.1f);
    ASSERT_TRUE(popupOpen());
    EXPECT_EQ(plays("particle.mp3", before), 2u) << "the completion burst";
    auto* popup = eng::findType<ConclusionPopup>(scene);
    EXPECT_TRUE(popup->conclusionMode());
    EXPECT_EQ(popup->zOrder(), 5000);
    EXPECT_EQ(scene->settingsOverlay()->gearMenu()->position(), (Vec2{100000, 100000}));
}

TEST_F(Experiment9, AReleasedToolGlidesHomeKeepsTheHintAndOnlyTheTowelRustles) {
    struct Case {
        int tool;
        Vec2 home;
        size_t napkins;
    };
    const Case cases[] = {
        {Exp::kEmptyBottle, atKeepX(81, 389), 0},
        {Exp::kRedBottle, atKeepX(92, 350), 0},
        {Exp::kPaperTowel, atKeepX(118, 429), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        start();
        placeAll(c.tool);
        take(c.tool);
        harness->move(kBeside);
        // Marked while the tool is still carried, so only sounds made by the release itself are
        // counted.
        const size_t before = audio.mark();
        harness->up(kBeside);
        EXPECT_EQ(plays("paper napkin put on bottle.mp3", before), c.napkins) << "at the release";
        harness->advance(0.55f);
        const auto& slot = scene->tools()[size_t(c.tool)];
        EXPECT_EQ(slot.dragImage->position(), c.home);
        EXPECT_FALSE(slot.dragImage->visible());
        EXPECT_TRUE(slot.button->visible());
        EXPECT_EQ(pointer()->position(), target(c.tool)) << "the hint stays";
        EXPECT_EQ(pointer()->opacity(), 255);
        // And the same tool can be taken again at once.
        harness->down(kTray);
        EXPECT_EQ(scene->draggedTool(), c.tool);
        harness->move(target(c.tool));
        harness->up(target(c.tool));
        EXPECT_EQ(scene->draggedTool(), -1);
    }
}

TEST_F(Experiment9, TheDayLabelReadsTheChosenLanguageAtItsOwnSize) {
    LanguageID = 1;
    // The scene built before the test body has its label in the earlier language, so the scene is
    // started again after the change.
    start();
    EXPECT_EQ(scene->dayLabel()->string(), "Après une semaine");
    EXPECT_FLOAT_EQ(scene->dayLabel()->fontSize(), 40);
    placeAll(Exp::kPaperTowel + 1);
    harness->advance(8.05f);
    EXPECT_EQ(scene->dayLabel()->string(), "Après 1 jour");
}

TEST_F(Experiment9, TheBackKeyLeavesForTheMapAtEveryStage) {
    struct Stage {
        const char* name;
        int toolsPlaced;
        float thenWait; // seconds after the last drop
    };
    // The waits sit just short of a due event or inside a day. For example, 7.9 precedes day 1 at
    // 8, 8.2 falls before its voice at about 8.7, and 22.5 precedes the popup at 22.6, so a timer
    // left running would fire during or after the exit.
    const Stage stages[] = {
        {"tray sliding in", 0, 0},
        {"empty bottle current", 0, 1.1f},
        {"red bottle current", 1, 2.1f},
        {"towel current", 2, 2.6f},
        {"wick soaking", 3, 3},
        {"just before day 1", 3, 7.9f},
        {"day 1 before its voice", 3, 8.2f},
        {"day 3", 3, 15},
        {"just before the last narration", 3, 19.5f},
        {"just before the popup", 3, 22.5f},
        {"conclusion popup", 3, 25},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        placeAll(s.toolsPlaced);
        harness->advance(s.thenWait);
        // At the last stage the popup is already open, so the exit is checked for no change and
        // not for a closed popup.
        const bool popupBefore = popupOpen();
        const size_t before = audio.mark();
        leaveWithBack([&] { EXPECT_EQ(popupOpen(), popupBefore) << "nothing opens on the way out"; });
        harness->advance(3);
        // Nothing of the experiment speaks on the way out or after it.
        for (const char* f : {"AFTER DAY 1.mp3", "AFTER DAY 2.mp3", "AFTER DAY 3.mp3", "AFTER A WEEK.mp3",
                              "you'll see water getting transfered in another bottle.mp3"})
            EXPECT_EQ(plays(f, before), 0u) << f;
        // The conclusion is logged as music, so the effect counts above would not find it.
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion9.mp3", before));
    }
}

} // namespace

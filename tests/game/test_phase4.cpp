// Experiment 4 played with the finger: the narrations one step ahead and the silent tray selection, the one
// tool that refuses a dimmed button, the ways home, the turned glass and the one touch that ends it, the two
// opacity blends, and the Back key at every stage.
#include "engine/query.h"
#include "experiments/Phase4_Oil_And_Water_Transposition.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using Exp = Phase4_Oil_And_Water_Transposition;

// The finger goes down here for every tool: the tray slides the current tool's button under this
// one point, so a test never needs to know where a single button lies.
const Vec2 kTray{78, 414};
// Beside the desk, on no target and on no line from the tray to one.
const Vec2 kAside{560, 700};
// Far right on the desk: on nothing at all.
const Vec2 kAnywhere{900, 600};
constexpr float kFrame = eng::Harness::kFrame;

// Listed in the order they are heard, because the first test compares the whole audio record with
// this list. The scene's soundIndex() counts from 1, so index 2 is "take another glass.mp3".
const std::vector<std::string> kNarrations = {
    "take a glass.mp3",
    "take another glass.mp3",
    "fill 1 glass with water.mp3",
    "fill the other glass with the vegetable oil.mp3",
    "add green food color to the glass of water.mp3",
    "take a plastic sheet and place it on the glass of water.mp3",
    "now very carefully remove the plastic sheet.mp3",
    "you'll see that the water taking the place of oil.mp3",
};

// The four opacities that the swap changes together. The order of the fields matters, as the tests
// fill them by position: during the swap the first and last rise to 255 while the middle two fall
// to 0.
struct Opacities {
    int waterBar, greenInWater, oilBar, greenInOil;
    bool operator==(const Opacities&) const = default;
};
// Lets a failed comparison print the four values instead of raw bytes, and lets SCOPED_TRACE name
// the starting blend.
std::ostream& operator<<(std::ostream& o, const Opacities& v) {
    return o << "(" << v.waterBar << ", " << v.greenInWater << ", " << v.oilBar << ", " << v.greenInOil
             << ")";
}

// Drives the scene by finger and measures time from the last action instead of from the start of
// the test. place() and pullSheet() set sinceDrop to the age of what they have just done, and at()
// advances only by the difference, so the times in the sample tables are absolute ages of the
// step. A test that calls harness->advance() itself leaves sinceDrop behind, and must not rely on
// at() until the next place() or pullSheet().
class Experiment4 : public labtest::Lab {
  protected:
    Experiment4() { start(); }
    // The constructor runs this before each test body; tests that loop over cases call it again so
    // that no case inherits placed tools. The scene pointer is looked up anew each time, since
    // show() has put up another scene.
    void start() {
        phase = 4;
        isOpenConlusion = true;
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
    }
    // Full opacity marks the current tool; a dimmed button has 125. Visibility is not looked at,
    // so a button hidden during a drag can still count as live.
    bool live(int tool) const { return scene->tools()[size_t(tool)].button->opacity() == 255; }
    Vec2 target(int tool) const { return scene->tools()[size_t(tool)].target->position(); }
    // secondsUntil() gives a negative number when the limit of 10 s passes. ASSERT_GE leaves only
    // this helper, so after a failure the calling test still runs on.
    void waitUntilLive(int tool) {
        ASSERT_GE(secondsUntil([&] { return live(tool); }, 10), 0)
            << "tool " << tool << " never became current";
    }
    // Takes the current tool and moves straight into its target: the step runs in that frame. The finger
    // lifts one frame later, so the step is one frame old when this returns.
    void place(int tool) {
        waitUntilLive(tool);
        harness->down(kTray);
        harness->move(target(tool));
        harness->up(target(tool));
        // Counted from the move into the target, not from the lift: the move triggers the step,
        // and up() adds the one frame.
        sinceDrop = kFrame;
    }
    // `upTo` is exclusive: placeAll(Exp::kJug) places the two glasses and leaves the jug to come,
    // while placeAll(Exp::kCard + 1) places the card too.
    void placeAll(int upTo) {
        for (int t = 0; t < upTo; ++t)
            place(t);
    }
    // Lets time run to `t` seconds after the last drop (or touch).
    void at(float t) {
        harness->advance(t - sinceDrop);
        sinceDrop = t;
    }
    // The touch that pulls the sheet away, once the glass has turned.
    void pullSheet() {
        ASSERT_GE(secondsUntil([&] { return scene->cardRemovable(); }, 6), 0);
        harness->tap(kAnywhere);
        sinceDrop = kFrame;
    }
    // Keeps the order and any repeats, so a narration spoken twice makes a comparison with the
    // expected list fail. Other effects, such as the tap sound, are dropped.
    std::vector<std::string> narrationsSince(size_t mark) const {
        std::vector<std::string> out;
        for (auto& f : effectsSince(mark))
            if (std::find(kNarrations.begin(), kNarrations.end(), f) != kNarrations.end()) out.push_back(f);
        return out;
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }
    // Fills the fields in the order Opacities declares them. The two bars are read through
    // opacityOfPicture(), the two green layers through their plain opacity().
    Opacities blend() const {
        return {scene->waterBar()->opacityOfPicture(), scene->greenInWaterGlass()->opacity(),
                scene->oilBar()->opacityOfPicture(), scene->greenInOilGlass()->opacity()};
    }

    Exp* scene = nullptr;
    float sinceDrop = 0;
};

TEST_F(Experiment4, EachToolIsAnnouncedByTheStepBeforeItAndTheTraySelectionStaysSilent) {
    // Mark 0 takes in the whole record, including what was played while the fixture's constructor
    // opened the scene.
    EXPECT_EQ(narrationsSince(0), std::vector<std::string>{"take a glass.mp3"}) << "heard at creation";
    // The first three selections ask for narrations 2, 3 and 4 while the gate is still closed.
    for (int tool = Exp::kOilGlass; tool <= Exp::kJug; ++tool) {
        SCOPED_TRACE(tool);
        const size_t mark = audio.mark();
        waitUntilLive(tool);
        // For the first tool, 0, this is 2: the selection already asks for the second narration.
        // It stays unheard here; placing the tool is what makes it audible.
        EXPECT_EQ(scene->soundIndex(), tool + 2) << "the selection asked";
        EXPECT_TRUE(narrationsSince(mark).empty()) << "and nothing was heard";
        harness->advance(0.2f);
        EXPECT_TRUE(scene->appreciationOpen()) << "the gate has reopened since";
        place(tool);
    }
    for (int tool = Exp::kOilBottle; tool <= Exp::kCard; ++tool)
        place(tool);
    pullSheet();
    // The conclusion comes 8 s after the touch, so 9 s leaves room for the last narration before
    // the whole record is compared.
    at(9);
    EXPECT_EQ(narrationsSince(0), kNarrations) << "every narration once, in order";
}

TEST_F(Experiment4, OnlyTheFirstGlassIgnoresAFingerOnItsDimmedButton) {
    struct Case {
        const char* name;
        int tool;
        bool takes;
    };
    // 0.85 s into the slide that brings the tool: the button is under the finger, not yet lit.
    const Case cases[] = {
        {"oil glass", Exp::kOilGlass, false},
        {"water glass", Exp::kWaterGlass, true},
        {"jug", Exp::kJug, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        placeAll(c.tool);
        at(0.85f);
        const ToolSlot& slot = scene->tools()[size_t(c.tool)];
        // These two conditions make the case meaningful: if the button were already lit, or not
        // yet under the finger, the result below would say nothing about dimmed buttons.
        ASSERT_EQ(slot.button->opacity(), 125);
        ASSERT_TRUE(slot.image->worldBoundingBox().contains(kTray));
        const size_t mark = audio.mark();
        harness->down(kTray);
        EXPECT_EQ(plays("Tap sound.mp3", mark), c.takes ? 1u : 0u);
        EXPECT_EQ(scene->draggedTool(), c.takes ? c.tool : -1);
        harness->up(kTray);
    }
}

TEST_F(Experiment4, AWrongDropGlidesHomeAndTheToolCanBeTakenAgainAtOnce) {
    struct Case {
        const char* name;
        int tool;
        Vec2 home;
    };
    const Case cases[] = {
        {"oil glass", Exp::kOilGlass, {115, 321}},
        {"water glass", Exp::kWaterGlass, {115, 321}},
        {"jug", Exp::kJug, {244, 493}},
        {"oil bottle", Exp::kOilBottle, {142, 344}},
        {"colour bottle", Exp::kColorBottle, {85, 383}},
        {"card", Exp::kCard, {90, 399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        placeAll(c.tool);
        waitUntilLive(c.tool);
        const ToolSlot& slot = scene->tools()[size_t(c.tool)];
        // The glide home starts at the lift. It must still be running 0.45 s later and be over at
        // 0.55 s, which pins its length to about half a second.
        harness->drag(kTray, kAside, 0.3f);
        EXPECT_FALSE(slot.stepDone);
        harness->advance(0.45f);
        EXPECT_TRUE(slot.dragImage->visible()) << "still on its way";
        harness->advance(0.1f);
        EXPECT_EQ(slot.dragImage->position(), c.home);
        EXPECT_FALSE(slot.dragImage->visible());
        EXPECT_TRUE(slot.button->visible());
        EXPECT_TRUE(live(c.tool));
        // Proves that the wrong drop left the tool usable: the same button is taken again, and
        // this time the step completes.
        place(c.tool);
        EXPECT_TRUE(slot.stepDone);
    }
}

// Every tool, in tray order: where its drag image appears and with which anchor, and where its target is.
TEST_F(Experiment4, EachToolIsTakenAtItsPickUpPointAndPointsToItsTarget) {
    const Taking takings[] = {
        {Exp::kOilGlass, {115, 321}, {0.5f, 0}, {437, 167}},
        {Exp::kWaterGlass, {115, 321}, {0.5f, 0}, {667, 167}},
        {Exp::kJug, {244, 493}, {0.82f, 0.52f}, {975, 479}},
        {Exp::kOilBottle, {142, 344}, {0.5f, 0}, {312, 372}},
        {Exp::kColorBottle, {85, 383}, {0.5f, 0}, {739, 435}},
        {Exp::kCard, {90, 399}, {0.5f, 0}, {670, 384}},
    };
    for (const Taking& w : takings) {
        waitUntilLive(w.tool);
        expectTaken(scene->tools()[size_t(w.tool)], *scene->hint(), w);
        place(w.tool);
    }
}

TEST_F(Experiment4, TheJugAndBothBottlesGoBackFromTheJugsPlace) {
    struct Case {
        const char* name;
        int tool;
        float home; // seconds after the drop
    };
    // The three tools follow one another in the tray, so one scene serves them all without a
    // restart. The two bottles are picked up elsewhere, at (142, 344) and (85, 383), yet end at
    // the jug's (244, 493).
    const Case cases[] = {
        {"jug", Exp::kJug, 2},
        {"oil bottle", Exp::kOilBottle, 2},
        {"colour bottle", Exp::kColorBottle, 4.7f},
    };
    placeAll(Exp::kJug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.tool);
        // The stage object that the drop showed is the one that travels.
        const eng::Node* shown = nullptr;
        // Leaves `shown` at the last entry of the step's show list; an empty list leaves it null,
        // which the assertion below catches.
        for (auto* n : scene->tools()[size_t(c.tool)].spec.place->show)
            shown = n;
        ASSERT_NE(shown, nullptr);
        const MenuTouchDown& button = *scene->tools()[size_t(c.tool)].button;
        // The return is bracketed instead of timed: for the colour bottle the object is still out
        // at 4.6 s and its button is back by 4.75 s.
        at(c.home - 0.1f);
        EXPECT_TRUE(shown->visible());
        EXPECT_FALSE(button.visible());
        at(c.home + 0.05f);
        EXPECT_EQ(shown->position(), (Vec2{244, 493}));
        EXPECT_FALSE(shown->visible());
        EXPECT_TRUE(button.visible()) << "its button is back in the tray";
    }
}

TEST_F(Experiment4, TheCoveredGlassTurnsOverOntoTheOilGlass) {
    placeAll(Exp::kCard + 1);
    struct Sample {
        float at;
        Vec2 pos;
        float rotation;
    };
    // The glass rises from 167 to 480, turns by 180 degrees on the spot, rises on to 650 and then
    // moves sideways to x 437, the oil glass's column. Each sample falls where one of these moves
    // has ended or not yet begun.
    const Sample samples[] = {
        {0.95f, {667, 167}, 0},  {2.0f, {667, 480}, 0},   {2.5f, {667, 480}, 180},
        {3.5f, {667, 650}, 180}, {4.5f, {437, 650}, 180},
    };
    for (const Sample& s : samples) {
        at(s.at);
        // Within a point: the next move of the sequence may have taken its first step in that frame.
        EXPECT_NEAR(scene->waterGlass()->position().x, s.pos.x, 1) << s.at << " s after the sheet";
        EXPECT_NEAR(scene->waterGlass()->position().y, s.pos.y, 1) << s.at << " s after the sheet";
        EXPECT_FLOAT_EQ(scene->waterGlass()->rotation(), s.rotation) << s.at << " s after the sheet";
        if (s.at > 1.5f) {
            EXPECT_EQ(scene->cardOnGlass()->zOrder(), -1) << "the sheet is behind its glass";
            EXPECT_EQ(scene->waterGlass()->zOrder(), 20);
        }
    }
    EXPECT_TRUE(scene->cardOnGlass()->visible());
    // Even with the glass above the oil glass at 4.5 s, the sheet cannot be pulled yet; that opens
    // only shortly afterwards.
    EXPECT_FALSE(scene->cardRemovable());
}

TEST_F(Experiment4, OneTouchAnywhereAfterTheTurnPullsTheSheetAndTheEndFollows) {
    placeAll(Exp::kCard + 1);
    at(4.5f);
    size_t mark = audio.mark();
    harness->tap(kAnywhere);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u) << "too early: the glass is still turning";
    EXPECT_TRUE(scene->cardOnGlass()->visible());

    // With the two frames of the early tap, this is about 4.68 s after the sheet's drop, so the
    // touch opens between 4.5 and 4.68 s.
    harness->advance(0.15f);
    ASSERT_TRUE(scene->cardRemovable());
    // The sheet on the glass is now replaced by a separate node, which is the one that goes away
    // after the touch.
    EXPECT_EQ(scene->cardButton()->position(), (Vec2{437, 401}));
    EXPECT_FALSE(scene->cardOnGlass()->visible());
    EXPECT_EQ(narrationsSince(mark),
              std::vector<std::string>{"now very carefully remove the plastic sheet.mp3"});

    mark = audio.mark();
    harness->tap(kAnywhere);
    // The touch counts from its first frame, so one frame has passed when tap() returns. The later
    // tap lies wholly after the touch and adds both of its frames.
    float sinceTouch = kFrame;
    EXPECT_EQ(plays("Tap sound.mp3", mark), 1u);
    EXPECT_FALSE(scene->cardRemovable());
    harness->advance(2);
    sinceTouch += 2;
    EXPECT_EQ(scene->waterGlass()->position(), (Vec2{437, 640})) << "down onto the oil glass";
    EXPECT_FALSE(scene->cardButton()->visible());
    harness->tap(kAnywhere);
    sinceTouch += 2 * kFrame;
    // The mark is still the one set before the first touch, so a count of 1 means that the second
    // touch added nothing.
    EXPECT_EQ(plays("Tap sound.mp3", mark), 1u) << "only the first touch counts";

    // From the touch: the conclusion is spoken at 8 s, the burst at 11 s, the popup at 12 s.
    struct Event {
        const char* name;
        float at;
        std::function<bool()> happened;
    };
    const Event events[] = {
        {"the conclusion spoken", 8,
         [&] { return plays("you'll see that the water taking the place of oil.mp3", mark) > 0; }},
        {"the burst", 11, [&] { return plays("particle.mp3", mark) > 0; }},
        {"the popup", 12, [&] { return popupOpen(); }},
    };
    // Each wait begins where the last one ended, so the events must be listed in rising time:
    // after the conclusion at 8 s, the burst takes about 3 s more. A timeout must stop the test,
    // as its negative result would spoil the sum.
    for (const Event& e : events) {
        const float waited = secondsUntil(e.happened, 10);
        ASSERT_GE(waited, 0) << e.name;
        sinceTouch += waited;
        EXPECT_NEAR(sinceTouch, e.at, 2 * kFrame) << e.name;
    }
    // A further second gives a second popup time to appear before they are counted.
    harness->advance(1);
    size_t popups = 0;
    eng::forEachNode(scene, [&](eng::Node* n) { popups += dynamic_cast<ConclusionPopup*>(n) != nullptr; });
    EXPECT_EQ(popups, 1u);
}

TEST_F(Experiment4, TheGreenSpreadsInTenStepsAndStopsOnTheEleventhCall) {
    placeAll(Exp::kColorBottle + 1);
    struct Sample {
        int calls; // of color_water_opacity, one every 0.5 s
        int waterBar, waterTop, green;
    };
    // Each call moves 25 from the water to the green: after 5 calls the water is at 255 - 125 =
    // 130. The eleventh call takes the bar to 0 and the green to 255 but leaves the water's top at
    // 5, and by the time of a thirteenth nothing has changed.
    const Sample samples[] = {
        {0, 255, 255, 0}, {1, 230, 230, 25}, {5, 130, 130, 125},
        {10, 5, 5, 250},  {11, 0, 5, 255},   {13, 0, 5, 255},
    };
    for (const Sample& s : samples) {
        // The extra 0.25 s puts the sample midway between two calls, so a frame of drift cannot
        // change the count: 5 calls are read at 2.75 s.
        at(0.5f * float(s.calls) + 0.25f);
        EXPECT_EQ(scene->waterBar()->opacityOfPicture(), s.waterBar) << s.calls << " calls";
        EXPECT_EQ(scene->waterTop()->opacity(), s.waterTop) << s.calls << " calls";
        EXPECT_EQ(scene->greenInWaterGlass()->opacity(), s.green) << s.calls << " calls";
    }
    EXPECT_FALSE(scene->isScheduled("color_water_opacity"));
}

TEST_F(Experiment4, TheSwapTakesFiftyOneCallsFromFiveSecondsAfterTheSheet) {
    placeAll(Exp::kCard + 1);
    struct Sample {
        float at;
        Opacities values;
        bool running;
    };
    // Steps of 5 need 255 / 5 = 51 calls. The samples fit calls 0.3 s apart from the fifth second:
    // none by 5.2 s, one by 5.45 s, 50 by 20.15 s, and the last by 20.45 s, after which the
    // schedule is gone.
    const Sample samples[] = {
        {5.2f, {0, 255, 255, 0}, true},
        {5.45f, {5, 250, 250, 5}, true},
        {20.15f, {250, 5, 5, 250}, true},
        {20.45f, {255, 0, 0, 255}, false},
    };
    for (const Sample& s : samples) {
        at(s.at);
        EXPECT_EQ(blend(), s.values) << s.at << " s after the sheet";
        EXPECT_EQ(scene->isScheduled("Water_transfermation_opacity"), s.running)
            << s.at << " s after the sheet";
    }
    // Opacity alone would not show the water: the bar must also still be filled to the top.
    EXPECT_EQ(scene->waterBar()->percentage(), 100);
}

TEST_F(Experiment4, TheSwapEndsOnExactValuesFromAnyStart) {
    // Starts that do not land on 255 / 0 in steps of 5; a blend that wrapped below 0 would jump to the top.
    const Opacities starts[] = {{0, 7, 255, 0}, {0, 255, 12, 0}, {3, 255, 255, 1}, {250, 2, 250, 250}};
    // The blend is called directly and no time passes, so nothing scheduled can alter the values
    // in between. Each start sets all four opacities, which is why the scene need not be reopened.
    for (const Opacities& from : starts) {
        SCOPED_TRACE(testing::Message() << "from " << from);
        scene->waterBar()->setOpacity(uint8_t(from.waterBar));
        scene->greenInWaterGlass()->setOpacity(uint8_t(from.greenInWater));
        scene->oilBar()->setOpacity(uint8_t(from.oilBar));
        scene->greenInOilGlass()->setOpacity(uint8_t(from.greenInOil));
        Opacities last = blend();
        // 60 calls are more than the 51 that a full run from 0 to 255 takes, so the extra ones
        // also check that finished values stay put.
        for (int call = 0; call < 60; ++call) {
            scene->Water_transfermation_opacity();
            const Opacities now = blend();
            // Checked after every call because a wrap could be hidden by the end: in 8 bits, 7
            // goes to 2 and then to 253, and 253 could still count down to an end value.
            EXPECT_GE(now.waterBar, last.waterBar);
            EXPECT_LE(now.greenInWater, last.greenInWater);
            EXPECT_LE(now.oilBar, last.oilBar);
            EXPECT_GE(now.greenInOil, last.greenInOil);
            last = now;
        }
        EXPECT_EQ(last, (Opacities{255, 0, 0, 255}));
    }
}

TEST_F(Experiment4, TheBackKeyLeavesForTheMapAtEveryStageAndNothingIsSaidOnTheWayOut) {
    struct Stage {
        const char* name;
        int toolsPlaced;
        bool sheetPulled;
        float thenWait; // after the last drop or the touch
    };
    // The stages named "just before" stop a moment ahead of a known event, such as 7.9 s for the
    // conclusion due at 8 s and 11.9 s for the popup due at 12 s, so that the event would fall due
    // while the scene is leaving.
    const Stage stages[] = {
        {"tray sliding in", 0, false, 0.5f},
        {"first glass", 0, false, 1.2f},
        {"second glass", 1, false, 1.1f},
        {"pouring the water", 3, false, 0.5f},
        {"just before the oil is asked for", 3, false, 1.45f},
        {"the green spreading", 5, false, 2},
        {"just before the sheet is asked for", 5, false, 4.55f},
        {"the glass turning", 6, false, 3},
        {"waiting for the touch", 6, false, 8},
        {"just before the conclusion is spoken", 6, true, 7.9f},
        {"just before the popup", 6, true, 11.9f},
        {"conclusion popup", 6, true, 14},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        placeAll(s.toolsPlaced);
        if (s.sheetPulled) pullSheet();
        at(s.thenWait);
        // In the last stage the popup is already open and must stay so; in the others it must not
        // appear while leaving. Comparing with the state before the key covers both.
        const bool popupBefore = popupOpen();
        const size_t mark = audio.mark();
        leaveWithBack([&] { EXPECT_EQ(popupOpen(), popupBefore) << "nothing opens on the way out"; });
        harness->advance(1);
        for (const std::string& n : kNarrations)
            EXPECT_FALSE(audio.isEffectPlaying(n)) << n << " goes on over the map";
        EXPECT_FALSE(audio.musicPlayedSince("Conclusion4.mp3", mark));
    }
}

TEST_F(Experiment4, TheUsedColourBottleCannotBeTakenAgainAsTheTraySlidesOn) {
    // The colour bottle is the case to test because it comes home late, 4.7 s after its drop, just
    // as the tray is about to move on.
    placeAll(Exp::kColorBottle + 1);
    // Back in the tray 4.7 s after its drop, its button is still at the current slot when the slide starts.
    at(4.8f);
    const ToolSlot& bottle = scene->tools()[Exp::kColorBottle];
    ASSERT_TRUE(bottle.button->visible());
    ASSERT_TRUE(bottle.image->worldBoundingBox().contains(kTray));
    const size_t mark = audio.mark();
    harness->down(kTray);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
    EXPECT_EQ(scene->draggedTool(), -1);
    // Carries the gesture through to the target: had the bottle been taken, this would run its
    // step and play the drop sound again.
    harness->move(target(Exp::kColorBottle));
    harness->up(target(Exp::kColorBottle));
    EXPECT_EQ(plays("color Drop.mp3", mark), 0u) << "the step does not run twice";
    // No second slide comes to take the sheet out of the current slot.
    at(14);
    // A second run of the step would have brought another slide, and the card would no longer be
    // the lit tool.
    EXPECT_TRUE(live(Exp::kCard));
}

} // namespace

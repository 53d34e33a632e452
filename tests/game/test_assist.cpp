// The other ways to play, on every registered experiment: the first step made by a drag, by tap then tap and
// by keys gives the same sounds in the same frames; what tap then tap adds (a wider target, a tap elsewhere
// letting go) and what it leaves (off, a tap is a released drag); the keyboard's highlight and arrows; and
// show me: when it comes, that it changes nothing the child hears, and that it can be turned off.
#include "app/scene_factory.h"
#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"
#include "experiments/Phase2_Change_Water_Color_With_Different_Materials.h"
#include "lab/Assist.h"
#include "lab/ExperimentScene.h"
#include "lab_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::Key;
using eng::Rect;
using eng::Vec2;

Vec2 mid(const Rect& r) {
    return {r.midX(), r.midY()};
}

// Boxes of pulsing pictures move their centres by a rounding error.
bool near(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

enum class Path { Drag, Taps, Keys };

class Assisted : public labtest::Lab {
  protected:
    Assisted() { resetOptions(); }
    ~Assisted() override { resetOptions(); }
    static void resetOptions() {
        Assist::setTapThenTap(false);
        Assist::setShowMeEnabled(true);
    }
    // Opens experiment n as the map does; false when it is not built.
    bool open(int n) {
        scene = openExperiment(n);
        return scene != nullptr;
    }
    ExperimentScene::AssistView view() const { return scene->assistView(); }
    // Until a tool waits to be taken and its target is known.
    bool toolWaits(float limit = 20) {
        return harness->advanceUntil(
            [&] {
                auto v = view();
                return v.tool && v.target && v.drop;
            },
            limit);
    }
    // The sound effects started from now on for `seconds`, with the frame (counted from now) of each.
    std::vector<std::pair<int, std::string>> heard(float seconds) {
        std::vector<std::pair<int, std::string>> out;
        size_t mark = audio.mark();
        for (int f = 0; f < int(seconds * 60); ++f) {
            for (auto& file : effectsSince(mark))
                out.emplace_back(f, file);
            mark = audio.mark();
            harness->step();
        }
        return out;
    }
    // Takes the waiting tool and puts it on its target along `path`; the drop happens in the frame of the
    // last input, two frames after the take on every path, and what is heard from that frame on (the drop's
    // frame is 0) is returned.
    std::vector<std::pair<int, std::string>> firstStep(Path path) {
        const auto v = view();
        const Vec2 tool = mid(*v.tool);
        size_t mark = audio.mark();
        switch (path) {
        case Path::Drag:
            harness->down(tool);
            EXPECT_TRUE(scene->carrying());
            harness->step();
            mark = audio.mark();
            harness->director().queueTouch(eng::TouchPhase::Moved, 0, *v.drop);
            break;
        case Path::Taps:
            harness->tap(tool);
            EXPECT_TRUE(scene->carrying()) << "the tapped tool stays in hand";
            EXPECT_TRUE(scene->assist()->holding());
            mark = audio.mark();
            harness->director().queueTouch(eng::TouchPhase::Began, 0, *v.drop);
            break;
        case Path::Keys:
            harness->press(Key::Return);
            EXPECT_TRUE(scene->carrying()) << "Return took the highlighted tool";
            harness->step();
            mark = audio.mark();
            harness->director().queueKey(Key::Return, true);
            harness->director().queueKey(Key::Return, false);
            break;
        }
        harness->step();
        std::vector<std::pair<int, std::string>> out;
        for (auto& file : effectsSince(mark))
            out.emplace_back(0, file);
        EXPECT_FALSE(scene->carrying()) << "the drop was made";
        // The finger lifts, the key touch ends by itself.
        if (path == Path::Drag) harness->director().queueTouch(eng::TouchPhase::Ended, 0, *v.drop);
        if (path == Path::Taps) harness->director().queueTouch(eng::TouchPhase::Ended, 0, *v.drop);
        for (auto& [frame, file] : heard(6))
            out.emplace_back(frame + 1, file);
        return out;
    }

    ExperimentScene* scene = nullptr;
};

// A step of nothing but one 20-point thing to tap, which records the touches that reach the scene.
class TinyStep : public ExperimentScene {
  public:
    static std::shared_ptr<TinyStep> create() { return make<TinyStep>(); }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<TinyStep>(); }
    static constexpr Rect kSpot{500, 400, 20, 20};
    AssistView assistView() const override {
        AssistView v;
        v.taps = {kSpot};
        return v;
    }
    std::vector<Vec2> began, ended;

  protected:
    void PlayArea_Create() override {}
    void Button_Create() override {}
    void Begin() override {}
    void touchBegan(Vec2 p) override { began.push_back(p); }
    void touchEnded(Vec2 p) override { ended.push_back(p); }
};

TEST_F(Assisted, WithTapThenTapASmallThingAnswersATapWithin48Points) {
    struct Case {
        bool option;
        Vec2 tap;
        Vec2 arrives;
    };
    const Vec2 centre = mid(TinyStep::kSpot);
    const Case cases[] = {
        {true, {490, 410}, centre},     // 10 points left of it, inside the 48-point square
        {true, {531, 394}, centre},     // right and below, inside the square
        {true, {515, 405}, {515, 405}}, // on it: as it is
        {true, {484, 410}, {484, 410}}, // 2 points outside the square
        {false, {490, 410}, {490, 410}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tap.x << "," << c.tap.y << (c.option ? " with" : " without"));
        Assist::setTapThenTap(c.option);
        show(TinyStep::scene());
        harness->step();
        auto* tiny = find<TinyStep>();
        ASSERT_NE(tiny, nullptr);
        harness->tap(c.tap);
        ASSERT_EQ(tiny->began.size(), 1u);
        EXPECT_EQ(tiny->began[0], c.arrives);
        ASSERT_EQ(tiny->ended.size(), 1u);
        EXPECT_EQ(tiny->ended[0], c.arrives);
    }
}

constexpr int kExperiments[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST_F(Assisted, TheFirstStepOfEveryExperimentSoundsTheSameByDragByTapsAndByKeys) {
    for (int n : kExperiments) {
        SCOPED_TRACE("experiment " + std::to_string(n));
        std::vector<std::pair<int, std::string>> byDrag;
        for (Path path : {Path::Drag, Path::Taps, Path::Keys}) {
            Assist::setTapThenTap(path == Path::Taps);
            if (!open(n)) break;
            ASSERT_TRUE(toolWaits()) << "no tool waits";
            auto got = firstStep(path);
            if (path == Path::Drag) {
                byDrag = got;
                EXPECT_FALSE(byDrag.empty()) << "the drop is heard";
            } else {
                EXPECT_EQ(got, byDrag) << (path == Path::Taps ? "taps" : "keys");
            }
        }
    }
}

TEST_F(Assisted, TapThenTapLetsGoOnATapElsewhereAndIsOffUnlessAsked) {
    struct Case {
        int experiment;
        bool option;
        bool heldAfterTap;
    };
    // A tray, a sprite-tool and a stage experiment.
    const Case cases[] = {{1, true, true},   {5, true, true},   {8, true, true},
                          {1, false, false}, {5, false, false}, {8, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("experiment " + std::to_string(c.experiment) + (c.option ? " with" : " without") +
                     " the option");
        Assist::setTapThenTap(c.option);
        ASSERT_TRUE(open(c.experiment));
        ASSERT_TRUE(toolWaits());
        const Rect tool = *view().tool;
        harness->tap(mid(tool));
        EXPECT_EQ(scene->carrying(), c.heldAfterTap);
        if (!c.option) continue;
        // The desk's top left, far from every target: the tool goes home as from a released drag.
        harness->tap({300, 650});
        EXPECT_FALSE(scene->carrying());
        EXPECT_FALSE(scene->assist()->holding());
        ASSERT_TRUE(toolWaits(3)) << "the tool is back and can be taken again";
        harness->tap(mid(*view().tool));
        EXPECT_TRUE(scene->carrying());
    }
}

TEST_F(Assisted, ATapWithin48PointsOfASmallTargetPutsTheToolThereWhereADragWouldMiss) {
    // Experiment 8's first target is a 30-point square met by the 30-point square at the finger.
    for (bool taps : {false, true}) {
        SCOPED_TRACE(taps ? "taps" : "drag");
        Assist::setTapThenTap(taps);
        ASSERT_TRUE(open(8));
        ASSERT_TRUE(toolWaits());
        const auto v = view();
        ASSERT_LT(v.target->size.width, Assist::kMinTarget);
        // 22 points right of the target's centre: inside the 48-point square, outside the finger's reach.
        const Vec2 near{v.target->midX() + 22, v.target->midY() - 15};
        if (taps) {
            harness->tap(mid(*v.tool));
            harness->tap(near);
        } else {
            harness->down(mid(*v.tool));
            harness->move(near);
        }
        EXPECT_EQ(scene->carrying(), !taps);
    }
}

TEST_F(Assisted, NoHighlightUntilAKeyThenTabGoesThroughWhatCanBeUsedAndTheFrameIsLarge) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    Assist* a = scene->assist();
    EXPECT_FALSE(a->highlighted());
    harness->advance(1);
    EXPECT_FALSE(a->highlighted()) << "nothing shows until a key is pressed";
    harness->press(Key::Tab);
    ASSERT_TRUE(a->highlighted());
    EXPECT_TRUE(near(mid(*a->highlighted()), mid(*view().tool))) << "the first press shows the live tool";
    harness->press(Key::Tab);
    EXPECT_FALSE(near(mid(*a->highlighted()), mid(*view().tool))) << "the settings gear";
    harness->press(Key::Tab);
    EXPECT_TRUE(near(mid(*a->highlighted()), mid(*view().tool))) << "and round again";

    // The frame drawn around it is at least 48 points on each side plus its border, on top of the stage.
    std::vector<Rect> sides;
    for (auto& child : a->children())
        if (auto box = ExperimentScene::shownBox(child.get()); box && child.get() != a->hand())
            sides.push_back(*box);
    ASSERT_EQ(sides.size(), 8u);
    float minX = 1e9f, maxX = -1e9f;
    for (const Rect& r : sides)
        minX = std::min(minX, r.minX()), maxX = std::max(maxX, r.maxX());
    EXPECT_GE(maxX - minX, std::max(Assist::kMinTarget, view().tool->size.width) + 12);
}

// The settings gear stands partly outside the window, and the frame of the tool in the tray would reach past
// the left edge: both frames are moved in so that all of them shows, still around what shows of the box.
TEST_F(Assisted, TheWholeFrameShowsForAButtonPartlyOutsideTheWindow) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    Assist* a = scene->assist();
    const Rect window{0, 0, eng::Director::kDesignWidth, eng::Director::kDesignHeight};
    bool outside = false;
    for (int press = 0; press < 2; ++press) {
        harness->press(Key::Tab);
        ASSERT_TRUE(a->highlighted());
        const Rect box = *a->highlighted();
        outside = outside || box.maxX() > window.maxX() || box.minX() < 0 || box.maxY() > window.maxY();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& child : a->children())
            if (auto r = ExperimentScene::shownBox(child.get()); r && child.get() != a->hand())
                x0 = std::min(x0, r->minX()), y0 = std::min(y0, r->minY()), x1 = std::max(x1, r->maxX()),
                y1 = std::max(y1, r->maxY());
        SCOPED_TRACE(press == 0 ? "the tool" : "the gear");
        EXPECT_GE(x0, 0);
        EXPECT_GE(y0, 0);
        EXPECT_LE(x1, window.maxX());
        EXPECT_LE(y1, window.maxY());
        // The frame surrounds what shows of the box.
        EXPECT_LE(x0, std::max(box.minX(), 0.f));
        EXPECT_GE(x1, std::min(box.maxX(), window.maxX()) - FocusFrame::kOutside);
        EXPECT_LE(y0, std::max(box.minY(), 0.f));
    }
    EXPECT_TRUE(outside) << "the gear runs out of the window (else this shows nothing)";
}

TEST_F(Assisted, ArrowsCarryATakenToolInStepsAndEnteringTheTargetMakesTheDrop) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    const auto v = view();
    harness->press(Key::Return);
    ASSERT_TRUE(scene->carrying());
    const size_t mark = audio.mark();
    // From the tray to the beaker's place, 30 points a press: right, then down.
    Vec2 at = mid(*v.tool);
    int presses = 0;
    while (scene->carrying() && presses < 60) {
        const bool right = at.x + Assist::kArrowStep / 2 < v.drop->x;
        harness->press(right ? Key::Right : (at.y > v.drop->y ? Key::Down : Key::Up));
        at = right ? Vec2{at.x + Assist::kArrowStep, at.y} : Vec2{at.x, at.y - Assist::kArrowStep};
        ++presses;
    }
    EXPECT_FALSE(scene->carrying());
    EXPECT_GT(presses, 10) << "it moved in steps";
    EXPECT_EQ(plays("fill it with water.mp3", mark), 1u);
    harness->step();
    EXPECT_FALSE(scene->assist()->keyCarrying()) << "the key touch ended with the drop";
}

TEST_F(Assisted, OneSwitchSpaceMovesTheHighlightAndSpaceHeldActs) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    Assist* a = scene->assist();
    harness->press(Key::Space);
    const Vec2 tool = mid(*view().tool);
    EXPECT_TRUE(near(mid(*a->highlighted()), tool));
    harness->press(Key::Space);
    EXPECT_FALSE(near(mid(*a->highlighted()), tool));
    harness->press(Key::Space);
    EXPECT_TRUE(near(mid(*a->highlighted()), tool));
    harness->key(Key::Space, true);
    harness->advance(Assist::kSpaceHold - 0.1f);
    EXPECT_FALSE(scene->carrying()) << "not held long enough yet";
    harness->advance(0.15f);
    EXPECT_TRUE(scene->carrying());
    harness->key(Key::Space, false);
    EXPECT_TRUE(scene->carrying())
        << "letting the switch go does not move the highlight off the tool's target";
    EXPECT_EQ(mid(*a->highlighted()), mid(*view().target));
}

// A child who came by keys from the map sees the highlight in the experiment at once, and keys pressed in an
// experiment show it at once on the screens after it.
TEST_F(Assisted, KeysPressedOnAnEarlierScreenShowTheHighlightAtOnce) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    EXPECT_FALSE(scene->assist()->highlighted());
    harness->press(Key::Tab);
    EXPECT_TRUE(KeyFocus::keysUsed());

    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    ASSERT_TRUE(scene->assist()->highlighted()) << "shown before a key is pressed here";
    EXPECT_TRUE(near(mid(*scene->assist()->highlighted()), mid(*view().tool)));
    harness->press(Key::Tab);
    EXPECT_FALSE(near(mid(*scene->assist()->highlighted()), mid(*view().tool))) << "the first Tab moves it";
}

// The settings column's buttons are visited once a finger could press them: not while it is closed, nor in
// the 0.6 s after the gear opened it.
TEST_F(Assisted, TheSettingsButtonsAreVisitedOnlyOnceTheyTakeTouches) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    Assist* a = scene->assist();
    auto visits = [&] {
        std::vector<Vec2> out;
        harness->press(Key::Tab);
        const Vec2 first = mid(*a->highlighted());
        out.push_back(first);
        for (int i = 0; i < 10; ++i) {
            harness->press(Key::Tab);
            if (near(mid(*a->highlighted()), first)) break;
            out.push_back(mid(*a->highlighted()));
        }
        return out;
    };
    const std::vector<Vec2> closed = visits();
    ASSERT_EQ(closed.size(), 2u) << "the live tool and the gear";
    // Return on the gear opens the column.
    harness->press(Key::Tab);
    harness->press(Key::Return);
    harness->step();
    EXPECT_EQ(visits().size(), 2u) << "the column's buttons take no touch yet";
    harness->advance(0.7f);
    EXPECT_EQ(visits().size(), 4u) << "now the menu and sound buttons too";
}

TEST_F(Assisted, ShowMeComesAfterTenSecondsOfWaitingThenEveryFifteenUntilATouch) {
    ASSERT_TRUE(open(1));
    ASSERT_TRUE(toolWaits());
    Assist* a = scene->assist();
    const auto v = view();
    harness->advance(Assist::kFirstShowMe - 0.1f);
    EXPECT_FALSE(a->showingMe());
    harness->advance(0.15f);
    ASSERT_TRUE(a->showingMe());
    EXPECT_TRUE(near(a->hand()->position(), mid(*v.tool))) << "it starts on the live tool";
    // It glides to the target, and is gone before the next one.
    EXPECT_TRUE(harness->advanceUntil([&] { return near(a->hand()->position(), mid(*v.target)); }, 3));
    EXPECT_TRUE(harness->advanceUntil([&] { return !a->hand()->visible(); }, 2));
    const float again = secondsUntil([&] { return a->showingMe(); }, 20);
    EXPECT_NEAR(again, Assist::kShowMeAgain - 3.1f, 0.1f) << "15 s after the first began, which took 3.1 s";
    // A touch on the empty desk ends it and starts the ten seconds again.
    harness->tap({300, 650});
    EXPECT_FALSE(a->hand()->visible());
    EXPECT_NEAR(secondsUntil([&] { return a->showingMe(); }, 20), Assist::kFirstShowMe, 2.5f / 60);
}

TEST_F(Assisted, ShowMeWaitsWhileAStepRunsAndChangesNothingThatIsHeard) {
    // Experiment 1's second step, the jug, pours for 2.5 s and the tray moves on 3 s after the drop.
    std::vector<std::string> heardWith, heardWithout;
    for (bool on : {true, false}) {
        Assist::setShowMeEnabled(on);
        ASSERT_TRUE(open(1));
        ASSERT_TRUE(toolWaits());
        firstStep(Path::Drag); // 6 s: the beaker placed and the tray moved on
        ASSERT_TRUE(toolWaits());
        auto v = view();
        harness->drag(mid(*v.tool), *v.drop, 0.3f);
        const size_t mark = audio.mark();
        bool handDuringStep = false;
        for (int f = 0; f < 60 * 30; ++f) {
            harness->step();
            if (!view().tool) {
                handDuringStep = handDuringStep || scene->assist()->showingMe();
            }
        }
        EXPECT_FALSE(handDuringStep) << "no hand while the step runs";
        (on ? heardWith : heardWithout) = effectsSince(mark);
        if (!on) {
            EXPECT_FALSE(scene->assist()->hand()->visible()) << "turned off, it never shows";
        }
    }
    EXPECT_EQ(heardWith, heardWithout);
}

TEST_F(Assisted, ShowMeHelpsAtTheFirstStepOfEveryExperiment) {
    for (int n : kExperiments) {
        SCOPED_TRACE("experiment " + std::to_string(n));
        if (!open(n)) continue;
        ASSERT_TRUE(toolWaits());
        EXPECT_GE(secondsUntil([&] { return scene->assist()->showingMe(); }, Assist::kFirstShowMe + 0.1f), 0);
        EXPECT_TRUE(near(scene->assist()->hand()->position(), mid(*view().tool))) << "it starts on the tool";
        EXPECT_TRUE(harness->advanceUntil(
            [&] { return near(scene->assist()->hand()->position(), mid(*view().target)); }, 3));
    }
}

} // namespace

namespace {

// Plays experiment n to its conclusion popup with nothing but what the scene's view says: take the waiting
// tool and put it on its target, put a piece kept in hand, rub a spot to rub, else use the first thing a tap
// uses; by taps or by keys (Return on what the highlight starts on). Empty when the popup opened, else where
// it stopped.
class PlayedThrough : public Assisted {
  protected:
    // One frame of play along `path`; f counts the frames.
    void play(Path path, int f) {
        const auto v = view();
        const bool taps = path == Path::Taps;
        if (!scene->carrying() && v.tool && v.target) {
            if (taps) {
                harness->tap(mid(*v.tool));
                harness->tap(mid(*v.target));
            } else {
                harness->press(Key::Return);
                harness->press(Key::Return);
            }
            return;
        }
        // Twice a second, for steps that wait for the end of an animation first.
        const bool waits = (scene->carrying() && v.target) ||
                           (!scene->carrying() && (v.rub || !v.taps.empty()) && !scene->assist()->rubbing());
        if (f % 30 == 0 && waits) {
            if (taps) {
                harness->tap(mid(scene->carrying() ? *v.target : v.rub ? *v.rub : v.taps.front()));
            } else {
                harness->press(Key::Return);
            }
            return;
        }
        harness->step();
    }
    std::string stopped() {
        const auto v = view();
        return "stopped with carrying " + std::to_string(scene->carrying()) + ", tool " +
               std::to_string(bool(v.tool)) + ", target " + std::to_string(bool(v.target)) + ", taps " +
               std::to_string(v.taps.size()) + ", rub " + std::to_string(bool(v.rub));
    }
    std::string finish(int n, Path path) {
        Assist::setTapThenTap(path == Path::Taps);
        if (!open(n)) return "not built";
        for (int f = 0; f < 60 * 300; ++f) {
            if (eng::findType<ConclusionPopup>(scene)) return "";
            play(path, f);
        }
        return stopped();
    }
    // Plays experiment n along `path` until the view shows `what`, for at most `seconds` of play.
    template <class P> bool playUntil(int n, Path path, P what, float seconds = 200) {
        Assist::setTapThenTap(path == Path::Taps);
        if (!open(n)) return false;
        for (int f = 0; f < int(seconds * 60); ++f) {
            if (what(view())) return true;
            play(path, f);
        }
        return false;
    }
};

TEST_F(PlayedThrough, TheExperimentsAreFinishedByTapsOnlyAndByKeysOnly) {
    for (int n : kExperiments)
        for (Path path : {Path::Taps, Path::Keys})
            EXPECT_EQ(finish(n, path), "")
                << "experiment " << n << (path == Path::Taps ? " by taps" : " by keys");
}

// Experiment 12's rim, after the first pour: a tap on it with tap then tap, or Return, rubs it for the child
// (the rim's note, the jug water lit again); without tap then tap a tap stays a touch that does not move.
TEST_F(PlayedThrough, TheRimIsRubbedForTheChildByATapOrByReturn) {
    struct Case {
        Path path;
        bool option;
        bool rubbed;
    };
    const Case cases[] = {{Path::Taps, true, true}, {Path::Keys, false, true}, {Path::Taps, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path == Path::Taps ? "a tap" : "Return") +
                     (c.option ? " with" : " without") + " tap then tap");
        ASSERT_TRUE(playUntil(12, c.path, [](const ExperimentScene::AssistView& v) { return bool(v.rub); }));
        Assist::setTapThenTap(c.option);
        const Rect rim = *view().rub;
        const size_t mark = audio.mark();
        if (c.path == Path::Taps) {
            harness->tap(mid(rim));
        } else {
            harness->press(Key::Return);
        }
        EXPECT_EQ(scene->assist()->rubbing(), c.rubbed);
        harness->advance(Assist::kRubSeconds + 0.1f);
        EXPECT_FALSE(scene->assist()->rubbing()) << "the rub ends by itself";
        EXPECT_EQ(plays("music sound 1.mp3", mark), c.rubbed ? 1u : 0u);
        EXPECT_EQ(bool(view().rub), !c.rubbed) << "a rub lights the jug water: the rim no longer waits";
        if (c.rubbed) {
            EXPECT_TRUE(toolWaits(3)) << "the jug water, back beside the glass, waits to be taken";
        }
    }
}

// Show me at the steps of the experiments' own: a glide from the piece to its target, across the rim, or
// presses on the target of the pan kept in hand between pours.
TEST_F(PlayedThrough, ShowMePointsAtTheExperimentsOwnSteps) {
    using View = ExperimentScene::AssistView;
    struct Case {
        int experiment;
        const char* step;
        bool (*at)(ExperimentScene*, const View&);
        // Where the hand starts and where it goes.
        Vec2 (*from)(const View&);
        Vec2 (*to)(const View&);
    };
    auto toolFrom = [](const View& v) { return mid(*v.tool); };
    auto toTarget = [](const View& v) { return mid(*v.target); };
    const Case cases[] = {
        {2, "the board",
         [](ExperimentScene* s, const View& v) {
             return v.tool &&
                    static_cast<Phase2_Change_Water_Color_With_Different_Materials*>(s)->boardReady();
         },
         toolFrom, toTarget},
        {2, "the pan on the desk",
         [](ExperimentScene* s, const View& v) {
             return v.tool &&
                    static_cast<Phase2_Change_Water_Color_With_Different_Materials*>(s)->sievePlaced();
         },
         toolFrom, toTarget},
        {2, "the pan kept in hand",
         [](ExperimentScene* s, const View& v) {
             return v.target && s->carrying() &&
                    static_cast<Phase2_Change_Water_Color_With_Different_Materials*>(s)->pourCounter() < 3;
         },
         toTarget, toTarget},
        {11, "the torch assembly",
         [](ExperimentScene* s, const View& v) {
             return v.tool && static_cast<Phase11_How_Is_A_Rainbow_Formed*>(s)->assemblyReady();
         },
         toolFrom, toTarget},
        {11, "the switch",
         [](ExperimentScene* s, const View&) {
             return static_cast<Phase11_How_Is_A_Rainbow_Formed*>(s)->switchArmed();
         },
         [](const View& v) { return mid(v.taps.front()); },
         [](const View& v) { return mid(v.taps.front()); }},
        {12, "the rim", [](ExperimentScene*, const View& v) { return bool(v.rub); },
         [](const View& v) {
             return Vec2{v.rub->minX() + 0.15f * v.rub->size.width, v.rub->midY()};
         },
         [](const View& v) {
             return Vec2{v.rub->minX() + 0.85f * v.rub->size.width, v.rub->midY()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "experiment " << c.experiment << ", " << c.step);
        ASSERT_TRUE(playUntil(c.experiment, Path::Keys, [&](const View& v) { return c.at(scene, v); }));
        EXPECT_GE(secondsUntil([&] { return scene->assist()->showingMe(); }, Assist::kFirstShowMe + 0.2f), 0);
        // Read as the hand appears: a pulsing piece's box moves as it breathes.
        const View v = view();
        EXPECT_TRUE(near(scene->assist()->hand()->position(), c.from(v))) << "it starts there";
        EXPECT_TRUE(
            harness->advanceUntil([&] { return near(scene->assist()->hand()->position(), c.to(v)); }, 3));
    }
}

} // namespace

// Experiment 11, the rainbow, on the headless engine with pictures of the assets' sizes: when the tray moves
// on after each drop, which narrations cut which short, the jug that slides the tray only once it has
// poured, the tape used three times, the torch assembly carried as one, the switch, the 4 s ending, and the
// Back key at every stage.
#include "engine/particles.h"
#include "engine/query.h"
#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"
#include "lab/ParticleSetup.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using Exp = Phase11_How_Is_A_Rainbow_Formed;
using Kind = eng::RecordingAudio::Kind;

const Vec2 kTray{78, 414};
const Vec2 kOnTheDesk{791, 321};
// A point inside the placed torch's picture (anchor (0.85, 1) at (791, 321)).
const Vec2 kOnTheTorch{700, 250};
const Vec2 kMount{560, 534};
const Vec2 kSwitch{510, 488};
// Far from every target.
const Vec2 kNowhere{400, 650};

// The tray's drops in order: the tape three times.
const Exp::Tool kDrops[] = {Exp::kBowl,       Exp::kJug,  Exp::kPaper, Exp::kMirror, Exp::kTorch,
                            Exp::kBlackPaper, Exp::kTape, Exp::kTape,  Exp::kTape};
constexpr int kAllDrops = 9;

class Experiment11 : public labtest::Lab {
  protected:
    Experiment11() { start(); }
    void start() {
        phase = 11;
        isOpenConlusion = true;
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
    }
    bool live(int tool) const { return scene->tools()[size_t(tool)].button->opacity() == 255; }
    eng::Sprite* dragImage(int tool) const { return scene->tools()[size_t(tool)].dragImage.get(); }
    eng::Sprite* target(int tool) const { return scene->tools()[size_t(tool)].target.get(); }
    eng::Sprite* pointer() const { return scene->hint()->pointer(); }
    bool pointerShown() const { return pointer()->opacity() == 255; }

    // Waits for the tool to become current and takes it; the finger stays down on the tray.
    void take(int tool) {
        ASSERT_GE(secondsUntil([&] { return live(tool); }, 10), 0) << "tool " << tool << " never current";
        harness->down(kTray);
        ASSERT_TRUE(scene->tools()[size_t(tool)].dragging) << "tool " << tool;
    }
    // Takes the tool and carries it onto its target; the step runs on that move, the finger then lifts.
    void place(int tool) {
        take(tool);
        const Vec2 at = target(tool)->position();
        harness->move(at);
        harness->up(at);
    }
    void playDrops(int n) {
        for (int k = 0; k < n; ++k)
            place(kDrops[k]);
    }
    // The whole tray, then the assembly carried to its place and the switch armed.
    void playToTheSwitch() {
        playDrops(kAllDrops);
        harness->drag(kOnTheTorch, kMount, 0.3f);
        ASSERT_GE(secondsUntil([&] { return scene->switchArmed(); }, 1), 0);
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }
    // Where the stage's particle layer fired its latest small burst.
    Vec2 lastBurst() const {
        Vec2 at{-1, -1};
        for (auto& child : scene->stageParticles()->children())
            if (dynamic_cast<eng::ParticleSystem*>(child.get())) at = child->position();
        return at;
    }

    Exp* scene = nullptr;
};

TEST_F(Experiment11, CreationNamesTheScreenBeforeTheLabStageNamesItsOwn) {
    const size_t mark = host.mark();
    start();
    std::vector<std::string> names;
    for (const HostCall& call : host.callsSince(mark))
        if (call.method == "sendScreen") names.push_back(call.argument);
    EXPECT_EQ(names, (std::vector<std::string>{"Brimlab_Phase11_How_Is_A_Rainbow_Formed",
                                               "Brimlab_SettingButtons", "Brimlab_PlayArea"}));
    EXPECT_TRUE(from_class);
}

TEST_F(Experiment11, EachDropSparklesAtItsPlaceAndTheTrayMovesOnAtOnceOrLater) {
    struct Case {
        const char* drop;
        int dropsBefore;
        Vec2 burst;
        int next;      // the tool that becomes current
        float seconds; // from the drop: the slide's start plus its 1 s
    };
    const Case cases[] = {
        {"bowl, at the bowl's back", 0, {451, 288}, Exp::kJug, 1},
        {"jug, after pouring", 1, {801, 449}, Exp::kPaper, 4},
        {"paper, a second later", 2, {994, 399}, Exp::kMirror, 2},
        {"mirror", 3, {352, 309}, Exp::kTorch, 1},
        {"torch", 4, {791, 321}, Exp::kBlackPaper, 1},
        {"black paper, a second later, with its burst beside the target", 5, {634, 226}, Exp::kTape, 2},
        {"first tape strip: the tape is live again at once", 6, {652, 263}, Exp::kTape, 0},
        {"second tape strip", 7, {666, 153}, Exp::kTape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        start();
        playDrops(c.dropsBefore);
        take(kDrops[c.dropsBefore]);
        harness->move(target(kDrops[c.dropsBefore])->position());
        harness->step(); // a burst without delay fires on the next frame
        EXPECT_EQ(lastBurst(), c.burst);
        EXPECT_NEAR(secondsUntil([&] { return live(c.next); }, 6) + 1.0f / 60, c.seconds, 0.05f);
    }

    // After the third strip the tray slides once more and nothing is current any more.
    start();
    playDrops(kAllDrops);
    harness->advance(1.1f);
    EXPECT_EQ(scene->liveTool(), -1);
    EXPECT_NEAR(scene->tools()[Exp::kTape].button->position().y, 134, 0.5f) << "one slot below the band";
}

TEST_F(Experiment11, EachNarrationCutsTheLastOneShortExceptTheBowlsAndTheTwoCalls) {
    playToTheSwitch();
    harness->tap(kSwitch);

    // Which narration's id was stopped, and what started right after the stop.
    std::map<unsigned, std::string> fileOf;
    std::map<std::string, std::string> stoppedFor;
    const auto& events = audio.events();
    for (size_t k = 0; k < events.size(); ++k) {
        const auto& e = events[k];
        if (e.kind == Kind::PlayEffect) fileOf[e.id] = e.file;
        if (e.kind == Kind::StopEffect && fileOf.count(e.id) && k + 1 < events.size())
            stoppedFor[fileOf[e.id]] = events[k + 1].file;
    }
    struct Case {
        const char* narration;
        const char* cutShortBy; // empty: never stopped
    };
    const Case cases[] = {
        {"take a glass bowl.mp3", ""},
        {"now add some water to the bowl.mp3", "take a sheet of paper and place it on the stand.mp3"},
        {"take a sheet of paper and place it on the stand.mp3",
         "now place the mirror in the bowl of water.mp3"},
        {"now place the mirror in the bowl of water.mp3", "now take a torch.mp3"},
        {"now take a torch.mp3", "take a black paper and place it in front of the torch.mp3"},
        {"take a black paper and place it in front of the torch.mp3", "stick with the help of duct tap.mp3"},
        {"stick with the help of duct tap.mp3", "switch it on.mp3"},
        {"switch it on.mp3", "you'll see a rainbow effect on the sheet of paper.mp3"},
        {"place the torch in the correct position.mp3", ""},
        {"light on.mp3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.narration);
        EXPECT_EQ(plays(c.narration), 1u);
        const auto it = stoppedFor.find(c.narration);
        EXPECT_EQ(it == stoppedFor.end() ? "" : it->second, c.cutShortBy);
    }
    EXPECT_EQ(fileOf[scene->narrationId()], "you'll see a rainbow effect on the sheet of paper.mp3");
}

TEST_F(Experiment11, TheJugSlidesTheTrayOnlyOnceItHasPoured) {
    playDrops(1);
    const float jugY = 414;
    // Let go beside the bowl: home to its pick-up point, shown and live again, and the tray stays.
    take(Exp::kJug);
    harness->move(kNowhere);
    harness->up(kNowhere);
    EXPECT_FALSE(pointerShown()) << "a wrong drop hides the hint";
    harness->advance(0.55f);
    EXPECT_EQ(dragImage(Exp::kJug)->position(), lab::atKeepX(243, 493));
    EXPECT_FALSE(dragImage(Exp::kJug)->visible());
    EXPECT_TRUE(scene->tools()[Exp::kJug].button->visible());
    harness->advance(2);
    EXPECT_FALSE(scene->jugDone());
    EXPECT_TRUE(live(Exp::kJug));
    EXPECT_FLOAT_EQ(scene->tools()[Exp::kJug].button->position().y, jugY);

    // Poured: the jug stands at its target and tips, the water rises from 12 % to 60 % between 1 s and 2 s.
    place(Exp::kJug);
    EXPECT_TRUE(scene->jugDone());
    EXPECT_EQ(dragImage(Exp::kJug)->position(), target(Exp::kJug)->position());
    EXPECT_FLOAT_EQ(scene->waterBar()->percentage(), 12);
    harness->advance(0.95f);
    EXPECT_FLOAT_EQ(scene->waterBar()->percentage(), 12);
    harness->advance(1.1f);
    EXPECT_FLOAT_EQ(scene->waterBar()->percentage(), 60);
    EXPECT_EQ(scene->waterTop()->position(), lab::atKeepX(430, 295));
    // Home at 3 s: the button shows again, dimmed by the slide that starts there, and takes no pick-up.
    harness->advance(0.85f);
    EXPECT_FALSE(scene->tools()[Exp::kJug].button->visible());
    harness->advance(0.15f);
    EXPECT_TRUE(scene->tools()[Exp::kJug].button->visible());
    EXPECT_EQ(scene->tools()[Exp::kJug].button->opacity(), 125);
    harness->advance(1.1f);
    EXPECT_TRUE(live(Exp::kPaper));
    const size_t mark = audio.mark();
    scene->JugAction();
    EXPECT_EQ(scene->draggedTool(), -1);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
}

TEST_F(Experiment11, AWrongDropGlidesHomeHidesTheHintAndLeavesTheToolLive) {
    struct Case {
        const char* tool;
        int dropsBefore;
        Vec2 home;
    };
    const Case cases[] = {
        {"bowl", 0, {82, 330}},
        {"paper", 2, {82, 330}},
        {"mirror, to a place of its own", 3, {143, 490}},
        {"torch", 4, {143, 490}},
        {"black paper", 5, {82, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        start();
        playDrops(c.dropsBefore);
        const int tool = kDrops[c.dropsBefore];
        take(tool);
        EXPECT_FALSE(scene->tools()[size_t(tool)].button->visible());
        EXPECT_EQ(pointer()->position(), target(tool)->position());
        harness->move(kNowhere);
        harness->up(kNowhere);
        EXPECT_FALSE(pointerShown());
        harness->advance(0.55f);
        EXPECT_EQ(dragImage(tool)->position(), lab::atKeepX(c.home.x, c.home.y));
        EXPECT_FALSE(dragImage(tool)->visible());
        EXPECT_TRUE(scene->tools()[size_t(tool)].button->visible());
        EXPECT_TRUE(live(tool));
        // ... and it can be taken again at once.
        place(tool);
        EXPECT_FALSE(dragImage(tool)->visible());
    }
}

TEST_F(Experiment11, TheTapeIsTakenThreeTimesAndItsTargetMovesAfterEachStrip) {
    playDrops(6);
    const Vec2 strips[] = {{652, 263}, {666, 153}, {614, 204}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const Vec2 at = lab::atKeepX(strips[k].x, strips[k].y);
        EXPECT_EQ(target(Exp::kTape)->position(), at);
        take(Exp::kTape);
        // Dimmed in its slot, not hidden; the pointer shows where this strip goes.
        EXPECT_TRUE(scene->tools()[Exp::kTape].button->visible());
        EXPECT_EQ(scene->tools()[Exp::kTape].button->opacity(), 125);
        EXPECT_EQ(pointer()->position(), at);
        if (k == 1) {
            // A strip let go elsewhere comes home; the count and the target stay.
            harness->move(kNowhere);
            harness->up(kNowhere);
            EXPECT_FALSE(pointerShown());
            harness->advance(0.55f);
            EXPECT_TRUE(live(Exp::kTape));
            EXPECT_EQ(scene->tapeCount(), 1);
            EXPECT_EQ(target(Exp::kTape)->position(), at);
            EXPECT_FALSE(scene->assembly()[3]->visible());
            take(Exp::kTape);
        }
        EXPECT_FALSE(scene->assemblyReady());
        harness->move(at);
        harness->up(at);
        EXPECT_EQ(lastBurst(), at) << "where this strip went";
        EXPECT_EQ(scene->tapeCount(), k + 1);
        EXPECT_TRUE(scene->assembly()[size_t(2 + k)]->visible());
    }
    EXPECT_TRUE(scene->assemblyReady());
    for (eng::Sprite* s : scene->assembly())
        EXPECT_GT(s->numberOfRunningActions(), 0) << "the five pictures pulse";
}

TEST_F(Experiment11, TheTorchAssemblyIsCarriedAsOneAndJumpsBackWhenLetGo) {
    // Before the third strip the torch on the desk does nothing.
    playDrops(8);
    size_t mark = audio.mark();
    harness->drag(kOnTheTorch, kMount, 0.3f);
    EXPECT_FALSE(scene->assemblyDragging());
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
    EXPECT_EQ(scene->assembly()[0]->position(), kOnTheDesk);

    place(Exp::kTape);
    ASSERT_TRUE(scene->assemblyReady());
    // Taken: the pulse stops, the pointer shows the mount, the five come up to z 25 and follow the finger.
    mark = audio.mark();
    harness->down(kOnTheTorch);
    EXPECT_TRUE(scene->assemblyDragging());
    EXPECT_EQ(plays("Tap sound.mp3", mark), 1u);
    EXPECT_EQ(pointer()->position(), kMount);
    harness->move({400, 200});
    for (eng::Sprite* s : scene->assembly()) {
        EXPECT_EQ(s->position(), (Vec2{400, 200}));
        EXPECT_EQ(s->zOrder(), 25);
        EXPECT_EQ(s->numberOfRunningActions(), 0);
    }
    // Let go outside the mount: back on the desk in the same frame, pulsing again, still at z 25.
    harness->up({400, 200});
    EXPECT_FALSE(scene->assemblyDragging());
    EXPECT_TRUE(scene->assemblyReady());
    EXPECT_FALSE(pointerShown());
    for (eng::Sprite* s : scene->assembly()) {
        EXPECT_EQ(s->position(), kOnTheDesk);
        EXPECT_EQ(s->zOrder(), 25);
        EXPECT_GT(s->numberOfRunningActions(), 0);
    }

    // Carried into the mount: a 0.5 s glide with a turn, during which the switch cannot be worked.
    harness->drag(kOnTheTorch, kMount, 0.3f);
    EXPECT_FALSE(scene->assemblyReady());
    EXPECT_EQ(lastBurst(), kMount);
    harness->advance(0.25f);
    mark = audio.mark();
    harness->tap(kMount);
    harness->tap(kSwitch);
    EXPECT_EQ(plays("light on.mp3", mark), 0u);
    EXPECT_FALSE(scene->switchArmed());
    EXPECT_FALSE(scene->torchInAir()->visible());
    harness->advance(0.3f);
    for (eng::Sprite* s : scene->assembly()) {
        EXPECT_FALSE(s->visible());
        EXPECT_EQ(s->position(), kMount);
        EXPECT_FLOAT_EQ(s->rotation(), -40);
    }
    // The torch held up; the switch is armed where the target now stands.
    EXPECT_TRUE(scene->torchInAir()->visible());
    EXPECT_TRUE(scene->switchArmed());
    EXPECT_EQ(scene->torchTarget()->position(), kSwitch);
    EXPECT_EQ(pointer()->position(), kSwitch);
    EXPECT_EQ(plays("switch it on.mp3", mark), 1u);
}

TEST_F(Experiment11, TheSwitchLightsTheRainbowAndThePopupOpensFourSecondsLater) {
    playToTheSwitch();
    const size_t mark = audio.mark();
    harness->down(kSwitch);
    // Seconds since the tap.
    const double tapped = harness->director().gameTime();
    const auto since = [&] { return float(harness->director().gameTime() - tapped); };
    harness->up(kSwitch);
    EXPECT_FALSE(scene->switchArmed());
    EXPECT_EQ(plays("light on.mp3", mark), 1u);

    // The beam springs out over 0.2 s, the rainbow 0.1 s behind it.
    struct Sample {
        float at;
        float beam, rainbow;
    };
    const Sample samples[] = {{0.1f, 1.1f, 0}, {0.2f, 1, 1.1f}, {0.3f, 1, 1}};
    for (const Sample& s : samples) {
        harness->advance(s.at - since());
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(scene->lightBeam()->scaleX(), s.beam, 0.02f);
        EXPECT_NEAR(scene->rainbow()->scaleY(), s.rainbow, 0.02f);
    }
    // The small burst at (911, 482) after 0.7 s.
    harness->advance(0.65f - since());
    EXPECT_EQ(plays("particle.mp3", mark), 0u);
    harness->advance(0.1f);
    EXPECT_EQ(plays("particle.mp3", mark), 1u);
    EXPECT_EQ(lastBurst(), (Vec2{911, 482}));

    // Nothing the child does now changes the experiment.
    harness->tap(kSwitch);
    harness->drag(kOnTheTorch, kMount, 0.3f);
    harness->drag(kTray, kSwitch, 0.3f);
    EXPECT_EQ(plays("light on.mp3", mark), 1u);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);

    // The popup and the big burst (a second "particle.mp3") 4 s after the tap.
    harness->advance(3.95f - since());
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(plays("particle.mp3", mark), 1u);
    harness->advance(0.1f);
    ASSERT_TRUE(popupOpen());
    EXPECT_EQ(plays("particle.mp3", mark), 2u);
    auto* popup = eng::findType<ConclusionPopup>(scene);
    EXPECT_TRUE(popup->conclusionMode());
    EXPECT_EQ(popup->zOrder(), 5000);
    EXPECT_EQ(scene->settingsOverlay()->gearMenu()->position(), (Vec2{100000, 100000}));
}

TEST_F(Experiment11, TheBackKeyLeavesForTheMapAtEveryStageAndNothingNewIsSaidOnTheWay) {
    struct Stage {
        const char* name;
        int drops;
        float thenWait; // seconds after the last drop (or after the tray)
        bool mount;     // the assembly carried into its place after the drops
    };
    const Stage stages[] = {
        {"tray sliding in, just before the bowl is current", 0, 1.9f, false},
        {"bowl", 0, 2.1f, false},
        {"the slide that makes the jug current", 1, 0.9f, false},
        {"pouring", 2, 0.5f, false},
        {"paper on its stand", 3, 0.5f, false},
        {"tape strips", 7, 0.1f, false},
        {"assembly ready", kAllDrops, 1.1f, false},
        {"mounting, just before the switch is armed", kAllDrops, 0, true},
        {"switch armed", kAllDrops, 1, true},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        start();
        playDrops(s.drops);
        if (s.mount) harness->drag(kOnTheTorch, kMount, 0.45f);
        harness->advance(s.thenWait);
        const size_t mark = audio.mark();
        harness->back();
        EXPECT_TRUE(harness->director().isFading());
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(Kind::StopAllEffects, mark).size(), 1u);
        int fadeFrames = 0;
        while (harness->director().isFading() && fadeFrames < 600) {
            harness->step();
            ++fadeFrames;
        }
        EXPECT_NEAR(fadeFrames, 30, 1) << "a 0.5 s fade";
        EXPECT_EQ(sceneClass(), "Levelscreen");
        for (const char* narration :
             {"take a glass bowl.mp3", "now add some water to the bowl.mp3", "switch it on.mp3"})
            EXPECT_EQ(plays(narration, mark), 0u) << narration;
    }

    // During the last 4 s: the popup never opens.
    start();
    playToTheSwitch();
    harness->tap(kSwitch);
    harness->advance(3.7f);
    const size_t mark = audio.mark();
    harness->back();
    while (harness->director().isFading())
        harness->step();
    EXPECT_EQ(sceneClass(), "Levelscreen");
    harness->advance(1);
    EXPECT_FALSE(audio.musicPlayedSince("Conclusion11.mp3", mark));
}

} // namespace

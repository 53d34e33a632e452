// The tool-tray pattern on a small experiment of two tools: which tool responds, one tool out at a time, the
// wrong drop, the drop on entering the target, and the narration gate.
#include "lab/TrayExperiment.h"
#include "lab_fixture.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using lab::at;

const char* kButton = "Phase1_water_in_beacker_air_pressure_PANELbeacker.png";
const char* kDrag = "Phase1_water_in_beacker_air_pressure_Full Beaker.png";
// Tool a's target rectangle is the 72 x 72 box around (573, 142); tool b's around (860, 526).
const Vec2 kTray{78, 414}, kTargetA{573, 142}, kHomeA{141, 357};

// Tool a stays where it is dropped and slides the tray at once; tool b is carried back to the tray in 1 s and
// slides the tray from its close animation.
class TwoTools : public TrayExperiment {
  public:
    static std::shared_ptr<TwoTools> create() { return make<TwoTools>(); }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<TwoTools>(); }

    // The flags the next scene is built with.
    static inline TrayLayout nextLayout{};
    static inline ScreenNameAt nextScreenNameAt = ScreenNameAt::kLast;
    ScreenNameAt screenNameAt() const override { return nextScreenNameAt; }

    int drops[2] = {0, 0};
    int closedAfterStep = 0;
    using ExperimentScene::setSoundIndex;
    using TrayExperiment::button;
    using TrayExperiment::dragImage;

  protected:
    void PlayArea_Create() override {}
    void Button_Create() override {
        buildTray({{.name = "a",
                    .button = kButton,
                    .drag = kDrag,
                    .pickUp = at(141, 357),
                    .target = at(573, 142),
                    .place = PlaceDrop{.slide = {TraySlide::kNow}},
                    .then = [this] { ++drops[0]; }},
                   {.name = "b",
                    .button = kButton,
                    .drag = kDrag,
                    .pickUp = at(238, 475),
                    .target = at(860, 526),
                    .place = PlaceDrop{.slide = {TraySlide::kOnClose}},
                    .carryBack = CarryBack{.delay = 1},
                    .then = [this] { ++drops[1]; },
                    .closedAfterStep = [this] { ++closedAfterStep; }}},
                  nextLayout);
    }
    void Begin() override {
        setNarrations({{.index = 1, .file = "one.mp3"}, {.index = 2, .file = "two.mp3"}});
        openAppreciation();
        FirstAllObjectsDown();
    }
};

class Pattern : public labtest::Lab {
  protected:
    explicit Pattern(TrayLayout layout = {}) {
        TwoTools::nextLayout = layout;
        show(TwoTools::scene());
        harness->step();
        scene = find<TwoTools>();
    }
    // The tray has slid in and tool a is live.
    void trayIn() { harness->advance(1.05f); }
    TwoTools* scene = nullptr;
};

TEST_F(Pattern, OnlyTheLiveToolRespondsAndADimmedOneMakesNoSound) {
    // While the tray slides in, tool a passes the open slot still dimmed: touching it does nothing at all.
    ASSERT_GT(secondsUntil([&] { return scene->button(0)->position().y < 450; }, 1), 0);
    ASSERT_EQ(scene->button(0)->opacity(), 125);
    size_t mark = audio.mark();
    harness->tap(scene->button(0)->position());
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
    EXPECT_EQ(scene->draggedTool(), -1);

    trayIn();
    ASSERT_EQ(scene->liveTool(), 0);
    harness->down(kTray);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 1u);
    EXPECT_EQ(scene->draggedTool(), 0);
    EXPECT_EQ(scene->hint()->pointer()->position(), kTargetA);
    EXPECT_EQ(scene->dragImage(0)->position(), kHomeA);
    EXPECT_TRUE(scene->dragImage(0)->visible());
}

TEST_F(Pattern, TwoToolsAreNeverOutAtOnce) {
    trayIn();
    harness->down(kTray, 0);
    ASSERT_EQ(scene->draggedTool(), 0);
    for (auto& t : scene->tools())
        EXPECT_FALSE(t.button->isEnabled()) << t.spec.name;

    // Even a lit tool under a second finger stays in the tray while the first is out.
    scene->button(1)->setPosition(kTray);
    scene->button(1)->setOpacity(255);
    size_t mark = audio.mark();
    harness->down(kTray, 1);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 0u);
    EXPECT_FALSE(scene->tools()[1].dragging);
    harness->up(kTray, 1);

    harness->up({400, 600}, 0);
    harness->advance(0.55f);
    for (auto& t : scene->tools())
        EXPECT_TRUE(t.button->isEnabled()) << t.spec.name;
}

TEST_F(Pattern, AWrongDropGlidesHomeInHalfASecondAndTheToolIsLiveAgain) {
    trayIn();
    harness->drag(kTray, {400, 600}, 0.3f);
    eng::Sprite* d = scene->dragImage(0);
    EXPECT_FALSE(scene->button(0)->visible());
    harness->advance(0.45f);
    EXPECT_TRUE(d->visible());
    EXPECT_GT(d->position().distance(kHomeA), 1);
    harness->advance(0.1f);
    EXPECT_EQ(d->position(), kHomeA);
    EXPECT_FALSE(d->visible());
    EXPECT_TRUE(scene->button(0)->visible());
    EXPECT_TRUE(scene->button(0)->isEnabled());
    EXPECT_EQ(scene->liveTool(), 0);
    EXPECT_EQ(scene->drops[0], 0);

    size_t mark = audio.mark();
    harness->down(kTray);
    EXPECT_EQ(plays("Tap sound.mp3", mark), 1u);
    EXPECT_EQ(scene->draggedTool(), 0);
}

TEST_F(Pattern, EnteringTheTargetCompletesTheStepEvenIfTheFingerLeavesAgain) {
    trayIn();
    harness->down(kTray);
    harness->move(kTargetA + Vec2{30, 30}); // just inside the corner of the 72 x 72 box
    EXPECT_EQ(scene->drops[0], 1);
    harness->move({400, 600});
    harness->up({400, 600});
    harness->advance(1.1f);
    EXPECT_EQ(scene->drops[0], 1);
    EXPECT_FALSE(scene->dragImage(0)->visible());
    EXPECT_EQ(scene->button(0)->position(), (Vec2{10000, 10000 - TrayExperiment::kSlot}));
    // The next tool arrived; the first one is not shown again.
    EXPECT_EQ(scene->liveTool(), 1);
    EXPECT_FALSE(scene->button(0)->visible());
}

TEST_F(Pattern, AMoveOutsideTheTargetOnlyCarriesTheImage) {
    trayIn();
    harness->down(kTray);
    // One point short of the box's edge.
    harness->move(kTargetA - Vec2{37, 0});
    EXPECT_EQ(scene->drops[0], 0);
    EXPECT_EQ(scene->dragImage(0)->position(), (kTargetA - Vec2{37, 0}));
    harness->move(kTargetA - Vec2{36, 0});
    EXPECT_EQ(scene->drops[0], 1);
}

TEST_F(Pattern, TheNarrationGateLetsOneNarrationThroughPerSecond) {
    harness->advance(1.05f); // the gate opened at creation is open for good after its first second
    size_t mark = audio.mark();
    scene->setSoundIndex(1);
    scene->sound_APPRECIATION();
    scene->sound_APPRECIATION();
    harness->advance(0.5f);
    scene->setSoundIndex(2);
    scene->sound_APPRECIATION();
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"one.mp3"}));
    harness->advance(0.55f);
    scene->sound_APPRECIATION();
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"one.mp3", "two.mp3"}));
}

TEST_F(Pattern, ACarriedBackToolGoesOnWithTheChainOnlyAfterItsStep) {
    trayIn();
    harness->drag(kTray, at(573, 142), 0.2f);
    harness->up(at(573, 142));
    harness->advance(1.05f);
    ASSERT_EQ(scene->liveTool(), 1);
    const float trayY = scene->button(1)->position().y;

    // A wrong drop comes back through the close animation too, and the tray stays.
    harness->drag(kTray, {400, 600}, 0.2f);
    harness->up({400, 600});
    harness->advance(1.6f);
    EXPECT_TRUE(scene->button(1)->visible());
    EXPECT_EQ(scene->button(1)->position().y, trayY);
    EXPECT_EQ(scene->closedAfterStep, 0);

    // The drop: the button stays in the tray, hidden while the tool travels back for 1 s + 0.5 s, then shows
    // and the tray slides.
    harness->down(kTray);
    harness->move(at(860, 526));
    EXPECT_EQ(scene->drops[1], 1);
    harness->up(at(860, 526));
    harness->advance(1.45f);
    EXPECT_FALSE(scene->button(1)->visible());
    EXPECT_EQ(scene->closedAfterStep, 0);
    harness->advance(0.1f);
    EXPECT_TRUE(scene->button(1)->visible());
    EXPECT_EQ(scene->closedAfterStep, 1);
    harness->advance(1.05f);
    EXPECT_FLOAT_EQ(scene->button(1)->position().y, trayY - TrayExperiment::kSlot);
}

TEST_F(Pattern, CreationMarksTheSceneAsAnExperimentAndNamesItWhereTheExperimentSays) {
    EXPECT_TRUE(from_class);
    struct Case {
        TwoTools::ScreenNameAt at;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {TwoTools::ScreenNameAt::kFirst, {"Brimlab_TwoTools", "Brimlab_SettingButtons", "Brimlab_PlayArea"}},
        {TwoTools::ScreenNameAt::kAfterLabStage,
         {"Brimlab_SettingButtons", "Brimlab_PlayArea", "Brimlab_TwoTools"}},
        {TwoTools::ScreenNameAt::kLast, {"Brimlab_SettingButtons", "Brimlab_PlayArea", "Brimlab_TwoTools"}},
    };
    for (const Case& c : cases) {
        TwoTools::nextScreenNameAt = c.at;
        const size_t mark = host.mark();
        auto made = TwoTools::create();
        std::vector<std::string> names;
        for (const HostCall& call : host.callsSince(mark))
            if (call.method == "sendScreen") names.push_back(call.argument);
        EXPECT_EQ(names, c.names) << int(c.at);
    }
    TwoTools::nextScreenNameAt = TwoTools::ScreenNameAt::kLast;
}

// The tray's flags, each against the pattern's default.
struct FlagCase {
    const char* name;
    TrayLayout layout;
    bool buttonsDisabledWhileOut;
    bool hintAfterWrongDrop;
    bool settingsHiddenByDimmedTouch;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class TrayFlags : public Pattern, public ::testing::WithParamInterface<FlagCase> {
  protected:
    TrayFlags() : Pattern(GetParam().layout) {}
};

TEST_P(TrayFlags, ChangeOnlyWhatTheyName) {
    const FlagCase& c = GetParam();
    // A touch on tool a while it is still dimmed, on its way in.
    ASSERT_GT(secondsUntil([&] { return scene->button(0)->position().y < 450; }, 1), 0);
    harness->down(scene->button(0)->position());
    EXPECT_EQ(!scene->settingsOverlay()->gearMenu()->visible(), c.settingsHiddenByDimmedTouch);
    EXPECT_EQ(scene->draggedTool(), -1);
    harness->up(scene->button(0)->position());

    trayIn();
    harness->down(kTray);
    EXPECT_EQ(!scene->button(1)->isEnabled(), c.buttonsDisabledWhileOut);
    harness->up({400, 600});
    harness->advance(0.6f);
    EXPECT_EQ(scene->hint()->pointer()->opacity() > 0, c.hintAfterWrongDrop);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TrayFlags,
    ::testing::Values(FlagCase{"Default", {}, true, true, false},
                      FlagCase{"ButtonsNeverDisabled", {.buttonsNeverDisabled = true}, false, true, false},
                      FlagCase{"HideHintOnReturn", {.hideHintOnReturn = true}, true, false, false},
                      FlagCase{
                          "HideSettingsFirst", {.hideSettingsBeforeOpacityTest = true}, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tools as experiment 2's jars and experiment 12's jug water are made: b uses a's drag image and target
// marker, c stands outside the tray.
class SharedTools : public TrayExperiment {
  public:
    static std::shared_ptr<SharedTools> create() { return make<SharedTools>(); }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<SharedTools>(); }

  protected:
    void PlayArea_Create() override {}
    void Button_Create() override {
        buildTray(
            {{.name = "a", .button = kButton, .drag = kDrag, .pickUp = at(141, 357), .target = at(573, 142)},
             {.name = "b",
              .button = kButton,
              .drag = kDrag,
              .pickUp = at(141, 357),
              .target = at(573, 142),
              .shareImagesOf = 0},
             {.name = "c",
              .button = kButton,
              .drag = kDrag,
              .pickUp = at(300, 300),
              .target = at(860, 526),
              .inTray = false,
              .buttonAt = kTray}});
    }
    void Begin() override { FirstAllObjectsDown(); }
};

class SharedPattern : public labtest::Lab {};

TEST_F(SharedPattern, ToolsCanShareTheirPicturesAndStandOutsideTheTray) {
    show(SharedTools::scene()); // the first scene runs at once
    auto* scene = find<SharedTools>();
    const auto& t = scene->tools();
    EXPECT_EQ(t[1].dragImage, t[0].dragImage);
    EXPECT_EQ(t[1].target, t[0].target);
    EXPECT_NE(t[2].dragImage, t[0].dragImage);
    // The second tray tool takes the second slot; the one outside the tray keeps its place and is never
    // selected, although it stands in the current-tool band.
    EXPECT_FLOAT_EQ(t[1].button->position().y, 974 + TrayExperiment::kSlot);
    harness->advance(1.05f);
    EXPECT_EQ(t[2].button->position(), kTray);
    EXPECT_EQ(t[2].button->opacity(), 125);
    EXPECT_EQ(scene->liveTool(), 0);
}

} // namespace

// Experiment 5, the lava bottle, on the headless engine with placeholder pictures (every picture 64 x 64):
// which thumbnail can be taken, the drop test against the hint square, the release glide, the oil step's
// pause of touches, the dropper's taps, and a whole play to the conclusion popup. Also the scripted play's
// `set stored`, with which the experiment's play-through starts from a prepared progress.
#include "app/globals.h"
#include "app/host.h"
#include "app/replay.h"
#include "app/scene_factory.h"
#include "engine/audio.h"
#include "engine/harness.h"
#include "engine/particles.h"
#include "engine/settings_store.h"
#include "experiments/Phase5_Lava_Bottle.h"
#include "lab/PlayArea.h"
#include "screens/ConclusionPopup.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using eng::Vec2;
using Lava = Phase5_Lava_Bottle;

class LavaBottle : public testing::Test {
  protected:
    LavaBottle() {
        resetGlobals();
        clearSceneRegistry();
        eng::setAudio(&audio);
        eng::setSettings(&store);
        setHost(&host);
        harness = std::make_unique<eng::Harness>();
        phase = 5;
        isOpenConlusion = true; // the instruction ran before the experiment
        harness->run(Lava::scene());
        harness->step();
        scene = harness->find<Lava>();
        // The panel's intro: the bottle glides in over 1 s, the funnel over 2 s.
        harness->advance(2.1f);
    }
    ~LavaBottle() override {
        harness.reset();
        eng::setAudio(nullptr);
        eng::setSettings(nullptr);
        setHost(nullptr);
        resetGlobals();
    }

    static constexpr Vec2 kToolPoint{80, 420};

    // A finger that puts the drag image (100 above the finger) centred on `p`.
    static Vec2 fingerFor(Vec2 p) { return {p.x, p.y - 100}; }

    bool tapSoundSince(size_t mark) const { return audio.effectPlayedSince("Tap sound.mp3", mark); }

    // Takes the live tool at the tool point and drops it on its hint point; the finger stays down.
    void dropLiveTool() {
        int step = scene->stepIndex();
        harness->down(kToolPoint);
        ASSERT_TRUE(scene->isDragging()) << "step " << step;
        harness->move(fingerFor(scene->hintPoint(step)));
        ASSERT_FALSE(scene->isDragging()) << "step " << step;
    }
    void tapOn(eng::Node* n) { harness->tap(n->position()); }

    // Plays the steps before `step`, leaving the scene where the child takes that step's tool.
    void playTo(int step) {
        const auto play = [&](int k, auto&& rest) {
            if (step <= k) return;
            rest();
        };
        play(Lava::kBottle, [&] {
            dropLiveTool();
            harness->up(fingerFor(scene->hintPoint(Lava::kBottle)));
            harness->advance(3.1f); // ShowNextTool after 2 s, then a 1 s glide
        });
        play(Lava::kFunnel, [&] {
            dropLiveTool();
            harness->up({0, 0});
            harness->advance(3.1f);
        });
        play(Lava::kJug, [&] {
            dropLiveTool();
            harness->up({0, 0});
            harness->advance(4.8f); // the jug's pour ends in ShowNextTool at 3.7 s
        });
        play(Lava::kOil, [&] {
            dropLiveTool();
            harness->up({0, 0});
            harness->advance(4.1f); // touches come back after 4 s
            tapOn(scene->dragImage(Lava::kFunnel));
            harness->advance(1.1f);
        });
        play(Lava::kDropper, [&] {
            dropLiveTool();
            harness->up({0, 0});
            harness->advance(0.7f);
            for (int n = 0; n < 4; ++n)
                tapOn(scene->dragImage(Lava::kDropper));
            harness->advance(3.4f); // the dropper goes home 1.5 + 0.3 + 0.5 s later, then a 1 s glide
        });
        play(Lava::kPacket, [&] {
            dropLiveTool();
            harness->up({0, 0});
            harness->advance(0.4f);
            tapOn(scene->dragImage(Lava::kPacket));
            harness->advance(4.1f); // the packet comes home 3 s later, then a 1 s glide
        });
    }

    eng::RecordingAudio audio;
    eng::SettingsStore store;
    RecordingHost host;
    std::unique_ptr<eng::Harness> harness;
    Lava* scene = nullptr;
};

TEST_F(LavaBottle, OnlyTheLiveThumbnailCanBeTaken) {
    ASSERT_NE(scene, nullptr);
    eng::Sprite* funnelThumb = scene->thumbnail(Lava::kFunnel);
    const Vec2 preview = funnelThumb->position();
    ASSERT_EQ(preview, (Vec2{80, 670}));

    // The funnel waits in the preview place: touching it does nothing, not even the tap sound.
    size_t mark = audio.mark();
    harness->tap(preview);
    EXPECT_FALSE(scene->isDragging());
    EXPECT_FALSE(tapSoundSince(mark));
    EXPECT_EQ(funnelThumb->position(), preview);

    // The bottle is live: it is taken, its drag image comes to the finger and the thumbnail leaves.
    mark = audio.mark();
    harness->down(kToolPoint);
    EXPECT_TRUE(scene->isDragging());
    EXPECT_TRUE(tapSoundSince(mark));
    EXPECT_EQ(scene->dragImage(Lava::kBottle)->position(), kToolPoint);
    EXPECT_EQ(scene->thumbnail(Lava::kBottle)->position(), (Vec2{50000, 50000}));
    harness->move(fingerFor(scene->hintPoint(Lava::kBottle)));
    harness->up({0, 0});
    ASSERT_EQ(scene->stepIndex(), Lava::kFunnel);

    // The step counter, not the place, makes a tool live: nothing is taken at the tool point any more, and
    // the funnel can be taken while it still waits above.
    mark = audio.mark();
    harness->tap(kToolPoint);
    EXPECT_FALSE(tapSoundSince(mark));
    harness->down(preview);
    EXPECT_TRUE(scene->isDragging());
    EXPECT_EQ(scene->dragImage(Lava::kFunnel)->position(), preview);
}

TEST_F(LavaBottle, DropNeedsTheDragImageToTouchTheSixtyPointHintSquare) {
    harness->down(kToolPoint);
    const Vec2 hint = scene->hintPoint(Lava::kBottle);
    ASSERT_EQ(scene->hint()->pointer()->position(), hint);
    const eng::Rect square = scene->GetHintRect();
    EXPECT_EQ(square, (eng::Rect{hint.x - 30, hint.y - 30, 60, 60}));

    // Centre distances at which the drag image's box just misses the square, on each side.
    const eng::Size box = scene->dragImage(Lava::kBottle)->boundingBox().size;
    const float reachX = box.width / 2 + 30, reachY = box.height / 2 + 30;
    const Vec2 misses[] = {{reachX + 1, 0}, {-reachX - 1, 0}, {0, reachY + 1}, {0, -reachY - 1}};
    for (Vec2 m : misses) {
        harness->move(fingerFor(hint + m));
        EXPECT_TRUE(scene->isDragging()) << m.x << ", " << m.y;
        EXPECT_EQ(scene->stepIndex(), Lava::kBottle);
    }
    // Edges touching count; the drop happens during the drag, the finger still down.
    harness->move(fingerFor(hint + Vec2{reachX, reachY}));
    EXPECT_FALSE(scene->isDragging());
    EXPECT_EQ(scene->stepIndex(), Lava::kFunnel);
}

TEST_F(LavaBottle, HintSquareFollowsThePointerSpriteNotTheHintPoint) {
    harness->down(kToolPoint);
    const Vec2 hint = scene->hintPoint(Lava::kBottle);
    eng::Sprite* pointer = scene->hint()->pointer();
    // The pointer is elsewhere and drawn three times as large: the square is still 60 x 60 around it.
    const Vec2 moved{300, 500};
    pointer->setPosition(moved);
    pointer->setScale(3);
    EXPECT_EQ(scene->GetHintRect(), (eng::Rect{270, 470, 60, 60}));

    harness->move(fingerFor(hint));
    EXPECT_TRUE(scene->isDragging());
    const float reachX = scene->dragImage(Lava::kBottle)->boundingBox().size.width / 2 + 30;
    harness->move(fingerFor(moved + Vec2{reachX + 1, 0}));
    EXPECT_TRUE(scene->isDragging());
    harness->move(fingerFor(moved));
    EXPECT_FALSE(scene->isDragging());
    EXPECT_EQ(scene->stepIndex(), Lava::kFunnel);
}

TEST_F(LavaBottle, ReleasedDragGlidesBackToTheToolPoint) {
    eng::Sprite* bottle = scene->dragImage(Lava::kBottle);
    eng::Sprite* thumb = scene->thumbnail(Lava::kBottle);
    harness->down(kToolPoint);
    const Vec2 released{400, 200};
    harness->move(released);
    const Vec2 lifted = bottle->position();
    ASSERT_EQ(lifted, (Vec2{400, 300}));
    harness->up(released);
    EXPECT_FALSE(scene->isDragging());
    EXPECT_EQ(scene->hint()->pointer()->opacity(), 0);

    // Half way home after 0.5 s; the thumbnail is still away.
    harness->advance(0.5f);
    Vec2 half = bottle->position();
    EXPECT_LT(half.x, lifted.x);
    EXPECT_GT(half.x, kToolPoint.x);
    EXPECT_EQ(thumb->position(), (Vec2{50000, 50000}));

    // After 1 s the drag image is parked off screen and the thumbnail is back; the tool can be taken again.
    harness->advance(0.55f);
    EXPECT_EQ(bottle->position(), (Vec2{50000, 50000}));
    EXPECT_EQ(thumb->position(), kToolPoint);
    EXPECT_EQ(scene->stepIndex(), Lava::kBottle);
    harness->down(kToolPoint);
    EXPECT_TRUE(scene->isDragging());
}

TEST_F(LavaBottle, OilPourTakesNoTouchForFourSeconds) {
    playTo(Lava::kOil);
    ASSERT_EQ(scene->stepIndex(), Lava::kOil);
    dropLiveTool();
    EXPECT_EQ(scene->stepIndex(), Lava::kDropper);
    EXPECT_FALSE(scene->touchEnabled());
    // The finger's end is not seen by the scene, so the settings come back with the drop.
    EXPECT_TRUE(scene->settingsOverlay()->gearMenu()->visible());
    harness->up({0, 0});

    // The funnel runs one action from the drop on, so only the pause keeps it from being tapped away.
    eng::Sprite* funnel = scene->dragImage(Lava::kFunnel);
    harness->advance(3.5f);
    ASSERT_EQ(funnel->numberOfRunningActions(), 1);
    size_t mark = audio.mark();
    tapOn(funnel);
    EXPECT_FALSE(tapSoundSince(mark));
    EXPECT_FALSE(audio.effectPlayedSince("add few drops of red food color.mp3", mark));

    harness->advance(0.5f);
    EXPECT_TRUE(scene->touchEnabled());
    mark = audio.mark();
    tapOn(funnel);
    EXPECT_TRUE(tapSoundSince(mark));
    EXPECT_TRUE(audio.effectPlayedSince("add few drops of red food color.mp3", mark));
    // Flying away it runs two actions, so a second tap does nothing.
    mark = audio.mark();
    tapOn(funnel);
    EXPECT_FALSE(tapSoundSince(mark));
}

TEST_F(LavaBottle, DropperReleasesDropsOnlyWhilePlacedAndAtFullOpacity) {
    playTo(Lava::kDropper);
    ASSERT_EQ(scene->stepIndex(), Lava::kDropper);
    dropLiveTool();
    harness->up({0, 0});
    harness->advance(0.7f);
    eng::Sprite* dropper = scene->dragImage(Lava::kDropper);
    ASSERT_TRUE(scene->dropperPlaced());
    ASSERT_EQ(dropper->position(), (Vec2{600, 600}));

    dropper->setOpacity(254);
    tapOn(dropper);
    EXPECT_EQ(scene->dropCounter(), 0);
    EXPECT_EQ(scene->drop(0)->scale(), 0);

    dropper->setOpacity(255);
    for (int n = 1; n <= 4; ++n) {
        tapOn(dropper);
        EXPECT_EQ(scene->dropCounter(), n);
    }
    EXPECT_EQ(scene->stepIndex(), Lava::kPacket);
    // A fifth tap releases nothing (the dropper has not left yet).
    tapOn(dropper);
    EXPECT_EQ(scene->dropCounter(), 4);

    // Each drop falls its own distance into the water; drops 1 and 2 then drift apart.
    harness->advance(3.5f);
    const float fallen[4] = {590 - 315, 590 - 320, 590 - 320, 590 - 325};
    const float drift[4] = {534, 514, 554, 534};
    for (int n = 0; n < 4; ++n) {
        EXPECT_FLOAT_EQ(scene->drop(n)->position().y, fallen[n]) << n;
        EXPECT_FLOAT_EQ(scene->drop(n)->position().x, drift[n]) << n;
        EXPECT_EQ(scene->drop(n)->fileName(), "Phase_5_red-drop-on-water-4.png") << n;
    }
    EXPECT_TRUE(audio.effectPlayedSince("add some alcaseltzer.mp3"));
    EXPECT_EQ(scene->thumbnail(Lava::kPacket)->position(), kToolPoint);
}

TEST_F(LavaBottle, PlaysThroughTheTorchToTheConclusionPopup) {
    playTo(Lava::kTorch);
    ASSERT_EQ(scene->stepIndex(), Lava::kTorch);
    EXPECT_FLOAT_EQ(scene->waterLevel()->percentage(), 100);
    EXPECT_FLOAT_EQ(scene->oilLevel()->percentage(), 100);
    EXPECT_FLOAT_EQ(scene->jugLevel()->percentage(), 70);
    // The tablet was tapped 4.1 s ago: the bubbles start white, red, yellow, 1.5 s apart, moving with the
    // bottle.
    EXPECT_TRUE(scene->bubbles(0)->isActive());
    EXPECT_TRUE(scene->bubbles(1)->isActive());
    EXPECT_FALSE(scene->bubbles(2)->isActive());

    eng::Sprite* torch = scene->dragImage(Lava::kTorch);
    // Before it is placed the torch cannot be tapped (it is parked off screen with opacity 255).
    EXPECT_EQ(torch->opacity(), 255);
    dropLiveTool();
    harness->up({0, 0});
    harness->advance(0.4f);
    EXPECT_EQ(torch->opacity(), 254);
    EXPECT_EQ(torch->position(), (Vec2{368, 250}));

    tapOn(torch); // the bottle goes onto the torch, and both move right
    EXPECT_EQ(torch->opacity(), 253);
    harness->advance(1.1f);
    EXPECT_EQ(torch->position(), (Vec2{568, 250}));
    EXPECT_EQ(scene->dragImage(Lava::kBottle)->position(), (Vec2{533, 450}));
    EXPECT_FALSE(scene->lightOn());
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(scene->bubbles(k)->isActive()) << k;
        EXPECT_EQ(scene->bubbles(k)->positionType(), eng::ParticleConfig::PositionType::Grouped) << k;
    }

    tapOn(torch); // switched on
    EXPECT_TRUE(scene->lightOn());
    EXPECT_TRUE(scene->lightFlare()->visible());
    EXPECT_TRUE(scene->dimBackground()->visible());
    EXPECT_EQ(torch->fileName(), "Phase_5_Tool_Move_7off.png");
    // Nothing reacts any more; the popup opens 10 s after the switching-on tap, not before.
    tapOn(torch);
    harness->advance(9.8f);
    EXPECT_EQ(harness->find<ConclusionPopup>(), nullptr);
    harness->advance(0.3f);
    ConclusionPopup* popup = harness->find<ConclusionPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), scene->playArea());
    EXPECT_EQ(popup->zOrder(), 5000);
}

TEST(ReplaySetStored, WritesTypedValuesAndFlushesWithoutTakingAFrame) {
    test::TempDir data;
    eng::SettingsStore store(data.path() / "settings.plist");
    eng::setSettings(&store);
    ReplayParse p = parseReplay("set stored phase 5\n"
                                "set stored isGameLaunchFirstTime false\n"
                                "set stored volume 0.5\n"
                                "set stored \"a key\" \"some text\"\n",
                                "prepare.replay");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.script.commands.size(), 4u);
    EXPECT_EQ(p.script.commands[0].kind, ReplayCommand::Kind::SetStored);
    ReplayRunner runner(p.script, {});
    runner.beforeFrame(); // no Director is needed: nothing of it is touched
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());

    eng::SettingsStore reread(data.path() / "settings.plist");
    EXPECT_EQ(reread.values().find("phase")->type(), eng::PlistValue::Type::Integer);
    EXPECT_EQ(reread.getInt("phase"), 5);
    EXPECT_EQ(reread.values().find("isGameLaunchFirstTime")->type(), eng::PlistValue::Type::Bool);
    EXPECT_FALSE(reread.getBool("isGameLaunchFirstTime", true));
    EXPECT_FLOAT_EQ(reread.getFloat("volume"), 0.5f);
    EXPECT_EQ(reread.getString("a key"), "some text");
    eng::setSettings(nullptr);
}

TEST(ReplaySetStored, NamesTheLineOfAMalformedSet) {
    const char* bad[] = {"set phase 5", "set stored phase", "set stored phase 5 6"};
    for (const char* line : bad) {
        ReplayParse p = parseReplay(std::string("wait 1\n") + line, "bad.replay");
        EXPECT_EQ(p.error, "bad.replay:2: set takes stored, a key and a value") << line;
    }
}

} // namespace

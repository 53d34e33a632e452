// The lab's pieces: the settings overlay's guarded buttons, the tray's touch shields, the touch-down menu,
// the sound action, the hint pointer and the picture swap.
#include "engine/menu.h"
#include "lab/HintAnimation.h"
#include "lab/ImageChange.h"
#include "lab/MenuTouchDown.h"
#include "lab/PlayArea.h"
#include "lab/SoundAction.h"
#include "lab_fixture.h"
#include "screens/Levelscreen.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;

// Each test starts with the PlayArea scene shown and stepped once. stage is a plain pointer that
// owns nothing, so a test that lets the scene change must not use it afterwards.
class LabStage : public labtest::Lab {
  protected:
    LabStage() {
        show(PlayArea::scene());
        harness->step();
        stage = find<PlayArea>();
    }
    PlayArea* stage = nullptr;
};

// The column stands at design x 1100, squeezed by the overlay's 0.8 horizontal scale about the centre.
constexpr float kColumnX = 512 + (1100 - 512) * 0.8f;
// The x works out to 512 + 588 * 0.8 = 982.4. The two buttons share it and differ only in height.
const Vec2 kGear{kColumnX, 700}, kMenuButton{kColumnX, 580};

TEST_F(LabStage, SettingsButtonsAreUntouchableWhileClosedAndForTheFirst0_6SecondsAfterOpening) {
    size_t mark = audio.mark();
    harness->tap(kMenuButton);
    // The wait is longer than the 0.5 s an accepted tap needs to change the scene, so a tap
    // wrongly taken would show in the scene check too.
    harness->advance(0.6f);
    EXPECT_EQ(plays("other button.mp3", mark), 0u) << "closed";
    EXPECT_EQ(sceneClass(), "PlayArea");

    harness->tap(kGear);
    ASSERT_TRUE(stage->settings->isOpen());
    EXPECT_EQ(plays("other button.mp3", mark), 1u);
    harness->advance(0.5f);
    harness->tap(kMenuButton); // 0.53 s after opening
    // This takes the clock past the 0.6 s guard, and again gives a wrongly accepted tap time to
    // change the scene. The count still runs from the first mark, so the one sound is the gear's.
    harness->advance(0.6f);
    EXPECT_EQ(plays("other button.mp3", mark), 1u) << "too early";
    EXPECT_EQ(sceneClass(), "PlayArea");

    harness->tap(kMenuButton);
    EXPECT_EQ(plays("other button.mp3", mark), 2u);
    harness->advance(0.4f);
    EXPECT_EQ(sceneClass(), "PlayArea") << "the stage's own actions keep running for 0.5 s";
    // 0.4 + 0.15 = 0.55 s after the tap, just past the 0.5 s the scene change waits for.
    harness->advance(0.15f);
    EXPECT_EQ(sceneClass(), "Levelscreen");
}

TEST_F(LabStage, ClosingTheColumnMakesItsButtonsUntouchableAgain) {
    harness->tap(kGear);
    // A full second outlasts the 0.6 s guard, so the tap below can fail only because the column
    // was closed.
    harness->advance(1);
    harness->tap(kGear);
    ASSERT_FALSE(stage->settings->isOpen());
    // Marked after both gear taps, so that their sounds do not count.
    size_t mark = audio.mark();
    harness->tap(kMenuButton);
    harness->advance(1);
    EXPECT_EQ(plays("other button.mp3", mark), 0u);
    EXPECT_EQ(sceneClass(), "PlayArea");
}

TEST_F(LabStage, TheShieldsLeaveOnlyTheCurrentSlotOfTheTrayOpen) {
    int fired = 0;
    std::vector<std::shared_ptr<MenuTouchDown>> menus;
    for (float y : {150.f, 414.f, 650.f}) {
        auto item = eng::MenuItemImage::create("BtnJug.png", "BtnJug.png", [&](eng::MenuItem*) { ++fired; });
        auto menu = MenuTouchDown::createWithItems(item);
        menu->setPosition(78, y);
        stage->addChild(menu, 15);
        menus.push_back(menu);
    }
    harness->tap({78, 150});
    harness->tap({78, 650});
    EXPECT_EQ(fired, 0);
    harness->tap({78, 414});
    EXPECT_EQ(fired, 1);
}

// A layer that records the touches that reach the scene.
struct SceneTouches : eng::Layer {
    // Counts calls, not touches: several touches delivered in one call add one.
    int began = 0;
    SceneTouches() { setTouchEnabled(true); }
    void onTouchesBegan(const std::vector<eng::Touch*>&) override { ++began; }
};

TEST_F(LabStage, TheTouchDownMenuFiresAtOnceAndLetsTheTouchGoOnToTheScene) {
    auto layer = std::make_shared<SceneTouches>();
    harness->scene()->addChild(layer);
    int fired = 0;
    auto item = eng::MenuItemImage::create("BtnJug.png", "BtnJug.png", [&](eng::MenuItem*) { ++fired; });
    auto menu = MenuTouchDown::createWithItems(item);
    menu->setPosition(500, 400);
    harness->scene()->addChild(menu);

    harness->down({500, 400});
    EXPECT_EQ(fired, 1) << "on touch-down, not on release";
    EXPECT_EQ(layer->began, 1);
    harness->up({500, 400});
    EXPECT_EQ(fired, 1);

    // A hidden menu takes no touch, while the layer still hears it, so began goes from 1 to 2 and
    // fired stays at 1.
    menu->setVisible(false);
    harness->tap({500, 400});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(layer->began, 2);
}

// The items are centred at x 500 and 510 and the tap at 505 lies on both. Only the sum is checked,
// so which of the two fires is left open.
TEST_F(LabStage, TwoOverlappingTouchDownMenusFireOnceForOneTouch) {
    int fired[2] = {0, 0};
    for (int k : {0, 1}) {
        auto item =
            eng::MenuItemImage::create("BtnJug.png", "BtnJug.png", [&, k](eng::MenuItem*) { ++fired[k]; });
        auto menu = MenuTouchDown::createWithItems(item);
        menu->setPosition(500 + 10 * float(k), 400);
        harness->scene()->addChild(menu);
    }
    harness->tap({505, 400});
    EXPECT_EQ(fired[0] + fired[1], 1);
    // A second finger on the same place in the same frame is another touch.
    harness->director().queueTouch(eng::TouchPhase::Began, 1, {505, 400});
    // Both touches are queued before the single step, so they arrive in one frame. Their different
    // ids make them two touches, and the sum goes from 1 to 3.
    harness->director().queueTouch(eng::TouchPhase::Began, 2, {505, 400});
    harness->step();
    EXPECT_EQ(fired[0] + fired[1], 3);
}

TEST_F(LabStage, ASoundActionIsHeardForExactlyItsDuration) {
    auto a = audio.mark();
    stage->runAction(SoundAction::create("fill it with water.mp3", 0.5f));
    harness->step();
    ASSERT_TRUE(audio.isEffectPlaying("fill it with water.mp3"));
    harness->advance(0.45f);
    EXPECT_TRUE(audio.isEffectPlaying("fill it with water.mp3"));
    harness->advance(0.1f);
    EXPECT_FALSE(audio.isEffectPlaying("fill it with water.mp3"));

    // At 5 s the sound is far from its end, so the silence below comes from stopAllActions and not
    // from the duration running out.
    stage->runAction(SoundAction::create("take a beaker.mp3", 5));
    harness->step();
    ASSERT_TRUE(audio.isEffectPlaying("take a beaker.mp3"));
    stage->stopAllActions();
    EXPECT_FALSE(audio.isEffectPlaying("take a beaker.mp3"));
    EXPECT_EQ(plays("take a beaker.mp3", a), 1u);
}

TEST_F(LabStage, ADelayedHintStaysInvisibleUntilItsDelay) {
    HintAnimation* hint = stage->hint.get();
    hint->HideHint();
    hint->setHint(0.5f, 300, 200);
    EXPECT_EQ(hint->pointer()->position(), (Vec2{300, 200})) << "moved at once";
    harness->advance(0.45f);
    // The delay shows in the opacity alone: the position is set at once, and the opacity is 0 at
    // 0.45 s and 255 at 0.55 s.
    EXPECT_EQ(hint->pointer()->opacity(), 0);
    harness->advance(0.1f);
    EXPECT_EQ(hint->pointer()->opacity(), 255);
    EXPECT_TRUE(hint->pointer()->visible());
}

TEST_F(LabStage, APictureSwapShowsItsPictureFromTheEndOfItsDurationOn) {
    auto s = eng::Sprite::create("Arrow Animation1.png");
    stage->addChild(s);
    s->runAction(ImageChange::create("Arrow Animation2.png", 0.4f));
    harness->advance(0.35f);
    EXPECT_EQ(s->fileName(), "Arrow Animation1.png");
    harness->advance(0.1f);
    EXPECT_EQ(s->fileName(), "Arrow Animation2.png");
}

} // namespace

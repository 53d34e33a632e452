// Nodes that remove themselves or replace the scene from inside their own call-backs, and what a replaced
// scene leaves behind. Run under AddressSanitizer: a use after free fails the test run.
#include "engine/action.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/particles.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Counts its own live instances, which shows whether a node was really destroyed and not just
// detached from its parent. The count is static, so the fixture sets it to zero before each test.
struct Counted : Node {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// The harness is declared first, so it is constructed before the scene and outlives the fixture's
// reference to it. That reference keeps the scene alive: a test that expects the scene to be
// destroyed must reset it as well as replace the scene.
struct LifetimeTest : ::testing::Test {
    Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    void SetUp() override {
        Counted::alive = 0;
        h.run(scene);
    }
};

TEST_F(LifetimeTest, NodeRemovingItselfInItsActionCallbackStaysValidUntilTheFrameEnds) {
    auto n = std::make_shared<Counted>();
    scene->addChild(n);
    Node* raw = n.get();
    // From here on the test owns nothing, so the node lives only as long as the engine holds it.
    n.reset();
    bool touchedAfterRemoval = false;
    // The call-back runs inside the node's own action. Removal drops the scene's ownership there,
    // so something must keep the node alive until the frame is over. The one-second move behind it
    // must be dropped too: the count has to be zero after 0.2 seconds.
    raw->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, raw] {
                                        raw->removeFromParent();
                                        raw->setPosition(5, 5); // still valid here
                                        touchedAfterRemoval = raw->position().x == 5;
                                    }),
                                    MoveBy::create(1, {1, 1})));
    h.advance(0.2f);
    EXPECT_TRUE(touchedAfterRemoval);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(LifetimeTest, RemoveSelfActionAndScheduledSelfRemoval) {
    auto a = std::make_shared<Counted>(), b = std::make_shared<Counted>();
    scene->addChild(a);
    scene->addChild(b);
    // FAIL in the last step shows that a sequence goes no further once its node has removed
    // itself.
    a->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([] { FAIL(); })));
    Node* rb = b.get();
    b->scheduleOnce(
        "bye", [rb] { rb->removeFromParent(); }, 0.1f);
    a.reset(), b.reset();
    h.advance(0.5f);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(LifetimeTest, ReplacingTheSceneInsideACallbackReleasesTheOldSceneWithEverything) {
    auto child = std::make_shared<Counted>();
    scene->addChild(child);
    // Neither this action nor the timer below ends by itself, so the zero counts at the end can
    // come only from the release of the scene.
    child->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    child->schedule(
        "forever", [](float) {}, 0);
    std::weak_ptr<Scene> oldScene = scene;
    Node* raw = child.get();
    child.reset();
    raw->scheduleOnce(
        "switch",
        [this] {
            h.director().replaceScene(Scene::create());
            // Drops the last reference of the test while the scene's own timer is running; the
            // scene must last until the frame ends.
            scene.reset();
        },
        0.2f);
    h.advance(0.2f);
    EXPECT_TRUE(oldScene.expired());
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(h.director().actions().size(), 0u);
    EXPECT_EQ(h.director().scheduler().timerCount(), 0u);
}

// The memory report's counts of live nodes, particle systems and textures (with their bytes) come back to
// where they were once a replaced scene is gone with all it held.
TEST_F(LifetimeTest, LiveCountsComeBackOnceAReplacedSceneIsGone) {
    // Taken while the fixture's scene is running, so that scene is included. After the replacement
    // the new scene takes its place in the count.
    const long nodes = Node::liveCount(), systems = ParticleSystem::liveCount(),
               textures = Texture::liveCount();
    const long long bytes = Texture::liveBytes();
    {
        auto label = Label::create("Beaker", "Arial", 20, Size{100, 30});
        scene->addChild(label);
        scene->addChild(ParticleSystem::create(ParticleConfig{}));
        auto own = std::make_shared<Texture>("own", 30, 10);
        EXPECT_EQ(Texture::liveCount(), textures + 2);
        // Four bytes a pixel: 30 * 10 * 4 = 1200 for the separate texture and 100 * 30 * 4 = 12000
        // for the label's.
        EXPECT_EQ(Texture::liveBytes(), bytes + 4 * 30 * 10 + 4 * 100 * 30);
        EXPECT_EQ(ParticleSystem::liveCount(), systems + 1);
        EXPECT_EQ(Node::liveCount(), nodes + 2);
    }
    // The separate texture ended with the block, but the scene still holds the label and so its
    // texture.
    EXPECT_EQ(Texture::liveCount(), textures + 1);
    h.director().replaceScene(Scene::create());
    scene.reset();
    h.advance(0.1f);
    // The old scene went with its label and particle system, and a new scene came.
    EXPECT_EQ(Node::liveCount(), nodes);
    EXPECT_EQ(ParticleSystem::liveCount(), systems);
    EXPECT_EQ(Texture::liveCount(), textures);
    EXPECT_EQ(Texture::liveBytes(), bytes);
}

TEST_F(LifetimeTest, MenuItemReplacingTheSceneFromItsCallback) {
    auto item = MenuItemImage::create("b.png", "b.png", [this](MenuItem* self) {
        // Takes the menu out of the scene while its item's call-back is still running, then asks
        // for a new scene in the same frame.
        self->parent()->removeFromParent();
        h.director().replaceScene(Scene::create());
    });
    auto menu = Menu::createWithItems(item);
    scene->addChild(menu);
    scene.reset();
    h.tap({512, 384});
    h.step();
    SUCCEED();
}

TEST_F(LifetimeTest, SceneReplacementTakesEffectAtTheEndOfTheFrame) {
    auto next = Scene::create();
    h.director().replaceScene(next);
    // The request is only noted, so code still running in the old scene keeps a valid scene around
    // it.
    EXPECT_EQ(h.scene(), scene.get());
    h.step();
    EXPECT_EQ(h.scene(), next.get());
}

TEST_F(LifetimeTest, FadeEntersTheNewSceneAtOnceAndIgnoresTouchesUntilItEnds) {
    struct Tappable : Layer {
        int taps = 0;
        void onTouchesBegan(const std::vector<Touch*>&) override { ++taps; }
    };
    auto next = Scene::create();
    auto layer = std::make_shared<Tappable>();
    layer->setTouchEnabled(true);
    next->addChild(layer);
    std::weak_ptr<Scene> old = scene;
    // Without this the old scene could not expire, however the fade ends.
    scene.reset();
    h.director().replaceScene(next, 0.5f);
    h.step();
    EXPECT_EQ(h.scene(), next.get());
    EXPECT_TRUE(h.director().isFading());
    // The same tap is repeated after the fade, so the fade is the only reason for it to be lost
    // here.
    h.tap({10, 10});
    EXPECT_EQ(layer->taps, 0);
    h.advance(0.5f);
    EXPECT_FALSE(h.director().isFading());
    EXPECT_TRUE(old.expired());
    h.tap({10, 10});
    EXPECT_EQ(layer->taps, 1);
}

} // namespace

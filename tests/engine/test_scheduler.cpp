// Scheduled callbacks, per-frame updates and the order of things within one frame.
#include "engine/action.h"
#include "engine/harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

// SetUp puts the node into the scene before running it, so a test body can schedule on the node at
// once. Timers only advance while their node is in the running scene.
struct SchedulerTest : ::testing::Test {
    Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> node = Node::create();
    std::vector<std::string> log;
    void SetUp() override {
        scene->addChild(node);
        h.run(scene);
    }
};

TEST_F(SchedulerTest, OneShotFiresOnTheFrameItsDelayIsReachedAndZeroMeansNextFrame) {
    struct Case {
        float delay;
        int frame;
    };
    // A frame lasts 1/60 second, so 0.5 is due at frame 30 and 3 at frame 180. Delays 0 and 1/60
    // both land on frame 1.
    for (Case c : {Case{0, 1}, Case{1.0f / 60, 1}, Case{0.5f, 30}, Case{1, 60}, Case{3, 180}}) {
        SCOPED_TRACE(c.delay);
        int fired = 0, at = -1;
        node->scheduleOnce(
            "once", [&] { ++fired, at = int(h.director().frameCount()); }, c.delay);
        int start = int(h.director().frameCount());
        // 200 frames reach past the longest case (180) and leave the short ones time to fire twice
        // if they wrongly repeated.
        h.step(200);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(at - start, c.frame);
    }
}

TEST_F(SchedulerTest, ActionCallbackRunsBeforeATimerDueInTheSameFrame) {
    // The timer is registered first, yet the action must run first, so the order comes from the
    // frame phases and not from registration.
    node->scheduleOnce(
        "timer", [&] { log.push_back("timer"); }, 1);
    node->runAction(
        Sequence::create(DelayTime::create(1), CallFunc::create([&] { log.push_back("action"); })));
    h.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "timer"}));
}

TEST_F(SchedulerTest, FrameOrderIsInputActionsUpdatesTimers) {
    struct Probe : Layer {
        std::vector<std::string>* log;
        void onTouchesBegan(const std::vector<Touch*>&) override { log->push_back("input"); }
        void update(float) override { log->push_back("update"); }
    };
    auto probe = std::make_shared<Probe>();
    probe->log = &log;
    probe->setTouchEnabled(true);
    scene->addChild(probe);
    probe->scheduleUpdate();
    h.step();
    probe->runAction(CallFunc::create([&] { log.push_back("action"); }));
    probe->scheduleOnce(
        "t", [&] { log.push_back("timer"); }, 0);
    // Drops the "update" logged by the step above, so the log holds just the frame that the touch
    // runs.
    log.clear();
    h.down({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"input", "action", "update", "timer"}));
}

TEST_F(SchedulerTest, RepeatingCallbackAndReschedulingChangesTheInterval) {
    int count = 0;
    node->schedule(
        "tick", [&](float) { ++count; }, 2);
    // Fires at 2, 4 and 6 seconds.
    h.advance(6);
    EXPECT_EQ(count, 3);
    node->schedule(
        "tick", [&](float) { count += 100; }, 1); // same key: only the interval changes
    h.advance(3);
    // Three more ticks of the first callback give 6; had the second lambda replaced it, the count
    // would be 303.
    EXPECT_EQ(count, 6);
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    int count = 0;
    // The 2 counts repeats after the first call, so there are three calls in all.
    node->schedule(
        "r", [&](float) { ++count; }, 1, 2, 0.5f); // at 0.5, 1.5, 2.5
    h.advance(0.5f);
    EXPECT_EQ(count, 1);
    h.advance(10);
    EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, UnscheduleInsideTheCallbackIsSafe) {
    int count = 0;
    node->schedule(
        "self",
        [&](float) {
            ++count;
            node->unschedule("self");
        },
        0.1f);
    // At 0.1 the callback would run about ten times in this second if it stayed scheduled.
    h.advance(1);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, CallbacksPauseWhileTheNodeIsOutOfTheSceneAndThatTimeIsNotCounted) {
    int count = 0;
    node->scheduleOnce(
        "later", [&] { ++count; }, 1);
    h.advance(0.5f);
    node->removeFromParent(false);
    h.advance(5);
    EXPECT_EQ(count, 0);
    scene->addChild(node);
    // 0.5 before the removal plus 0.45 now makes 0.95, just short of the delay; the next 0.1
    // crosses it.
    h.advance(0.45f);
    EXPECT_EQ(count, 0);
    h.advance(0.1f);
    EXPECT_EQ(count, 1);
}

TEST_F(SchedulerTest, StoppedAnimationFreezesEverything) {
    int timers = 0;
    node->schedule(
        "t", [&](float) { ++timers; }, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    h.advance(0.5f);
    h.director().stopAnimation();
    h.advance(10);
    // Interval 0 means each frame: 30 calls in the first half second, none in the stopped ten.
    EXPECT_EQ(timers, 30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    h.director().startAnimation();
    h.advance(0.5f);
    EXPECT_NEAR(node->position().x, 60, 1e-3);
}

TEST_F(SchedulerTest, UpdatesRunInPriorityOrder) {
    struct U : Node {
        std::vector<std::string>* log;
        std::string name;
        void update(float) override { log->push_back(name); }
    };
    auto make = [&](std::string name, int prio) {
        auto u = std::make_shared<U>();
        u->log = &log, u->name = std::move(name);
        scene->addChild(u);
        u->scheduleUpdate(prio);
        return u;
    };
    // a and c share priority 5 and keep the order they were scheduled in; b runs first because
    // lower numbers go first.
    auto a = make("a", 5), b = make("b", -1), c = make("c", 5);
    h.step(2);
    log.clear();
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

} // namespace

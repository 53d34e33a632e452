// Action end values and the frame on which each action ends.
#include "engine/action.h"
#include "engine/harness.h"
#include "engine/sprite.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace eng;

namespace {

// The scene is running with the node in it before a test body begins. Actions on a node outside
// the running scene wait, so framesToFinish would otherwise reach its limit.
struct ActionsTest : ::testing::Test {
    Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> node = Node::create();
    void SetUp() override {
        scene->addChild(node);
        h.run(scene);
    }
    // Runs the action and returns the number of frames until the node has no running action.
    int framesToFinish(ActionPtr a, int limit = 1000) {
        // Frames are counted from 1, so an action that ends on its first step gives 1, as the zero
        // length and instant rows of the table expect.
        node->runAction(std::move(a));
        for (int f = 1; f <= limit; ++f) {
            h.step();
            if (node->numberOfRunningActions() == 0) return f;
        }
        // No row expects -1, so an action that never ends fails the comparison instead of looping
        // for good.
        return -1;
    }
};

// One row of the table. Frames are seconds times 60, and properties the action leaves alone are
// listed with their starting values: position (10, 20), scale 1, rotation 0, opacity 100.
struct EndCase {
    const char* name;
    // A factory rather than an action: the rows are built before the tests run, and each test then
    // makes its own action with its harness already up.
    std::function<ActionPtr()> make;
    int frames;
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
};

class ActionEnds : public ActionsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEnds, EndsOnItsFrameWithTheExactFinalValue) {
    const EndCase& c = GetParam();
    // A start away from the origin tells relative moves from absolute ones: moveBy must end on 10
    // + 5 = 15, while moveTo must ignore the 10.
    node->setPosition(10, 20);
    node->setOpacity(100);
    EXPECT_EQ(framesToFinish(c.make()), c.frames);
    // The comparisons allow no rounding, so the last step has to land on the target itself and not
    // on a sum of small increments near it.
    EXPECT_EQ(node->position(), c.position);
    EXPECT_EQ(node->scaleX(), c.scaleX);
    EXPECT_EQ(node->scaleY(), c.scaleY);
    EXPECT_EQ(node->rotation(), c.rotation);
    EXPECT_EQ(node->opacity(), c.opacity);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActionEnds,
    ::testing::Values(
        EndCase{"moveTo",
                [] {
                    return MoveTo::create(1, {300.3f, -7.7f});
                },
                60,
                {300.3f, -7.7f},
                1,
                1,
                0,
                100},
        EndCase{"moveBy",
                [] {
                    return MoveBy::create(0.5f, {5, 5});
                },
                30,
                {15, 25},
                1,
                1,
                0,
                100},
        EndCase{"scaleUniform", [] { return ScaleTo::create(0.2f, 1.1f); }, 12, {10, 20}, 1.1f, 1.1f, 0, 100},
        EndCase{"scaleXY", [] { return ScaleTo::create(0.1f, 1.1f, 0.9f); }, 6, {10, 20}, 1.1f, 0.9f, 0, 100},
        EndCase{"rotateTo720", [] { return RotateTo::create(6, 720); }, 360, {10, 20}, 1, 1, 720, 100},
        EndCase{"rotateBy", [] { return RotateBy::create(0.5f, -360); }, 30, {10, 20}, 1, 1, -360, 100},
        EndCase{"jumpBy",
                [] {
                    // Two hops of height 20 with no distance: the height must have gone back to
                    // nothing at the end, leaving y at 20.
                    return JumpBy::create(0.5f, {0, 0}, 20, 2);
                },
                30,
                {10, 20},
                1,
                1,
                0,
                100},
        EndCase{"jumpTo",
                [] {
                    return JumpTo::create(1, {50, 60}, 10, 3);
                },
                60,
                {50, 60},
                1,
                1,
                0,
                100},
        EndCase{"fadeIn", [] { return FadeIn::create(0.3f); }, 18, {10, 20}, 1, 1, 0, 255},
        EndCase{"fadeOut", [] { return FadeOut::create(0.3f); }, 18, {10, 20}, 1, 1, 0, 0},
        EndCase{"fadeTo", [] { return FadeTo::create(1, 30); }, 60, {10, 20}, 1, 1, 0, 30},
        EndCase{"zeroLengthFadeIn", [] { return FadeIn::create(0); }, 1, {10, 20}, 1, 1, 0, 255},
        EndCase{"place",
                [] {
                    return Place::create({-10000, 10000});
                },
                1,
                {-10000, 10000},
                1,
                1,
                0,
                100},
        EndCase{"sequence",
                [] {
                    // 30 + 60 + 30 frames. The last move starts from the (0, 0) reached by the
                    // first, not from the (10, 20) the node had when the sequence began, hence (1,
                    // 2).
                    return Sequence::create(MoveTo::create(0.5f, {0, 0}), DelayTime::create(1),
                                            MoveBy::create(0.5f, {1, 2}));
                },
                120,
                {1, 2},
                1,
                1,
                0,
                100},
        EndCase{"spawnTakesLongest",
                [] { return Spawn::create(RotateTo::create(6, 90), ScaleTo::create(3, 1.2f)); },
                360,
                {10, 20},
                1.2f,
                1.2f,
                90,
                100},
        EndCase{"repeatShake",
                [] {
                    // Each 0.05 s move takes 3 frames, so a pair takes 6 and five pairs 30. Any
                    // drift between the pairs would add up and miss (10, 20).
                    return Repeat::create(
                        Sequence::create(MoveBy::create(0.05f, {10, 0}), MoveBy::create(0.05f, {-10, 0})), 5);
                },
                30,
                {10, 20},
                1,
                1,
                0,
                100},
        EndCase{"easedMove",
                [] {
                    return Ease::backInOut(MoveBy::create(1, {0, -280}));
                },
                60,
                {10, -260},
                1,
                1,
                0,
                100},
        EndCase{"elastic",
                [] { return Ease::elasticOut(ScaleTo::create(0.5f, 0.4f, 0.3f), 1); },
                30,
                {10, 20},
                0.4f,
                0.3f,
                0,
                100},
        EndCase{"bounce",
                [] {
                    return Ease::bounceOut(MoveTo::create(1, {272, 230}));
                },
                60,
                {272, 230},
                1,
                1,
                0,
                100},
        EndCase{"backOut",
                [] {
                    return Ease::backOut(MoveTo::create(0.5f, {512, 420}));
                },
                30,
                {512, 420},
                1,
                1,
                0,
                100}),
    [](const auto& info) { return std::string(info.param.name); });

// runAction alone leaves the node where it is. 60 points in one second make 1 point a frame, which
// the first step applies.
TEST_F(ActionsTest, StartedActionsTakeTheirFirstStepOnTheNextFrame) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {60, 0}));
    EXPECT_EQ(node->position().x, 0);
    h.step();
    EXPECT_NEAR(node->position().x, 1, 1e-4);
}

TEST_F(ActionsTest, SequenceCallbackRunsOnTheFrameItsDelayEnds) {
    int firedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(1),
                                     CallFunc::create([&] { firedAt = int(h.director().frameCount()); })));
    uint64_t start = h.director().frameCount();
    h.step(70);
    EXPECT_EQ(firedAt - int(start), 60);
}

TEST_F(ActionsTest, InstantActionsAfterAMoveRunInTheSameFrameAsItsEnd) {
    std::vector<Vec2> seen;
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveTo::create(0.1f, {6, 0}),
                                     CallFunc::create([&] { seen.push_back(node->position()); }),
                                     Hide::create(), CallFunc::create([&] {
                                         seen.push_back({node->visible() ? 1.f : 0.f, 0});
                                     })));
    // 0.1 s is 6 frames: after five steps no callback may have run, and the sixth must finish the
    // move, run both callbacks and hide the node between them.
    h.step(5);
    EXPECT_TRUE(seen.empty());
    h.step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vec2(6, 0));
    EXPECT_EQ(seen[1].x, 0);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingAndStopAllEndsIt) {
    int count = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++count; }))));
    // 300 frames hold ten loops of 30 only if a new loop starts without losing a frame; at 31
    // frames a loop the count would stop at 9.
    h.advance(5);
    EXPECT_EQ(count, 10);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    h.advance(2);
    EXPECT_EQ(count, 10);
}

TEST_F(ActionsTest, RotateToRepeatedKeepsTurningFromWithinOneTurn) {
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(3), RotateTo::create(6, 720))));
    h.advance(9);
    EXPECT_FLOAT_EQ(node->rotation(), 720);
    // 3 s of delay and half of the 6 s turn. The start angle 720 is first brought to 0, so half of
    // the way to 720 is 360; starting from 720 itself, the node would not turn at all.
    h.advance(6);
    EXPECT_NEAR(node->rotation(), 360, 0.01) << "the second loop starts again from 0 and turns again";
    node->setRotation(-370);
    node->stopAllActions();
    node->runAction(RotateTo::create(1, 5));
    // From -10 to 5 is 15 degrees in 60 frames, so one step adds 0.25 and gives -9.75.
    h.step();
    EXPECT_NEAR(node->rotation(), -10 + 15.0f / 60, 1e-3) << "-370 counts as -10";
}

// The callback takes no time, so the loop has to yield after one run; otherwise a single step
// would never return.
TEST_F(ActionsTest, RepeatForeverOfATimelessActionRunsOncePerFrame) {
    int count = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++count; })));
    h.step(10);
    EXPECT_EQ(count, 10);
}

TEST(Easing, CurvesHitZeroAndOneExactly) {
    struct Curve {
        const char* name;
        float (*f)(float);
    };
    // ease::elasticOut takes a second argument, so a lambda without captures fixes it and still
    // converts to the plain function pointer.
    const Curve curves[] = {{"backInOut", ease::backInOut},
                            {"backOut", ease::backOut},
                            {"bounceOut", ease::bounceOut},
                            {"elasticOut(1)", [](float t) { return ease::elasticOut(t, 1); }},
                            {"elasticOut(0.3)", [](float t) { return ease::elasticOut(t, 0.3f); }}};
    for (auto& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0), 0);
        EXPECT_EQ(c.f(1), 1);
    }
    // The shapes: back-out overshoots, back-in-out first dips below zero, bounce-out stays within [0, 1].
    EXPECT_GT(ease::backOut(0.7f), 1);
    EXPECT_LT(ease::backInOut(0.1f), 0);
    for (float t = 0; t <= 1; t += 0.01f) {
        EXPECT_GE(ease::bounceOut(t), 0);
        EXPECT_LE(ease::bounceOut(t), 1.0001f);
    }
    EXPECT_NEAR(ease::bounceOut(1 / 2.75f), 1, 1e-5);
}

TEST_F(ActionsTest, FrameAnimationKeepsItsLastFrameAndReverses) {
    auto s = Sprite::create("a1.png");
    scene->addChild(s);
    Animation anim{{"a1.png", "a2.png", "a3.png"}, 0.1f};
    s->runAction(Animate::create(anim));
    std::vector<std::string> seen;
    // Three pictures of 0.1 s take 18 frames, so the last two steps show whether a3.png stays or
    // the animation starts over. Repeats of a name are skipped, which leaves the list of changes.
    for (int i = 0; i < 20; ++i) {
        h.step();
        if (seen.empty() || seen.back() != s->fileName()) seen.push_back(s->fileName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a1.png", "a2.png", "a3.png"}));
    s->runAction(Animate::create(anim)->reverse());
    h.step(20);
    EXPECT_EQ(s->fileName(), "a1.png");
}

TEST_F(ActionsTest, CustomActionHooksRunOnStartStepAndStop) {
    std::vector<std::string> log;
    CustomAction::Hooks hooks{[&](Node*) { log.push_back("start"); },
                              [&](Node*, float t) {
                                  if (t == 1) log.push_back("end");
                              },
                              [&](Node*) { log.push_back("stop"); }};
    node->runAction(Sequence::create(CustomAction::create(0.5f, hooks), CustomAction::create(2, hooks)));
    // 1 s finishes the 0.5 s action and leaves the 2 s one a quarter done, so stopping it logs a
    // second stop without an end.
    h.advance(1);
    node->stopAllActions();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end", "stop", "start", "stop"}));
}

TEST_F(ActionsTest, ActionsWaitUntilTheirNodeEntersTheRunningScene) {
    auto later = Node::create();
    later->runAction(MoveTo::create(1, {60, 0}));
    // Twice the action's length: had its time run outside the scene, the node would stand at 60.
    // It starts counting once added, and half a second then gives 30.
    h.advance(2);
    EXPECT_EQ(later->position().x, 0);
    scene->addChild(later);
    h.advance(0.5f);
    EXPECT_NEAR(later->position().x, 30, 1e-3);
}

} // namespace

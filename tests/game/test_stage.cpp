// The stage-table base on a small experiment of its own: a take that carries a piece, a drop onto a target
// rectangle whose origin is the target point, a release that glides the piece home, a guard that blocks a
// touch, a press held until an ended row lets go, and both kinds of pointer.
#include "engine/action.h"
#include "lab/StageExperiment.h"
#include "lab_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using eng::Vec2;

// Stage 0: take the piece from its tool (only while `open`); stage 1: drop it on a 50 x 50 target at
// (600, 300); stage 2: press the placed piece, held until a release while `letGo`; stage 3: done.
class TwoStage : public StageExperiment {
  public:
    static constexpr Vec2 kTool{100, 400};
    static constexpr Vec2 kTarget{600, 300};

    static std::shared_ptr<TwoStage> create() { return make<TwoStage>(); }
    static std::shared_ptr<eng::Scene> scene() { return sceneOf<TwoStage>(); }
    // The next scene built uses an "Indication.png" of its own instead of the lab's hint pointer.
    static inline bool ownPointer = false;

    eng::Sprite* tool() const { return tool_.get(); }
    eng::Sprite* piece() const { return piece_.get(); }

    bool open = true;
    bool letGo = false;
    int presses = 0;

  protected:
    void PlayArea_Create() override {
        tool_ = addSprite(nullptr, 10, "Jaar.png", {.pos = P(kTool)});
        piece_ = addSprite(nullptr, 100, "Jaar.png", {.pos = P(kTool), .visible = false});
        if (ownPointer) usePointer(indicationPointer({.shrink = 0.5f, .shrinkSeconds = 0.2f}));
    }
    void Button_Create() override {
        using R = Release;
        setStageTable({
            {.stage = 0,
             .on = Phase::Began,
             .hit = Hit::in(tool_.get()),
             .guard = [this] { return open; },
             .carry = {piece_.get(), tool_.get()},
             .action =
                 [this] {
                     tool_->setVisible(false);
                     piece_->setVisible(true);
                     SetHint(kTarget);
                 },
             .release = {.kind = R::GlideBack,
                         .seconds = 0.2f,
                         .hideHint = true,
                         .stage = 0,
                         .then = [this] { tool_->runAction(seq(wait(0.2f), eng::Show::create())); }},
             .next = 1},
            {.stage = 1,
             .on = Phase::Moved,
             .hit = Hit::at(kTarget, {50, 50}),
             .action = [this] { piece_->setPosition(P(kTarget)); },
             .next = 2},
            {.stage = 2,
             .on = Phase::Began,
             .hit = Hit::in(piece_.get()),
             .action = [this] { ++presses; },
             .release = {.kind = R::KeepPressed}},
            {.stage = 2,
             .on = Phase::Ended,
             .guard = [this] { return letGo; },
             .action = [this] { setDragging(false); },
             .next = 3},
        });
    }
    void Begin() override {}

  private:
    std::shared_ptr<eng::Sprite> tool_, piece_;
};

class StageTable : public labtest::Lab {
  protected:
    void start(bool ownPointer = false) {
        TwoStage::ownPointer = ownPointer;
        show(TwoStage::scene());
        harness->step();
        exp = find<TwoStage>();
        ASSERT_NE(exp, nullptr);
    }
    ~StageTable() override { TwoStage::ownPointer = false; }

    void take() {
        harness->down(TwoStage::kTool);
        ASSERT_EQ(exp->stage(), 1);
        ASSERT_TRUE(exp->dragging());
    }

    TwoStage* exp = nullptr;
};

// The touch rectangle (30 x 30 from the finger) must meet the target (50 x 50 from the target point): the
// drop reaches 50 up and right of the point, but only 30 down and left.
TEST_F(StageTable, DropTestsTheTouchRectangleAgainstTheTargetFromItsOrigin) {
    struct Case {
        Vec2 finger;
        bool drops;
    };
    const Case cases[] = {
        {{600, 300}, true},  {{649, 349}, true},  {{571, 271}, true},  {{650, 350}, true},
        {{565, 300}, false}, {{600, 265}, false}, {{655, 320}, false}, {{620, 356}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finger (" << c.finger.x << ", " << c.finger.y << ")");
        start();
        take();
        harness->move(c.finger);
        EXPECT_EQ(exp->stage(), c.drops ? 2 : 1);
        EXPECT_EQ(exp->dragging(), !c.drops);
        // A drop puts the piece on the target; otherwise it follows the finger.
        EXPECT_EQ(exp->piece()->position(), c.drops ? TwoStage::kTarget : c.finger);
    }
}

TEST_F(StageTable, ReleaseGlidesThePieceHomeAndTheStageBack) {
    start();
    take();
    harness->move({300, 600});
    harness->up({300, 600});
    EXPECT_FALSE(exp->dragging());
    EXPECT_EQ(exp->stage(), 0);
    // Hidden with the release, not when the glide ends.
    EXPECT_FALSE(exp->pointer().sprite()->visible() && exp->pointer().sprite()->opacity() > 0);

    harness->step(6); // 0.1 s: half way home
    Vec2 mid = exp->piece()->position();
    EXPECT_NEAR(mid.x, 200, 12);
    EXPECT_NEAR(mid.y, 500, 12);
    EXPECT_TRUE(exp->piece()->visible());
    EXPECT_FALSE(exp->tool()->visible());

    harness->step(7); // past 0.2 s
    EXPECT_EQ(exp->piece()->position(), TwoStage::kTool);
    EXPECT_FALSE(exp->piece()->visible());
    EXPECT_TRUE(exp->tool()->visible());

    // The piece can be taken again, and this time dropped.
    take();
    harness->move(TwoStage::kTarget);
    EXPECT_EQ(exp->stage(), 2);
}

TEST_F(StageTable, GuardAndDragBlockTakes) {
    start();
    exp->open = false;
    harness->tap(TwoStage::kTool);
    EXPECT_EQ(exp->stage(), 0);
    EXPECT_FALSE(exp->dragging());
    EXPECT_FALSE(exp->piece()->visible());

    exp->open = true;
    take();
    // A second finger on the tool while the piece is carried takes nothing (and the stage stays).
    harness->down(TwoStage::kTool, 1);
    EXPECT_EQ(exp->stage(), 1);
}

// A press is held through its release until an ended row lets go: meanwhile no take acts and nothing
// follows the finger.
TEST_F(StageTable, KeepPressedHoldsUntilAnEndedRowLetsGo) {
    start();
    take();
    harness->move(TwoStage::kTarget);
    harness->up(TwoStage::kTarget);
    ASSERT_EQ(exp->stage(), 2);

    harness->tap(TwoStage::kTarget + Vec2{10, 10});
    EXPECT_EQ(exp->presses, 1);
    EXPECT_TRUE(exp->dragging());
    EXPECT_EQ(exp->carried(), nullptr);

    harness->down(TwoStage::kTarget + Vec2{10, 10});
    harness->move({300, 300});
    EXPECT_EQ(exp->piece()->position(), TwoStage::kTarget);
    EXPECT_EQ(exp->presses, 1);
    exp->letGo = true;
    harness->up({300, 300});
    EXPECT_EQ(exp->stage(), 3);
    EXPECT_FALSE(exp->dragging());
}

// The lab's hint pointer by default; an "Indication.png" of the experiment's own, with its own breathing,
// when the experiment plugs one in.
TEST_F(StageTable, PointerIsTheLabHintOrTheExperimentsOwn) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own pointer" : "lab hint pointer");
        start(own);
        eng::Sprite* labHint = exp->hint()->pointer();
        eng::Sprite* seen = exp->pointer().sprite();
        EXPECT_EQ(seen == labHint, !own);
        take();
        EXPECT_EQ(seen->convertToWorldSpace({seen->contentSize().width / 2, seen->contentSize().height / 2}),
                  TwoStage::kTarget);
        if (own) {
            EXPECT_EQ(seen->parent(), exp->playArea());
            harness->step(12); // the 0.2 s shrink to half the design scale
            EXPECT_NEAR(seen->scaleX(), 0.5f, 0.02f);
            EXPECT_NE(labHint->position(), TwoStage::kTarget);
        }
        harness->move({300, 600});
        harness->up({300, 600});
        EXPECT_NE(seen->convertToWorldSpace({seen->contentSize().width / 2, seen->contentSize().height / 2}),
                  TwoStage::kTarget);
    }
}

} // namespace

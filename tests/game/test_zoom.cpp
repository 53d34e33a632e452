// The pan-and-zoom controller on its own: a tall content layer seen through the 1024 x 768 window.
#include "frontend_fixture.h"
#include "screens/EXZoomController.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec2;
using frontend::FrontEnd;

class ZoomTest : public FrontEnd {
  protected:
    // Content 1024 x 4000 at y -1000, bounded by its own extent.
    void SetUp() override {
        auto scene = eng::Scene::create();
        auto screenLayer = eng::Layer::create();
        content = eng::LayerColor::create(eng::Color4{255, 255, 255, 255}, 1024, 4000);
        content->setPosition(0, -1000);
        screenLayer->addChild(content);
        controller = EXZoomController::controllerWithNode(content.get());
        controller->setBoundingRect({0, 0, 1024, 4000});
        screenLayer->addChild(controller);
        scene->addChild(screenLayer);
        show(scene);
        harness->step();
    }
    float y() const { return content->position().y; }

    std::shared_ptr<eng::LayerColor> content;
    std::shared_ptr<EXZoomController> controller;
};

TEST_F(ZoomTest, ADragClosesFortyPercentOfTheGapEachMove) {
    harness->down({500, 300});
    harness->move({500, 400});
    EXPECT_FLOAT_EQ(y(), -960);
    harness->move({500, 500});
    EXPECT_FLOAT_EQ(y(), -896); // a further 0.4 x (200 - 40)
    // Holding the finger still, the content keeps settling under it.
    for (int i = 0; i < 40; ++i)
        harness->move({500, 500});
    EXPECT_NEAR(y(), -800, 0.01);
    harness->up({500, 500});
    EXPECT_NEAR(y(), -800, 0.01);
    EXPECT_FALSE(controller->isScheduled("updateTime"));
}

TEST_F(ZoomTest, OnlyTheVerticalPositionMoves) {
    harness->drag({100, 300}, {900, 250}, 0.5f);
    EXPECT_EQ(content->position().x, 0);
    EXPECT_GT(y(), -1050);
    EXPECT_LT(y(), -1000);
}

TEST_F(ZoomTest, TheContentStaysInsideItsBounds) {
    // Its bottom never rises above the window's bottom...
    harness->drag({500, 100}, {500, 700}, 0.5f);
    harness->drag({500, 100}, {500, 700}, 0.5f);
    harness->drag({500, 100}, {500, 700}, 0.5f);
    EXPECT_FLOAT_EQ(y(), 0);
    // ...and its top never drops below the window's top.
    for (int i = 0; i < 12; ++i)
        harness->drag({500, 700}, {500, 50}, 0.3f);
    EXPECT_FLOAT_EQ(y(), -(4000 - 768));
}

TEST_F(ZoomTest, PinchingScalesOutsideTheDeadZoneAndWithinTheLimits) {
    content->setScale(0.6f);
    controller->centerOnPinch = false;
    struct Case {
        float spread; // change of the distance between the fingers
        float scale;
    };
    const Case cases[] = {
        {2, 0.6f},                                                     // inside the dead zone
        {-2.9f, 0.6f}, {103, 0.6f + 103 * 0.002f * 0.9f}, {-90, 0.5f}, // clamped to the smallest zoom
        {400, 1.0f},                                                   // and to the largest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        content->setScale(0.6f);
        harness->down({400, 300}, 1);
        harness->down({500, 300}, 2);
        harness->move({500 + c.spread, 300}, 2);
        EXPECT_NEAR(content->scale(), c.scale, 1e-5);
        EXPECT_EQ(content->scaleX(), content->scaleY());
        harness->up({500 + c.spread, 300}, 2);
        harness->up({400, 300}, 1);
        EXPECT_EQ(controller->fingerCount(), 0u);
    }
}

TEST_F(ZoomTest, WithNoRoomToZoomAPinchStillPullsItsCentreToTheMiddle) {
    controller->zoomOutLimit = 1.0f;
    controller->zoomInLimit = 1.0f;
    // The fingers' midpoint (512, 600) is read as a window point: content point (512, 1600).
    harness->down({462, 168}, 1);
    harness->down({562, 168}, 2);
    harness->move({600, 168}, 2);
    EXPECT_FLOAT_EQ(content->scale(), 1.0f);
    // The window's middle is content point (512, 1384): 40 % of the way is 86.4 points down.
    EXPECT_NEAR(y(), -1086.4f, 0.01);
}

TEST_F(ZoomTest, LiftingOneOfTwoFingersGoesOnDraggingWithTheOther) {
    harness->down({400, 300}, 1);
    harness->down({500, 300}, 2);
    harness->up({400, 300}, 1);
    EXPECT_EQ(controller->fingerCount(), 1u);
    const float start = y();
    harness->move({500, 400}, 2);
    EXPECT_FLOAT_EQ(y(), start + 40);
}

TEST_F(ZoomTest, TheOptimalZoomOutFillsTheWindow) {
    struct Case {
        eng::Rect bounds;
        float limit;
    };
    const Case cases[] = {
        {{0, 0, 2048, 4096}, 0.5f}, {{0, 0, 1024, 4070.4f}, 1.0f}, {{0, 0, 512, 768}, 2.0f},
        {{0, 0, 0, 0}, 1.0f}, // no size: 1 for that axis instead of a division by zero
        {{0, 0, 0, 384}, 2.0f},
    };
    for (const Case& c : cases) {
        controller->setBoundingRect(c.bounds);
        EXPECT_FLOAT_EQ(controller->getOptimalZoomOutLimit(), c.limit)
            << c.bounds.size.width << "x" << c.bounds.size.height;
    }
}

TEST_F(ZoomTest, TheWheelMovesTheContentWithinTheSameBounds) {
    controller->scrollWheel(2);
    EXPECT_FLOAT_EQ(y(), -1000 - 2 * EXZoomController::kWheelStep);
    controller->scrollWheel(-100);
    EXPECT_FLOAT_EQ(y(), 0);
    harness->scroll(1);
    EXPECT_FLOAT_EQ(y(), -EXZoomController::kWheelStep) << "the wheel arrives as an input event";
    controller->setTouchEnabled(false);
    harness->scroll(5);
    EXPECT_FLOAT_EQ(y(), -EXZoomController::kWheelStep)
        << "a controller whose touches are off ignores the wheel";
}

} // namespace

// Bounding boxes, coordinate conversion and progress-bar geometry.
#include "engine/harness.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Compares the lower left corner and the size with a tolerance of a thousandth, since rotated
// boxes come from float sines and cosines.
void expectRect(const Rect& r, float x, float y, float w, float hgt) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, hgt, 1e-3);
}

TEST(Geometry, BoundingBoxFollowsAnchorScaleRotationAndIgnoresFlip) {
    Harness h; // placeholder pictures are 64 x 64
    struct Case {
        const char* name;
        Vec2 anchor;
        float sx, sy, rot;
        bool flip;
        Rect expected;
    };
    // The anchor point lands on the position (100, 200), so a centred 64-point picture starts at
    // 100 - 32 = 68 and 200 - 32 = 168. A negative scale puts the box left of the anchor, from 36
    // to 100, still with a positive width. In rotated90 the 128-point side points down, from 200
    // to 72, and the 64-point side to the right. At 45 degrees the box reaches half a diagonal, 32
    // * 1.41421 = 45.2548, from the centre each way.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, 1, 1, 0, false, {68, 168, 64, 64}},
        {"bottomAnchor", {0.5f, 0}, 1, 1, 0, false, {68, 200, 64, 64}},
        {"scaled", {0, 0}, 2, 0.5f, 0, false, {100, 200, 128, 32}},
        {"negativeScale", {0, 0}, -1, 1, 0, false, {36, 200, 64, 64}},
        {"rotated90", {0, 0}, 2, 1, 90, false, {100, 72, 64, 128}},
        {"rotated45", {0.5f, 0.5f}, 1, 1, 45, false, {100 - 45.2548f, 200 - 45.2548f, 90.5097f, 90.5097f}},
        {"flipped", {0.5f, 0.5f}, 1, 1, 0, true, {68, 168, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sprite::create("x.png");
        s->setPosition(100, 200);
        s->setAnchor(c.anchor);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rot);
        s->setFlipX(c.flip);
        const Rect& e = c.expected;
        expectRect(s->boundingBox(), e.minX(), e.minY(), e.size.width, e.size.height);
    }
}

TEST(Geometry, RotationIsClockwiseOnScreen) {
    Harness h;
    auto s = Sprite::create("x.png");
    s->setAnchor({0, 0});
    s->setRotation(90);
    // With y up, a clockwise quarter turn takes the local x axis to the window's -y.
    Vec2 p = s->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST(Geometry, WindowPointToNodeSpaceAndBackThroughNestedTransforms) {
    Harness h;
    auto scene = Scene::create();
    auto parent = Node::create();
    parent->setPosition(300, 100);
    parent->setScale(2);
    parent->setRotation(30);
    auto child = Sprite::create("x.png");
    child->setPosition(20, 10);
    parent->addChild(child);
    scene->addChild(parent);
    Vec2 w{400, 250};
    // The round trip shows that the two conversions undo each other through both levels; the
    // direction of rotation is pinned down by the test before this one.
    Vec2 local = child->convertToNodeSpace(w);
    Vec2 back = child->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, w.x, 1e-3);
    EXPECT_NEAR(back.y, w.y, 1e-3);
}

TEST(Geometry, LayerScalesAboutItsAnchorButPlacesItsOrigin) {
    Harness h;
    auto layer = Layer::create();
    // With a sprite's rule the anchor would land on the position and the box would start at (-512,
    // -384). A layer's unscaled corner stays at the origin instead, and the anchor (512, 768) is
    // only the fixed point of the scaling.
    layer->setAnchor({0.5f, 1});
    layer->setScale(1, 0.5f);
    // Anchor at the top edge: the top stays at 768, the bottom rises to 384.
    expectRect(layer->boundingBox(), 0, 384, 1024, 384);
}

TEST(ProgressBar, MidpointAndRateDecideWhereTheBarGrows) {
    Harness h;
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        float percent;
        Rect expected;
    };
    // Expected rectangles are fractions of the picture. A rate of 0 on an axis shows its full
    // extent, so the midpoint's x has no effect here. On the growing axis the hidden part is split
    // by the midpoint: at 40 percent and midpoint 0.5 the bar starts at 0.5 * (1 - 0.4) = 0.3.
    const Case cases[] = {
        {"fromBottom", {0, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"fromBottomRightMidpoint", {1, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"fromMiddleUpAndDown", {0, 0.5f}, {0, 1}, 40, {0, 0.3f, 1, 0.4f}},
        {"full", {0, 0.5f}, {0, 1}, 100, {0, 0, 1, 1}},
        {"empty", {0, 0}, {0, 1}, 0, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ProgressTimer::create(Sprite::create("water.png"));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const Rect& e = c.expected;
        expectRect(bar->visibleFraction(), e.minX(), e.minY(), e.size.width, e.size.height);
    }
}

TEST(ProgressBar, DrawsOnlyItsShareOfThePicture) {
    Harness h;
    auto bar = ProgressTimer::create(Sprite::create("water.png"));
    bar->setAnchor({0, 0});
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(25);
    DrawList out;
    bar->visit(out, Affine{});
    ASSERT_EQ(out.vertices().size(), 4u);
    // Vertex 0 lies on the lower edge of the quad and vertex 2 on the upper one. Texture v runs
    // downwards, with 1 at the picture's bottom, so the upper edge of the lowest quarter has v =
    // 0.75.
    EXPECT_NEAR(out.vertices()[0].y, 0, 1e-4);
    EXPECT_NEAR(out.vertices()[2].y, 16, 1e-4);    // a quarter of 64 points
    EXPECT_NEAR(out.vertices()[2].v, 0.75f, 1e-4); // the bottom quarter of the picture
    // The bar hands its opacity on to the sprite at once, without waiting for the next visit.
    bar->setOpacity(0);
    EXPECT_EQ(bar->sprite()->opacity(), 0);
}

} // namespace

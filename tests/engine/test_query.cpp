// What the test queries count as drawn: only a node that would put at least one pixel on the screen.
#include "engine/harness.h"
#include "engine/query.h"
#include "engine/sprite.h"
#include "support/param_name.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace eng;

namespace {

// A 100 x 100 box, anchored at its bottom left, placed at a point of the 1024 x 768 screen.
std::shared_ptr<Node> box(Vec2 at, Size size = {100, 100}) {
    auto n = std::make_shared<Node>();
    n->setContentSize(size);
    // With the anchor at the bottom left, a box covers at.x to at.x + width and at.y to at.y +
    // height, so the edge cases below can be worked out from the position alone.
    n->setAnchor({0, 0});
    n->setPosition(at);
    return n;
}

std::shared_ptr<ProgressTimer> bar(float percent) {
    auto picture = Sprite::create("no such picture.png");
    // The size is set by hand, so the 100 x 100 area does not depend on an image being loaded.
    picture->setContentSize({100, 100});
    auto b = ProgressTimer::create(picture);
    b->setMidpoint({0, 0});
    b->setBarChangeRate({0, 1});
    b->setPercentage(percent);
    // The position is the centre of the bar, so it covers x 450 to 550 and y 250 to 350, well
    // inside the screen, and the percentage alone decides the result.
    b->setPosition(500, 300);
    return b;
}

struct DrawnCase {
    const char* what;
    // Adds what is looked at to the scene and returns it.
    std::function<Node*(Scene&)> build;
    bool drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawnCase; without it a failure would print the raw bytes of the case.
void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.what;
}

// The caller gets a raw pointer and gives up its own share, so the node must stay a child of the
// scene for as long as the pointer is used.
Node* add(Scene& s, std::shared_ptr<Node> n) {
    s.addChild(n);
    return n.get();
}

const DrawnCase kCases[] = {
    {"a box on the screen",
     [](Scene& s) {
         return add(s, box({500, 300}));
     },
     true},
    {"scale 0 in x",
     [](Scene& s) {
         auto n = box({500, 300});
         n->setScaleX(0);
         return add(s, n);
     },
     false},
    {"scale 0 in y",
     [](Scene& s) {
         auto n = box({500, 300});
         n->setScaleY(0);
         return add(s, n);
     },
     false},
    {"scale 0 in both",
     [](Scene& s) {
         auto n = box({500, 300});
         n->setScale(0);
         return add(s, n);
     },
     false},
    {"a picture of no size",
     [](Scene& s) {
         return add(s, box({500, 300}, {0, 0}));
     },
     false},
    {"touching the left edge from outside",
     [](Scene& s) {
         // Covers x -100 to 0: it shares the edge with the screen but no column of pixels.
         return add(s, box({-100, 300}));
     },
     false},
    {"touching the top edge from outside",
     [](Scene& s) {
         return add(s, box({500, 768}));
     },
     false},
    {"one pixel over the right edge",
     [](Scene& s) {
         // Covers x 1023 to 1123, so only the last column, 1023 to 1024, is on the screen.
         return add(s, box({1023, 300}));
     },
     true},
    {"one pixel over the bottom edge",
     [](Scene& s) {
         // Covers y -99 to 1, which leaves the lowest row of the screen covered.
         return add(s, box({500, -99}));
     },
     true},
    {"a bar at 0 percent", [](Scene& s) { return add(s, bar(0)); }, false},
    {"a bar at 1 percent", [](Scene& s) { return add(s, bar(1)); }, true},
    {"the picture of a bar at 0 percent",
     [](Scene& s) {
         auto b = bar(0);
         s.addChild(b);
         // The picture is never added to the scene itself, so the answer for it has to take the
         // bar's percentage into account.
         return static_cast<Node*>(b->sprite());
     },
     false},
    {"the picture of a bar at 1 percent",
     [](Scene& s) {
         auto b = bar(1);
         s.addChild(b);
         return static_cast<Node*>(b->sprite());
     },
     true},
    {"a bar at 100 percent whose filled part lies off screen",
     [](Scene& s) {
         auto b = bar(100);
         b->setPosition(500, 820); // its box spans y 770 to 870
         return add(s, b);
     },
     false},
    {"under a hidden parent",
     [](Scene& s) {
         // A parent at the origin leaves the child's position on the screen unchanged, so only the
         // parent's visibility can hide it.
         auto parent = box({0, 0});
         parent->setVisible(false);
         auto child = box({500, 300});
         parent->addChild(child);
         s.addChild(parent);
         return child.get();
     },
     false},
    {"opacity 0 through a cascading parent",
     [](Scene& s) {
         auto parent = box({0, 0});
         parent->setCascadesOpacity(true);
         parent->setOpacity(0);
         auto child = box({500, 300});
         parent->addChild(child);
         s.addChild(parent);
         return child.get();
     },
     false},
    {"a parent at opacity 0 that does not cascade",
     [](Scene& s) {
         // Differs from the case above only in not calling setCascadesOpacity, so the child keeps
         // its own opacity.
         auto parent = box({0, 0});
         parent->setOpacity(0);
         auto child = box({500, 300});
         parent->addChild(child);
         s.addChild(parent);
         return child.get();
     },
     true},
    {"opacity 0 of its own",
     [](Scene& s) {
         auto n = box({500, 300});
         n->setOpacity(0);
         return add(s, n);
     },
     false},
};

class Drawn : public ::testing::TestWithParam<DrawnCase> {
  protected:
    // Declared before the scene, so it is constructed first and destroyed last.
    Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
};

TEST_P(Drawn, OnlyWhatPutsAPixelOnTheScreen) {
    // The scene runs before the case adds its nodes, and one step follows before the query.
    h.run(scene);
    Node* n = GetParam().build(*scene);
    h.step();
    EXPECT_EQ(isDrawn(n), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, Drawn, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return test::paramName(info.index, info.param.what); });

} // namespace

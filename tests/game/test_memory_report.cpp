// The heap is trimmed once a scene has left: at a change of scene, and at the end of a fade (when the old
// scene goes), never in the frames between.
#include "app/memory_report.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/node.h"

#include <gtest/gtest.h>

namespace {

struct HeapTrimTest : ::testing::Test {
    eng::Harness h;
    int trims = 0;
    HeapTrim trim{[this] { ++trims; }};
    // One frame of the program: the Director steps, then the observer looks at what changed.
    void frame() {
        eng::Scene* before = h.director().runningScene();
        h.step();
        eng::FrameTiming t;
        t.sceneStarted = h.director().sceneSwitchedLastFrame() || h.director().runningScene() != before;
        trim.afterFrame(t);
    }
};

TEST_F(HeapTrimTest, TrimsWhenASceneHasLeftAndOnlyThen) {
    h.run(eng::Scene::create());
    frame();
    const int atStart = trims;
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(trims, atStart) << "no scene left";

    h.director().replaceScene(eng::Scene::create());
    frame();
    EXPECT_EQ(trims, atStart + 1) << "a change of scene";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(trims, atStart + 1);

    // With a fade the new scene enters at once and the old one leaves when the fade is over.
    h.director().replaceScene(eng::Scene::create(), 0.5f);
    frame();
    EXPECT_EQ(trims, atStart + 2) << "the new scene entered";
    while (h.director().isFading())
        frame();
    EXPECT_EQ(trims, atStart + 3) << "the old scene left at the end of the fade";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(trims, atStart + 3);
}

} // namespace

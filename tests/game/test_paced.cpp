// --paced: a headless run's frames start 1/60 s apart, as in a window, on a clock the test moves by hand.
#include "app/paced.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct FakeTime {
    double now = 100;
    std::vector<double> sleeps;
};

// Frames that take `work` seconds each: the sleeps fill each to 1/60 s; a frame late by more than a quarter
// second starts the count afresh instead of being made up by frames back to back.
TEST(PacedFrames, EachFrameStartsASixtiethAfterTheOneBefore) {
    struct Case {
        const char* name;
        std::vector<double> work; // what each frame takes, seconds
        std::vector<double> sleeps;
    };
    const double step = 1.0 / 60;
    const Case cases[] = {
        {"quick frames", {0.005, 0.005, 0.005}, {step - 0.005, step - 0.005, step - 0.005}},
        {"one slow frame is made up", {0.030, 0.002, 0.002}, {step - 0.030 + step - 0.002, step - 0.002}},
        {"a long stall is dropped", {0.5, 0.005, 0.005}, {step - 0.005, step - 0.005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime t;
        PacedFrames paced([&] { return t.now; },
                          [&](double s) {
                              t.sleeps.push_back(s);
                              t.now += s;
                          });
        for (double work : c.work) {
            paced.beforeFrame();
            t.now += work;
        }
        paced.beforeFrame();
        // The first frame starts at once.
        std::vector<double> sleeps = t.sleeps;
        ASSERT_EQ(sleeps.size(), c.sleeps.size());
        for (size_t i = 0; i < sleeps.size(); ++i)
            EXPECT_NEAR(sleeps[i], c.sleeps[i], 1e-9) << "sleep " << i;
    }
}

} // namespace

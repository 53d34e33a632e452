// The assist runs every frame of every experiment: while a step waits, with the highlight shown and with a
// tool carried by the keys, its frame asks the experiment where things are and places the highlight without
// a single allocation (the lists it needs are kept from frame to frame).
#include "app/scene_factory.h"
#include "lab/Assist.h"
#include "lab/ExperimentScene.h"
#include "lab/KeyFocus.h"
#include "lab_fixture.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

} // namespace

// Every allocation of the test program passes here; only those made while counting are counted.
void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = std::size_t(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return operator new(n, a);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class AssistFrames : public labtest::Lab {
  protected:
    bool open(int n) {
        // The highlight of each experiment starts hidden, on its live tool.
        KeyFocus::forgetKeys();
        scene = openExperiment(n);
        return scene != nullptr;
    }
    // Allocations made by `frames` frames of the assist alone.
    long allocationsOver(int frames) {
        Assist* a = scene->assist();
        gAllocations = 0;
        gCounting = true;
        for (int f = 0; f < frames; ++f)
            a->update(eng::Harness::kFrame);
        gCounting = false;
        return gAllocations.load();
    }
    ExperimentScene* scene = nullptr;
};

TEST_F(AssistFrames, AFrameOfTheAssistAllocatesNothing) {
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("experiment " + std::to_string(n));
        if (!open(n)) continue;
        ASSERT_TRUE(harness->advanceUntil(
            [&] {
                auto v = scene->assistView();
                return v.tool && v.target;
            },
            20));
        // Some experiments take no touch while their first narration plays.
        harness->advance(3);
        EXPECT_EQ(allocationsOver(30), 0) << "a step waits";
        harness->press(eng::Key::Tab);
        ASSERT_TRUE(scene->assist()->highlighted());
        harness->step(2);
        EXPECT_EQ(allocationsOver(30), 0) << "the highlight shows";
        harness->press(eng::Key::Return);
        // A sprite tool follows the keys once it has come out of its panel.
        ASSERT_TRUE(harness->advanceUntil([&] { return scene->carrying(); }, 1)) << "the keys carry the tool";
        harness->step(2);
        EXPECT_EQ(allocationsOver(30), 0) << "a tool in hand";
    }
}

} // namespace

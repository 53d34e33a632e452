// Cost of stepping running actions and timers per frame, against a plain loop doing the same moves and
// scales.
#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace eng;

namespace {

constexpr int kActions = 10000;
constexpr int kTimers = 1000;
constexpr float kFrame = 1.0f / 60;
using Clock = std::chrono::steady_clock;

// Nanoseconds per running action per frame, from the wall time of the measured loop.
void reportPerAction(benchmark::State& state, Clock::time_point start) {
    double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    state.counters["ns_per_action"] = ns / (double(state.iterations()) * kActions);
    // All of it is the engine's own time: no SDL call is made while stepping.
    state.counters["engine_ms_per_frame"] = ns / 1e6 / double(state.iterations());
}

// Long enough that no action ends during a benchmark run, so every frame steps all of them.
ActionPtr mixedAction(int i) {
    switch (i % 4) {
    case 0:
        return MoveBy::create(1e6f, {100, 50});
    case 1:
        return ScaleTo::create(1e6f, 2.0f, 0.5f);
    case 2:
        return Sequence::create(MoveTo::create(1e6f, {300, 300}), ScaleTo::create(1, 1));
    default:
        return Ease::backInOut(MoveBy::create(1e6f, {0, -280}));
    }
}

void BM_engine_actions(benchmark::State& state) {
    Director director;
    auto scene = Scene::create();
    director.runWithScene(scene);
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < kActions; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(mixedAction(i));
        nodes.push_back(n);
    }
    int fired = 0;
    for (int i = 0; i < kTimers; ++i)
        nodes[size_t(i)]->schedule(
            "tick", [&fired](float) { ++fired; }, i % 2 ? 0 : 0.5f);
    director.stepFrame(kFrame);
    auto start = Clock::now();
    for (auto _ : state)
        director.stepFrame(kFrame);
    reportPerAction(state, start);
    benchmark::DoNotOptimize(fired);
}

// The same moves and scales as plain data: what the work costs without any machinery.
void BM_baseline_plain_loop(benchmark::State& state) {
    struct Item {
        float x, y, sx, sy, fromX, fromY, toX, toY, elapsed, duration;
        int kind; // as mixedAction: move by, scale to, move to, eased move by
    };
    std::vector<Item> items(kActions);
    for (int i = 0; i < kActions; ++i)
        items[size_t(i)] = {0, 0, 1, 1, 0, 0, 100, 50, 0, 1e6f, i % 4};
    auto start = Clock::now();
    for (auto _ : state) {
        for (auto& it : items) {
            it.elapsed += kFrame;
            float t = it.elapsed / it.duration;
            if (it.kind == 3) t = ease::backInOut(t);
            if (it.kind == 1) {
                it.sx = 1 + (2 - 1) * t;
                it.sy = 1 + (0.5f - 1) * t;
            } else {
                it.x = it.fromX + (it.toX - it.fromX) * t;
                it.y = it.fromY + (it.toY - it.fromY) * t;
            }
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    reportPerAction(state, start);
}

} // namespace

BENCHMARK(BM_engine_actions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_baseline_plain_loop)->Unit(benchmark::kMicrosecond);

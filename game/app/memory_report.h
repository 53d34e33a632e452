// What the program holds, for long runs: `--memory-report` prints one line on stdout at every scene change,
// and scripted play adds the same figures to the line it prints after every round of --replay-loop. The
// figures are cheap to take (counters kept by the engine, the caches' own sums, the allocator's totals), so
// that a soak can compare one round with the next and name what keeps growing.
#pragma once

#include "engine/app.h"

#include <functional>
#include <string>
#include <utility>

// Live nodes, particle systems, running actions and scheduled callbacks, textures (all of them, and the
// pictures the texture cache holds) with their bytes, the renderers' stretched copies of pictures and their
// bytes, decoded sounds' bytes, the narration's caption tables,
// the resident memory (measured now, or the figure given) and the heap (in use, and kept from the system).
std::string memorySummary(double residentMb = -1);
// --memory-report was given.
bool memoryReportOn();

// Hands the free pages of the allocator's heaps back to the system (glibc's malloc_trim).
void trimHeap();

// Once a scene has left (at a change of scene, or at the end of a fade), the pictures, sounds and nodes it
// held have been let go; the allocator keeps the freed memory in its heaps, where later allocations of other
// sizes seldom fit it exactly, so that the resident memory rose in steps to the highest the heaps had ever
// held. Trimming the heaps there keeps it near what the program holds (measured: at random play's 75th scene
// 96 MB instead of 197 MB, with 85 MB in use either way).
class HeapTrim final : public eng::FrameObserver {
  public:
    explicit HeapTrim(std::function<void()> trim = trimHeap) : trim_(std::move(trim)) {}
    void afterFrame(const eng::FrameTiming& t) override;

  private:
    std::function<void()> trim_;
    bool wasFading_ = false;
};

// Adds --memory-report to the program (see app/options.h), and hands the heap's free pages back to the
// system whenever a scene has left.
void installMemoryReport();

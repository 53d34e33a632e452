// What the program holds, for long runs: `--memory-report` prints one line on stdout at every scene change,
// and scripted play adds the same figures to the line it prints after every round of --replay-loop. The
// figures are cheap to take (counters kept by the engine, the caches' own sums, the allocator's totals), so
// that a soak can compare one round with the next and name what keeps growing.
#pragma once

#include <string>

// Live nodes, particle systems, running actions and scheduled callbacks, textures (all of them, and the
// pictures the texture cache holds) with their bytes, the renderers' stretched copies of pictures and their
// bytes, decoded sounds' bytes, the narration's caption tables,
// the resident memory and the heap (in use, and kept from the system).
std::string memorySummary();
// --memory-report was given.
bool memoryReportOn();

// Adds --memory-report to the program (see app/options.h).
void installMemoryReport();

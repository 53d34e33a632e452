#include "engine/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool waitUntil(double until, const WaitClock& clock, double margin) {
    for (double left = until - clock.now(); left > 0; left = until - clock.now()) {
        // Whole milliseconds that still leave the margin; the rest is yielded away.
        const double sleep = std::floor((left - margin) * 1000);
        if (sleep >= 1) {
            if (clock.stop && clock.stop()) return false;
            clock.sleepMs(clock.stop ? std::min(uint32_t(sleep), WaitClock::kMaxSleepMs) : uint32_t(sleep));
        } else {
            clock.yield();
        }
    }
    return true;
}

} // namespace eng

#include "engine/frame_pacer.h"

#include <cmath>

namespace eng {

void waitUntil(double until, const WaitClock& clock, double margin) {
    for (double left = until - clock.now(); left > 0; left = until - clock.now()) {
        // Whole milliseconds that still leave the margin; the rest is yielded away.
        const double sleep = std::floor((left - margin) * 1000);
        if (sleep >= 1)
            clock.sleepMs(uint32_t(sleep));
        else
            clock.yield();
    }
}

} // namespace eng

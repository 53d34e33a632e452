// Reduced motion: decorative shakes, jumps, pulses and zooms become plain waits of the same length, so that
// everything after them happens at the same moment, without the movement.
#pragma once

#include "engine/action.h"

// Whether the grown-ups asked for reduced motion.
bool reducedMotion();
// `action` itself, or with reduced motion a wait as long as it (an endless action: a wait for ever), after
// `settle` when one is given: the state the motion would have ended in, set at once.
eng::ActionPtr decorative(eng::ActionPtr action, eng::ActionPtr settle = nullptr);

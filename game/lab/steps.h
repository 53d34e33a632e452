// Pieces that experiment steps are made of: fill bars over a picture, and frame runs that tip forward, hold
// and tip back (a jug or a bottle pouring).
#pragma once

#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace lab {

// Where a fill bar grows from.
enum class Fill {
    kFromBottom,     // midpoint (0, 0), vertical
    kFromTop,        // midpoint (0, 1), vertical
    kFromMiddle,     // midpoint (0, 0.5), vertical: up and down at once
    kFromLeft,       // midpoint (0, 0), horizontal
    kFromBottomRight // midpoint (1, 0), vertical
};

struct FillBarSpec {
    std::string picture;
    Fill from = Fill::kFromBottom;
    float percent = 0;
    eng::Node* parent = nullptr; // not added anywhere when null
    int z = 0;
    eng::Vec2 pos{};
    eng::Vec2 anchor{0.5f, 0.5f};
    float scaleX = 1, scaleY = 1;
};

// A progress bar over `picture`, set up as given and added to its parent.
std::shared_ptr<eng::ProgressTimer> fillBar(const FillBarSpec& spec);

// Frames played forward, held for `hold` seconds, then played backwards; after `startDelay` seconds.
eng::ActionPtr framesThereAndBack(std::vector<std::string> frames, float delay, float hold,
                                  float startDelay = 0);

} // namespace lab

/*
 * Builds two ready-made pieces for experiment steps: a configured progress bar and a timed frame
 * sequence. The two functions are independent and keep no state of their own.
 */
#include "lab/steps.h"

#include "engine/node.h"

using namespace eng;

namespace lab {

std::shared_ptr<ProgressTimer> fillBar(const FillBarSpec& spec) {
    auto bar = ProgressTimer::create(Sprite::create(spec.picture));
    switch (spec.from) {
    case Fill::kFromBottom:
        // The midpoint stays fixed while the bar grows away from it; the change rate picks the
        // axis, so {0, 1} varies the height and leaves the full width.
        bar->setMidpoint({0, 0}), bar->setBarChangeRate({0, 1});
        break;
    case Fill::kFromTop:
        bar->setMidpoint({0, 1}), bar->setBarChangeRate({0, 1});
        break;
    case Fill::kFromMiddle:
        bar->setMidpoint({0, 0.5f}), bar->setBarChangeRate({0, 1});
        break;
    case Fill::kFromLeft:
        bar->setMidpoint({0, 0}), bar->setBarChangeRate({1, 0});
        break;
    case Fill::kFromBottomRight:
        bar->setMidpoint({1, 0}), bar->setBarChangeRate({0, 1});
        break;
    }
    bar->setPercentage(spec.percent);
    bar->setAnchor(spec.anchor);
    bar->setPosition(spec.pos);
    bar->setScale(spec.scaleX, spec.scaleY);
    if (spec.parent) spec.parent->addChild(bar, spec.z);
    return bar;
}

ActionPtr framesThereAndBack(std::vector<std::string> frames, float delay, float hold, float startDelay) {
    auto forward = Animate::create(Animation{std::move(frames), delay});
    // Made before the Sequence is: std::move gives `forward` away there, and reverse() needs it.
    auto backward = forward->reverse();
    return Sequence::create(DelayTime::create(startDelay), std::move(forward), DelayTime::create(hold),
                            std::move(backward));
}

} // namespace lab

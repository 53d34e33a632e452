/*
 * Queues on the target a wait of the action's duration, then a one-frame animation of the file.
 */
#include "lab/ImageChange.h"

#include "engine/node.h"
#include "engine/sprite.h"

void ImageChange::start(eng::Node* target) {
    IntervalAction::start(target);
    target->runAction(eng::Sequence::create(eng::DelayTime::create(duration_),
                                            eng::Animate::create(eng::Animation{{file_}, 0.1f})));
}

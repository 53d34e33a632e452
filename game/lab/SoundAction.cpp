#include "lab/SoundAction.h"

#include "engine/audio.h"

void SoundAction::start(eng::Node* target) {
    IntervalAction::start(target);
    id_ = eng::audio().playEffect(file_, false);
}

void SoundAction::stop() {
    if (!isStopped()) eng::audio().stopEffect(id_);
    IntervalAction::stop();
}

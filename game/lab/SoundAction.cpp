#include "lab/SoundAction.h"

#include "engine/audio.h"
#include "lab/lab_util.h"

void SoundAction::start(eng::Node* target) {
    IntervalAction::start(target);
    // A scene on its way out (the Back key stopped every sound) starts no new one: it would outlive the fade.
    if (lab::isLeaving(target)) return;
    id_ = eng::audio().playEffect(file_, false);
}

void SoundAction::stop() {
    if (!isStopped()) eng::audio().stopEffect(id_);
    IntervalAction::stop();
}

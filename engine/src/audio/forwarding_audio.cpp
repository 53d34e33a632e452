/*
 * Hands audio calls to another engine held in target_. Every method checks target_ first, so with
 * no target a command does nothing and a query answers as silence would: volume 0, no music
 * playing, effect id 0. Arguments and results pass through unchanged, so the accepted ranges and
 * the rules for ids are those of the target.
 */
#include "engine/forwarding_audio.h"

namespace eng {

void ForwardingAudio::playMusic(std::string_view file, bool loop) {
    if (target_) target_->playMusic(file, loop);
}
void ForwardingAudio::stopMusic() {
    if (target_) target_->stopMusic();
}
void ForwardingAudio::pauseMusic() {
    if (target_) target_->pauseMusic();
}
void ForwardingAudio::resumeMusic() {
    if (target_) target_->resumeMusic();
}
void ForwardingAudio::setMusicVolume(float volume) {
    if (target_) target_->setMusicVolume(volume);
}
float ForwardingAudio::musicVolume() const {
    return target_ ? target_->musicVolume() : 0;
}
bool ForwardingAudio::isMusicPlaying() const {
    return target_ && target_->isMusicPlaying();
}
void ForwardingAudio::preloadMusic(std::string_view file) {
    if (target_) target_->preloadMusic(file);
}

// The id belongs to the target: it stays meaningful for stopEffect() and setEffectGain() here only
// while target_ is the same engine.
unsigned ForwardingAudio::playEffect(std::string_view file, bool loop) {
    return target_ ? target_->playEffect(file, loop) : 0;
}
void ForwardingAudio::stopEffect(unsigned id) {
    if (target_) target_->stopEffect(id);
}
void ForwardingAudio::stopAllEffects() {
    if (target_) target_->stopAllEffects();
}
void ForwardingAudio::pauseAllEffects() {
    if (target_) target_->pauseAllEffects();
}
void ForwardingAudio::resumeAllEffects() {
    if (target_) target_->resumeAllEffects();
}
void ForwardingAudio::setEffectsVolume(float volume) {
    if (target_) target_->setEffectsVolume(volume);
}
float ForwardingAudio::effectsVolume() const {
    return target_ ? target_->effectsVolume() : 0;
}
void ForwardingAudio::preloadEffect(std::string_view file) {
    if (target_) target_->preloadEffect(file);
}
void ForwardingAudio::setEffectGain(unsigned id, float gain) {
    if (target_) target_->setEffectGain(id, gain);
}

} // namespace eng

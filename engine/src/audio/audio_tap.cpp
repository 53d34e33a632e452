#include "engine/audio_tap.h"

namespace eng {

void AudioTap::count(std::string_view file) {
    ++plays_[std::string(file)];
}

std::size_t AudioTap::playCount(std::string_view file) const {
    auto it = plays_.find(std::string(file));
    return it == plays_.end() ? 0 : it->second;
}

void AudioTap::playMusic(std::string_view file, bool loop) {
    count(file);
    if (target_) target_->playMusic(file, loop);
}
void AudioTap::stopMusic() {
    if (target_) target_->stopMusic();
}
void AudioTap::pauseMusic() {
    if (target_) target_->pauseMusic();
}
void AudioTap::resumeMusic() {
    if (target_) target_->resumeMusic();
}
void AudioTap::setMusicVolume(float volume) {
    if (target_) target_->setMusicVolume(volume);
}
float AudioTap::musicVolume() const {
    return target_ ? target_->musicVolume() : 0;
}
bool AudioTap::isMusicPlaying() const {
    return target_ && target_->isMusicPlaying();
}
void AudioTap::preloadMusic(std::string_view file) {
    if (target_) target_->preloadMusic(file);
}

unsigned AudioTap::playEffect(std::string_view file, bool loop) {
    count(file);
    return target_ ? target_->playEffect(file, loop) : 0;
}
void AudioTap::stopEffect(unsigned id) {
    if (target_) target_->stopEffect(id);
}
void AudioTap::stopAllEffects() {
    if (target_) target_->stopAllEffects();
}
void AudioTap::pauseAllEffects() {
    if (target_) target_->pauseAllEffects();
}
void AudioTap::resumeAllEffects() {
    if (target_) target_->resumeAllEffects();
}
void AudioTap::setEffectsVolume(float volume) {
    if (target_) target_->setEffectsVolume(volume);
}
float AudioTap::effectsVolume() const {
    return target_ ? target_->effectsVolume() : 0;
}
void AudioTap::preloadEffect(std::string_view file) {
    if (target_) target_->preloadEffect(file);
}

void AudioTap::setEffectGain(unsigned id, float gain) {
    if (target_) target_->setEffectGain(id, gain);
}

} // namespace eng

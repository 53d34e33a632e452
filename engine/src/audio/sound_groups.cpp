/*
 * Sits in front of another engine and scales what it plays by a gain per sound group. The group is
 * chosen when a sound starts: musicGroup_ remembers that of the music, and live_ the group and own
 * gain of recent effects. A change of group gain can therefore reach sounds already playing.
 */
#include "engine/sound_groups.h"

#include <algorithm>

namespace eng {
namespace {
float clampGain(float g) {
    return g > 0.0f ? std::min(g, 1.0f) : 0.0f;
}
} // namespace

SoundGroup SoundGroupAudio::classify(std::string_view file, bool music) const {
    if (classifier_) return classifier_(file, music);
    return music ? SoundGroup::Music : SoundGroup::Effects;
}

void SoundGroupAudio::setGain(SoundGroup group, float g) {
    g = clampGain(g);
    if (g == gains_[index(group)]) return;
    gains_[index(group)] = g;
    if (!target_) return;
    if (group == musicGroup_) applyMusicVolume();
    // An effect with its own gain of 0.5 in a group at 0.4 is given 0.2.
    for (const Live& e : live_)
        if (e.group == group) target_->setEffectGain(e.id, e.own * gains_[index(group)]);
}

void SoundGroupAudio::applyMusicVolume() {
    if (target_) target_->setMusicVolume(musicVolume_ * gains_[index(musicGroup_)]);
}

void SoundGroupAudio::setTarget(AudioEngine* target) {
    target_ = target;
    // Until the game sets a volume, what it hears is what the target plays at.
    if (target_) musicVolume_ = target_->musicVolume();
}

void SoundGroupAudio::playMusic(std::string_view file, bool loop) {
    // Levels are compared, not groups: moving between two groups of equal gain needs no volume
    // change.
    const float before = gains_[index(musicGroup_)];
    musicGroup_ = classify(file, true);
    if (!target_) return;
    // The new music is heard at its own group's level from its first sample.
    if (gains_[index(musicGroup_)] != before) applyMusicVolume();
    target_->playMusic(file, loop);
}
void SoundGroupAudio::setMusicVolume(float volume) {
    musicVolume_ = clampGain(volume);
    applyMusicVolume();
}

unsigned SoundGroupAudio::playEffect(std::string_view file, bool loop) {
    if (!target_) return 0;
    const unsigned id = target_->playEffect(file, loop);
    if (id == 0) return 0;
    const SoundGroup group = classify(file, false);
    if (gains_[index(group)] != 1.0f) target_->setEffectGain(id, gains_[index(group)]);
    // Effects that end by themselves are not removed here, so dropping the oldest entry keeps the
    // list bounded. A dropped effect that still plays no longer follows its group's gain.
    if (live_.size() >= kLiveLimit) live_.erase(live_.begin());
    live_.push_back(Live{id, group, 1.0f});
    return id;
}
void SoundGroupAudio::stopEffect(unsigned id) {
    std::erase_if(live_, [id](const Live& e) { return e.id == id; });
    if (target_) target_->stopEffect(id);
}
void SoundGroupAudio::stopAllEffects() {
    live_.clear();
    if (target_) target_->stopAllEffects();
}
float SoundGroupAudio::effectsVolume() const {
    return target_ ? target_->effectsVolume() * gains_[index(SoundGroup::Effects)] : 0;
}
void SoundGroupAudio::setEffectGain(unsigned id, float g) {
    for (Live& e : live_)
        if (e.id == id) {
            e.own = clampGain(g);
            if (target_) target_->setEffectGain(id, e.own * gains_[index(e.group)]);
            return;
        }
    // An id that is not in live_ has no known group, so the gain goes on as given.
    if (target_) target_->setEffectGain(id, g);
}

} // namespace eng

// An audio engine that passes every call on to another one (nowhere when it has none: ids are then 0 and
// volumes 0). The engines that stand in front of the mixer - counting what starts, choosing a voice set,
// hearing each kind of sound at its own level - derive from it and override only what they change.
#pragma once

#include "engine/audio.h"

namespace eng {

class ForwardingAudio : public AudioEngine {
  public:
    explicit ForwardingAudio(AudioEngine* target = nullptr) : target_(target) {}
    virtual void setTarget(AudioEngine* target) { target_ = target; }
    AudioEngine* target() const { return target_; }

    void playMusic(std::string_view file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override;
    bool isMusicPlaying() const override;
    void preloadMusic(std::string_view file) override;

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override;
    void preloadEffect(std::string_view file) override;
    void setEffectGain(unsigned id, float gain) override;

  protected:
    AudioEngine* target_;
};

} // namespace eng

// An audio engine that passes every call on to another one and remembers which files were started, so that
// scripted play can ask "was this sound heard?" of the real mixer.
#pragma once

#include "engine/audio.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class AudioTap final : public AudioEngine {
  public:
    // Calls go to `target`; with none they go nowhere (ids are then 0).
    explicit AudioTap(AudioEngine* target = nullptr) : target_(target) {}
    void setTarget(AudioEngine* target) { target_ = target; }
    AudioEngine* target() const { return target_; }

    // How many times `file` was started, as music or as a sound effect (a missing file counts too: it was
    // asked for).
    std::size_t playCount(std::string_view file) const;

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

  private:
    void count(std::string_view file);

    AudioEngine* target_;
    std::unordered_map<std::string, std::size_t> plays_;
};

} // namespace eng

// An audio engine in front of another that hears each kind of sound at a level of its own: music, voice and
// effects, each with a gain from 0 to 1 that a listener sets. The game's own volume calls stay as they are
// and are each group's full level: a music volume of 0.1 with the music gain at 0.5 is heard at 0.05.
//
// A classifier names the group of every file as it starts (on the music channel or as an effect). Changing a
// gain changes what is playing at once: the music, and every effect of that group that is still sounding.
// musicVolume() and effectsVolume() answer what is heard (the effects of the effects group).
#pragma once

#include "engine/forwarding_audio.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SoundGroup { Music, Voice, Effects };

class SoundGroupAudio final : public ForwardingAudio {
  public:
    // The group of a file; `music` is true for the music channel.
    using Classifier = std::function<SoundGroup(std::string_view file, bool music)>;

    explicit SoundGroupAudio(AudioEngine* target = nullptr) { setTarget(target); }
    void setTarget(AudioEngine* target) override;
    // Without one, music is Music and every effect is Effects.
    void setClassifier(Classifier classifier) { classifier_ = std::move(classifier); }

    void setGain(SoundGroup group, float gain);
    float gain(SoundGroup group) const { return gains_[index(group)]; }

    void playMusic(std::string_view file, bool loop) override;
    void setMusicVolume(float volume) override;

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    float effectsVolume() const override;
    void setEffectGain(unsigned id, float gain) override;

  private:
    static std::size_t index(SoundGroup g) { return static_cast<std::size_t>(g); }
    SoundGroup classify(std::string_view file, bool music) const;
    void applyMusicVolume();

    struct Live {
        unsigned id;
        SoundGroup group;
        float own; // a gain the caller set on this effect
    };
    // Effects stay listed until stopped or crowded out by newer ones; a finished one costs only a call that
    // changes nothing.
    static constexpr std::size_t kLiveLimit = 256;

    Classifier classifier_;
    std::array<float, 3> gains_{1.0f, 1.0f, 1.0f};
    float musicVolume_ = 1.0f; // as the game set it
    SoundGroup musicGroup_ = SoundGroup::Music;
    std::vector<Live> live_;
};

} // namespace eng

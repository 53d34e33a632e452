// Narrations in several voices: an audio engine that passes every call on to another one, and plays a sound
// effect from the current language's voice set when that set holds it.
//
// A voice set is the asset folder voices/CODE/ ("voices/fr/take a beaker.mp3"); the default set is the asset
// folder itself, where the game's files are found by the very names it asks for. A sound the language's set
// lacks comes from the default set; one that neither set holds plays nothing and is logged once. Music is
// looked up the same way (a narration may be played on the music channel).
#pragma once

#include "engine/forwarding_audio.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class VoiceAudio final : public ForwardingAudio {
  public:
    // An effect that started: the name the game asked for, the voice set it came from (the language code, or
    // the default set's code), the asset it was played from and its id.
    struct Started {
        std::string file;
        std::string voice;
        std::string asset;
        unsigned id = 0; // kMusic for music
    };
    // The id that stands for the music channel in Started and onStop.
    static constexpr unsigned kMusic = ~0u;

    explicit VoiceAudio(AudioEngine* target = nullptr) : ForwardingAudio(target) {}

    // The code of the current language's set ("fr"); the default set's code, or empty, uses the default set
    // alone.
    void setLanguage(std::string code) { language_ = std::move(code); }
    const std::string& language() const { return language_; }
    // The language the default set speaks ("en" unless told otherwise).
    void setDefaultVoice(std::string code) { defaultVoice_ = std::move(code); }
    const std::string& defaultVoice() const { return defaultVoice_; }

    // Where `file` would be played from: the asset name, with the set's code in `voice`; empty when no set
    // holds it.
    std::string lookUp(std::string_view file, std::string* voice = nullptr) const;

    // Told of every effect that starts (a missing one included, with id 0 and no asset) and of every stop
    // (id 0: all effects stopped; kMusic: the music stopped).
    std::function<void(const Started&)> onStart;
    std::function<void(unsigned id)> onStop;

    void playMusic(std::string_view file, bool loop) override;
    void stopMusic() override;
    void preloadMusic(std::string_view file) override;

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(std::string_view file) override;

  private:
    std::string language_;
    std::string defaultVoice_ = "en";
};

} // namespace eng

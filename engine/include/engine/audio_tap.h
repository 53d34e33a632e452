// An audio engine that passes every call on to another one and remembers which files were started, so that
// scripted play can ask "was this sound heard?" of the real mixer.
#pragma once

#include "engine/forwarding_audio.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class AudioTap final : public ForwardingAudio {
  public:
    // Calls go to `target`; with none they go nowhere (ids are then 0).
    explicit AudioTap(AudioEngine* target = nullptr) : ForwardingAudio(target) {}

    // How many times `file` was started, as music or as a sound effect (a missing file counts too: it was
    // asked for).
    std::size_t playCount(std::string_view file) const;
    // Forgets every start counted so far (scripted play between two scripts).
    void forgetPlays() { plays_.clear(); }

    void playMusic(std::string_view file, bool loop) override;
    unsigned playEffect(std::string_view file, bool loop = false) override;

  private:
    void count(std::string_view file);

    std::unordered_map<std::string, std::size_t> plays_;
};

} // namespace eng

/*
 * Tallies music and effect plays together, one count per file name, before forwarding them.
 */
#include "engine/audio_tap.h"

namespace eng {

void AudioTap::count(std::string_view file) {
    ++plays_[std::string(file)];
}

std::size_t AudioTap::playCount(std::string_view file) const {
    // Unlike operator[], find adds no entry for a name never played.
    auto it = plays_.find(std::string(file));
    return it == plays_.end() ? 0 : it->second;
}

void AudioTap::playMusic(std::string_view file, bool loop) {
    count(file);
    ForwardingAudio::playMusic(file, loop);
}

unsigned AudioTap::playEffect(std::string_view file, bool loop) {
    // Counted first, whatever id the forwarded call returns.
    count(file);
    return ForwardingAudio::playEffect(file, loop);
}

} // namespace eng

/*
 * Plays music and effects through SDL_mixer. The device is opened in the constructor or on a
 * worker thread; settle() joins that thread and sets up the channels, and calls that load or play
 * go through it first. Files are cached by name, with effects trimmed to a byte budget by last
 * use. channels_ mirrors the mixer's channels and keeps a gain and a generation for each, from
 * which effect ids are made. If the device does not open, the calls make no sound.
 */
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int kInitialChannels = 16;
// Ids pack the channel into the low bits and the channel's generation above it.
constexpr unsigned kChannelBits = 10;
constexpr int kMaxChannels = 1 << kChannelBits;
// The 22 bits left above the channel in a 32-bit id.
constexpr unsigned kGenerationMask = (1u << (32 - kChannelBits)) - 1;

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.3 gives 38.4, so 38.
int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0; // also NaN
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

float clampVolume(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

// Returns an open stream that the caller must hand on or close. Null means either that the name
// did not resolve, which logs nothing here, or that the file could not be opened.
SDL_RWops* openAsset(std::string_view file) {
    std::optional<std::filesystem::path> path = resolve(file);
    if (!path) return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
    if (!rw) {
        log::warnOnce(std::string("audio-open:").append(file), "cannot open sound \"%.*s\": %s",
                      static_cast<int>(file.size()), file.data(), SDL_GetError());
    }
    return rw;
}

} // namespace

// One cached effect. A null chunk records a file that could not be loaded, so later plays do not
// try it again. The destructor frees the samples, so an entry must not be dropped while a channel
// holds it; held() tells.
struct SdlMixerAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    std::uint64_t lastUse = 0;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

struct SdlMixerAudio::Music {
    Mix_Music* music = nullptr;
    ~Music() {
        if (music) Mix_FreeMusic(music);
    }
};

// Can run on the worker thread, so it touches no members and only reports success. On failure it
// undoes what it had started, leaving nothing to close.
bool SdlMixerAudio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error("audio disabled: cannot initialise SDL audio: %s", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::error("audio disabled: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

SdlMixerAudio::SdlMixerAudio(bool openOnWorker) {
    if (openOnWorker) {
        // An SDL thread: SDL's own per-thread data (its error text) goes with it at its end.
        opener_ = SDL_CreateThread(
            [](void* self) {
                static_cast<SdlMixerAudio*>(self)->openedOnWorker_ = openDevice();
                return 0;
            },
            "audio open", this);
        // With the thread running, the rest is left to settle(). If it could not be created, the
        // device is opened right here instead.
        if (opener_) return;
    }
    open_ = openDevice();
    if (!open_) return;
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
    Mix_Volume(-1, mixVolume(effectsVolume_));
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Waits for the worker, if there is one, and takes over its result; later calls return at once.
// openedOnWorker_ is read only after the join, so the two threads do not use it at the same time.
// Volumes stored while the device was opening are applied here.
void SdlMixerAudio::settle() {
    if (!opener_) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    open_ = openedOnWorker_;
    if (!open_) {
        // A mixer without a device is silent and cheap, so it stays installed: the game needs no special
        // case.
        log::warn("no audio device: running without sound");
        return;
    }
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
    Mix_Volume(-1, mixVolume(effectsVolume_));
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

SdlMixerAudio::~SdlMixerAudio() {
    // The worker writes into this object, so it must end before the object goes.
    settle();
    // Otherwise audio() would go on returning a destroyed engine.
    if (&audio() == this) setAudio(nullptr);
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Sounds are freed after the halt and while the device is still open, so no channel reads
    // freed samples.
    chunks_.clear();
    musics_.clear();
    if (!closeDevice_) return; // silent from here: every channel and the music are halted
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlMixerAudio::decodedSoundBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, c] : chunks_)
        bytes += c->chunk ? c->chunk->alen : 0;
    return bytes;
}

// Paused channels count too, as Mix_Playing() also reports those.
bool SdlMixerAudio::held(const Mix_Chunk* c) const {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    return false;
}

// mark is compared with the use counter's stamps: entries used later stay, and so do those a
// channel still holds. Entries that failed to load go as well, which gives their files another
// try.
void SdlMixerAudio::releaseSoundsUnusedSince(std::uint64_t mark) {
    std::erase_if(chunks_, [&](const auto& kv) {
        const Chunk& c = *kv.second;
        return c.lastUse <= mark && (!c.chunk || !held(c.chunk));
    });
}

// Runs before a load, so the new sound is not counted and can leave the cache above the budget
// until the next load. When only held sounds are left to drop, the loop gives up over budget.
void SdlMixerAudio::trimChunks() {
    std::size_t bytes = decodedSoundBytes();
    while (bytes > kDecodedSoundBudget) {
        // The sound heard least recently that no channel holds (paused ones included).
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            Mix_Chunk* c = it->second->chunk;
            if (!c) continue;
            if (!held(c) && (oldest == chunks_.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        }
        if (oldest == chunks_.end()) return;
        bytes -= oldest->second->chunk->alen;
        chunks_.erase(oldest);
    }
}

// Does not return null: a failed load shows as a null chunk inside the entry. Entries live behind
// unique_ptr, so the pointer survives growth of the map, but not eviction by a later call.
SdlMixerAudio::Chunk* SdlMixerAudio::chunk(std::string_view file) {
    auto it = chunks_.find(std::string(file));
    if (it != chunks_.end()) {
        it->second->lastUse = ++uses_;
        return it->second.get();
    }
    trimChunks();
    auto entry = std::make_unique<Chunk>();
    entry->lastUse = ++uses_;
    // The loader is told to close the stream itself, so it is not closed here.
    if (SDL_RWops* rw = openAsset(file)) {
        // The decoder is chosen from the file's first bytes, whatever its name says.
        entry->chunk = Mix_LoadWAV_RW(rw, 1);
        if (!entry->chunk) {
            log::warnOnce(std::string("audio-decode:").append(file), "cannot decode sound \"%.*s\": %s",
                          static_cast<int>(file.size()), file.data(), Mix_GetError());
        }
    }
    return chunks_.emplace(std::string(file), std::move(entry)).first->second.get();
}

// Cached like chunk(), failures included, but with no byte budget, so loading other music does not
// invalidate currentMusic_.
SdlMixerAudio::Music* SdlMixerAudio::music(std::string_view file) {
    auto it = musics_.find(std::string(file));
    if (it != musics_.end()) return it->second.get();
    auto entry = std::make_unique<Music>();
    if (SDL_RWops* rw = openAsset(file)) {
        // MUS_NONE: detect the format from the content, not from the name.
        entry->music = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
        if (!entry->music) {
            log::warnOnce(std::string("audio-decode:").append(file), "cannot decode music \"%.*s\": %s",
                          static_cast<int>(file.size()), file.data(), Mix_GetError());
        }
    }
    return musics_.emplace(std::string(file), std::move(entry)).first->second.get();
}

void SdlMixerAudio::playMusic(std::string_view file, bool loop) {
    settle();
    if (!open_) return;
    // The old music stops before the lookup, so a missing or unreadable file leaves silence rather
    // than the previous track.
    Mix_HaltMusic();
    currentMusic_ = nullptr;
    Music* m = music(file);
    if (!m->music) return;
    // Mix_PlayMusic() counts plays, so 1 is once; Mix_PlayChannel() counts repeats, so there 0 is
    // once.
    if (Mix_PlayMusic(m->music, loop ? -1 : 1) != 0) {
        log::warnOnce(std::string("audio-play:").append(file), "cannot play music \"%.*s\": %s",
                      static_cast<int>(file.size()), file.data(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    currentMusic_ = m;
}

void SdlMixerAudio::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    currentMusic_ = nullptr;
}

void SdlMixerAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlMixerAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlMixerAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

bool SdlMixerAudio::isMusicPlaying() const {
    // Mix_PlayingMusic() stays true while the music is paused, hence the extra test.
    return open_ && currentMusic_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudio::preloadMusic(std::string_view file) {
    settle();
    if (open_) music(file);
}

unsigned SdlMixerAudio::playEffect(std::string_view file, bool loop) {
    settle();
    if (!open_) return 0;
    Chunk* c = chunk(file);
    if (!c->chunk) return 0;
    int channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
    while (channel < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
        // Every channel is busy (paused ones included): allocate more, at the current effects volume.
        const int wanted = std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2);
        channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(wanted)));
        // New mixer channels start at full volume; this call also puts back the gains of channels
        // that have their own.
        setEffectsVolume(effectsVolume_);
        channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        log::warnOnce("audio-channels", "cannot play sound \"%.*s\": %s", static_cast<int>(file.size()),
                      file.data(), Mix_GetError());
        return 0;
    }
    Channel& slot = channels_[static_cast<std::size_t>(channel)];
    // A gain set for the channel's previous sound must not carry over to this one.
    if (slot.gain != 1.0f) {
        slot.gain = 1.0f;
        Mix_Volume(channel, mixVolume(effectsVolume_));
    }
    // A new generation makes the ids of earlier sounds on this channel stale. Generation 0 is
    // skipped so that an id is never 0, even on channel 0. Generation 3 on channel 5 gives 3 *
    // 1024 + 5 = 3077.
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    return (slot.generation << kChannelBits) | static_cast<unsigned>(channel);
}

// Takes an id apart again: 3077 gives channel 5 and generation 3. Returns -1 once the channel has
// been reused, so an old id does not reach the sound that took its place. An effect that has ended
// still matches until then.
int SdlMixerAudio::channelOf(unsigned id) const {
    const unsigned channel = id & (kMaxChannels - 1);
    const unsigned generation = id >> kChannelBits;
    if (id == 0 || channel >= channels_.size() || channels_[channel].generation != generation) return -1;
    return static_cast<int>(channel);
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (!open_) return;
    if (const int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerAudio::isEffectPlaying(unsigned id) const {
    if (!open_) return false;
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel);
}

void SdlMixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlMixerAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlMixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (!open_) return;
    // Channel -1 sets all channels alike, wiping separate gains, so those are applied again
    // afterwards: effects volume 0.5 with gain 0.5 gives 0.25, which is 32 of 128.
    Mix_Volume(-1, mixVolume(effectsVolume_));
    // Channels with a gain of their own keep it.
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].gain != 1.0f) Mix_Volume(int(c), mixVolume(effectsVolume_ * channels_[c].gain));
}

void SdlMixerAudio::setEffectGain(unsigned id, float gain) {
    if (!open_) return;
    const int channel = channelOf(id);
    if (channel < 0) return;
    channels_[std::size_t(channel)].gain = clampVolume(gain);
    Mix_Volume(channel, mixVolume(effectsVolume_ * channels_[std::size_t(channel)].gain));
}

void SdlMixerAudio::preloadEffect(std::string_view file) {
    settle();
    if (open_) chunk(file);
}

} // namespace eng

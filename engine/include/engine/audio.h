// The audio engine: one background music channel and any number of sound effects.
//
// Files are asset names (found through the asset search path) and are recognised by their content, not by
// their extension. A missing or unreadable file is logged once and plays nothing; playing it as an effect
// returns an id that stops nothing. Volumes are 0..1. The effects volume is one volume for all effects,
// playing or not.
//
// Implementations: SdlMixerAudio (the real one, SDL2_mixer) and RecordingAudio (for tests: records every
// call). eng::audio() is the engine the game talks to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct SDL_Thread;

namespace eng {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // Background music. Playing replaces whatever music was playing; a missing file leaves the music stopped.
    virtual void playMusic(std::string_view file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
    // True while music plays: started, not stopped, not finished and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadMusic(std::string_view file) = 0;

    // Sound effects. Ids are never 0 for a sound that plays; an id of a sound that ended or was stopped stops
    // nothing, even when its channel has been reused since.
    virtual unsigned playEffect(std::string_view file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
    // Loads and decodes an effect ahead of its first play.
    virtual void preloadEffect(std::string_view file) = 0;
    // One playing effect heard at `gain` (0..1) times the effects volume, until it ends; a new effect starts
    // at 1. Engines that cannot tell effects apart ignore it.
    virtual void setEffectGain(unsigned /*id*/, float /*gain*/) {}
};

// The engine the game uses; until the application installs one, a RecordingAudio that nobody reads (silent).
AudioEngine& audio();
// Installs the process-wide engine (not owned). nullptr restores the silent default.
void setAudio(AudioEngine* engine);

// SDL2_mixer backend. Opening the audio device may fail (no sound card); then every call is a silent no-op.
// Under SDL_AUDIODRIVER=dummy it runs without a device, in real time.
//
// Opened on a worker thread (`openOnWorker`), the device is opened while the program goes on starting (SDL's
// audio and a sound server can take tens of milliseconds). Volumes set meanwhile are kept and applied once it
// is open; nothing can be playing yet, so stopping, pausing and asking what plays need no wait; the first
// call that starts or loads a sound (and isOpen) waits for the opening to end.
class SdlMixerAudio final : public AudioEngine {
  public:
    explicit SdlMixerAudio(bool openOnWorker = false);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // False when the device could not be opened.
    bool isOpen() {
        settle();
        return open_;
    }
    // For a program about to exit: the destructor halts every sound but leaves the device and SDL's audio
    // open, for the system to close, instead of waiting for SDL to drain and close them.
    void keepDeviceOpenAtExit() { closeDevice_ = false; }

    void playMusic(std::string_view file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override;
    void preloadMusic(std::string_view file) override;

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void preloadEffect(std::string_view file) override;
    void setEffectGain(unsigned id, float gain) override;

    // Whether the effect with this id is still sounding (or paused). For tests and diagnostics.
    bool isEffectPlaying(unsigned id) const;
    // Number of mixing channels allocated so far (grows on demand).
    int channelCount() const { return static_cast<int>(channels_.size()); }
    // Bytes of decoded sound effects held for later plays (at most about kDecodedSoundBudget, plus what is
    // playing).
    std::size_t decodedSoundBytes() const;
    // A count that grows with every play or preload of an effect: taken at the start of a frame, it marks
    // what was heard before it.
    std::uint64_t soundUses() const { return uses_; }
    // Lets go of the decoded effects not played or preloaded since `mark` (soundUses() then), except those a
    // channel holds (paused ones included). At a scene change: what the scene that left alone used goes.
    void releaseSoundsUnusedSince(std::uint64_t mark);

  private:
    struct Chunk;
    struct Music;
    struct Channel {
        unsigned generation = 0;
        float gain = 1.0f;
    };

    Chunk* chunk(std::string_view file);
    Music* music(std::string_view file);
    int channelOf(unsigned id) const;
    // Decoded sound effects are kept for the next play, within a budget: past it, the sounds heard least
    // recently that nothing plays are let go (and decoded again when next played), so that a long session
    // does not end up holding every sound of the game.
  public:
    static constexpr std::size_t kDecodedSoundBudget = 16u << 20;

  private:
    void trimChunks();
    bool held(const Mix_Chunk* c) const; // a channel plays it (or has it paused)
    // Opens SDL's audio and the mixer's device; true when it is open. Touches no member: it may run on the
    // worker.
    static bool openDevice();
    // Waits for the worker's opening, if there is one, and applies the volumes set meanwhile.
    void settle();
    std::uint64_t uses_ = 0;

    SDL_Thread* opener_ = nullptr;
    bool openedOnWorker_ = false; // written by the worker, read once it has been joined
    bool open_ = false;
    bool closeDevice_ = true;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    // Loaded files by name; a failed load is remembered as an empty entry so it is not retried every play.
    std::unordered_map<std::string, std::unique_ptr<Chunk>> chunks_;
    std::unordered_map<std::string, std::unique_ptr<Music>> musics_;
    Music* currentMusic_ = nullptr;
    std::vector<Channel> channels_;
};

// Test backend: does not play anything, records every call in order with the state it left behind.
class RecordingAudio final : public AudioEngine {
  public:
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PreloadMusic,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PreloadEffect,
    };
    struct Event {
        Kind kind;
        std::string file; // play and preload events
        bool loop = false;
        unsigned id = 0;       // effect play and stop events
        float musicVolume = 0; // volumes after the call
        float effectsVolume = 0;
    };
    struct Effect {
        unsigned id;
        std::string file;
        bool loop;
        bool paused;
        float gain = 1.0f; // setEffectGain
    };

    void playMusic(std::string_view file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void preloadMusic(std::string_view file) override;

    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }
    void preloadEffect(std::string_view file) override;
    void setEffectGain(unsigned id, float gain) override;
    // The gain of a playing effect (1 when it has none or is not playing).
    float effectGain(unsigned id) const;

    const std::vector<Event>& events() const { return events_; }
    // The index the next event will get; remember it to ask "since now" later.
    std::size_t mark() const { return events_.size(); }
    // Whether `file` was played (as music or effect) by an event at index >= since.
    bool playedSince(std::string_view file, std::size_t since = 0) const;
    bool effectPlayedSince(std::string_view file, std::size_t since = 0) const;
    bool musicPlayedSince(std::string_view file, std::size_t since = 0) const;
    // Events of one kind at index >= since.
    std::vector<Event> eventsOf(Kind kind, std::size_t since = 0) const;

    // The music file last played and not stopped since (paused music is still current); empty when none.
    const std::string& currentMusic() const { return music_; }
    bool musicPaused() const { return musicPaused_; }
    bool musicLoops() const { return musicLoop_; }
    // Effects started and not stopped, in the order they started. Effects have no duration here: a test ends
    // one with finishEffect, as if it had played to its end (a looped effect never ends by itself).
    const std::vector<Effect>& playingEffects() const { return playing_; }
    bool isEffectPlaying(std::string_view file) const;
    void finishEffect(unsigned id);

    // Forgets the events (the current state stays).
    void clearEvents() { events_.clear(); }

  private:
    void record(Kind kind, std::string_view file = {}, bool loop = false, unsigned id = 0);

    std::vector<Event> events_;
    std::vector<Effect> playing_;
    std::string music_;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

} // namespace eng

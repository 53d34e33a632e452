/*
 * Plays no sound but keeps the state an audio engine would have, plus a log of calls that queries
 * can search. Logged commands update the state first and then append to events_, so an event
 * carries the volumes in force after its call. The pointer behind audio() also lives here; while
 * no engine is set, a silent recording engine answers instead.
 */
#include "engine/audio.h"

#include <algorithm>

namespace eng {
namespace {

// NaN fails the comparison and becomes 0, as negative values do; 1.5 becomes 1.
float clampVolume(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

RecordingAudio& silentAudio() {
    static RecordingAudio engine;
    return engine;
}

// Not owned: an engine has to be taken out with setAudio(nullptr) before it is destroyed, or
// audio() would return a dangling reference.
AudioEngine* currentAudio = nullptr;

} // namespace

AudioEngine& audio() {
    return currentAudio ? *currentAudio : silentAudio();
}

void setAudio(AudioEngine* engine) {
    currentAudio = engine;
}

void RecordingAudio::record(Kind kind, std::string_view file, bool loop, unsigned id) {
    events_.push_back(Event{kind, std::string(file), loop, id, musicVolume_, effectsVolume_});
}

void RecordingAudio::playMusic(std::string_view file, bool loop) {
    music_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
    record(Kind::PlayMusic, file, loop);
}

void RecordingAudio::stopMusic() {
    music_.clear();
    musicPaused_ = false;
    musicLoop_ = false;
    record(Kind::StopMusic);
}

void RecordingAudio::pauseMusic() {
    // With no music there is nothing to pause, so only the event is kept.
    if (!music_.empty()) musicPaused_ = true;
    record(Kind::PauseMusic);
}

void RecordingAudio::resumeMusic() {
    musicPaused_ = false;
    record(Kind::ResumeMusic);
}

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    record(Kind::SetMusicVolume);
}

void RecordingAudio::preloadMusic(std::string_view file) {
    record(Kind::PreloadMusic, file);
}

unsigned RecordingAudio::playEffect(std::string_view file, bool loop) {
    const unsigned id = nextId_++;
    // When the counter wraps to 0 it moves on to 1, because 0 is the id that means no effect.
    if (nextId_ == 0) nextId_ = 1;
    playing_.push_back(Effect{id, std::string(file), loop, false});
    record(Kind::PlayEffect, file, loop, id);
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    std::erase_if(playing_, [id](const Effect& e) { return e.id == id; });
    record(Kind::StopEffect, {}, false, id);
}

void RecordingAudio::stopAllEffects() {
    playing_.clear();
    record(Kind::StopAllEffects);
}

void RecordingAudio::pauseAllEffects() {
    for (Effect& e : playing_)
        e.paused = true;
    record(Kind::PauseAllEffects);
}

void RecordingAudio::resumeAllEffects() {
    for (Effect& e : playing_)
        e.paused = false;
    record(Kind::ResumeAllEffects);
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record(Kind::SetEffectsVolume);
}

void RecordingAudio::preloadEffect(std::string_view file) {
    record(Kind::PreloadEffect, file);
}

// since is an index into the event log: a caller can note the log's length, act, and then ask only
// about what came after. An index at or past the end finds nothing.
bool RecordingAudio::playedSince(std::string_view file, std::size_t since) const {
    return effectPlayedSince(file, since) || musicPlayedSince(file, since);
}

bool RecordingAudio::effectPlayedSince(std::string_view file, std::size_t since) const {
    for (std::size_t i = since; i < events_.size(); ++i) {
        if (events_[i].kind == Kind::PlayEffect && events_[i].file == file) return true;
    }
    return false;
}

bool RecordingAudio::musicPlayedSince(std::string_view file, std::size_t since) const {
    for (std::size_t i = since; i < events_.size(); ++i) {
        if (events_[i].kind == Kind::PlayMusic && events_[i].file == file) return true;
    }
    return false;
}

std::vector<RecordingAudio::Event> RecordingAudio::eventsOf(Kind kind, std::size_t since) const {
    std::vector<Event> out;
    for (std::size_t i = since; i < events_.size(); ++i) {
        if (events_[i].kind == kind) out.push_back(events_[i]);
    }
    return out;
}

// Paused effects count as playing, since they stay in playing_ until stopped or finished.
bool RecordingAudio::isEffectPlaying(std::string_view file) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Effect& e) { return e.file == file; });
}

// Acts as an effect reaching its end. Looping ones do not end by themselves, so they stay, and no
// event is logged.
void RecordingAudio::finishEffect(unsigned id) {
    std::erase_if(playing_, [id](const Effect& e) { return e.id == id && !e.loop; });
}

// Not logged. An id that is not in playing_ is ignored, and effectGain() reports 1 for it.
void RecordingAudio::setEffectGain(unsigned id, float gain) {
    for (Effect& e : playing_)
        if (e.id == id) e.gain = clampVolume(gain);
}

float RecordingAudio::effectGain(unsigned id) const {
    for (const Effect& e : playing_)
        if (e.id == id) return e.gain;
    return 1.0f;
}

} // namespace eng

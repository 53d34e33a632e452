/*
 * Picks the recording of a sound in the current language before passing the call to the target
 * engine. lookUp() tries the language's folder and then the plain name; the play methods start the
 * result and then report it through onStart, while the stop methods report through onStop.
 */
#include "engine/files.h"
#include "engine/log.h"
#include "engine/voices.h"

namespace eng {

// With language "fr" and file "a.ogg" it tries "voices/fr/a.ogg" first, then "a.ogg". When neither
// resolves it returns an empty string and leaves voice untouched.
std::string VoiceAudio::lookUp(std::string_view file, std::string* voice) const {
    if (!language_.empty() && language_ != defaultVoice_ && isSafeAssetName(file)) {
        std::string name = "voices/" + language_ + "/";
        name.append(file);
        if (resolveQuietly(name)) {
            if (voice) *voice = language_;
            return name;
        }
    }
    if (resolveQuietly(file)) {
        if (voice) *voice = defaultVoice_;
        return std::string(file);
    }
    return {};
}

unsigned VoiceAudio::playEffect(std::string_view file, bool loop) {
    Started s;
    s.file = std::string(file);
    s.asset = lookUp(file, &s.voice);
    if (s.asset.empty()) {
        // Missing from every set: silent, and said once rather than on every play.
        log::warnOnce(std::string("voice-missing:").append(file),
                      "sound \"%.*s\" is in no voice set (language \"%s\", nor the default)",
                      static_cast<int>(file.size()), file.data(), language_.c_str());
    } else if (target_) {
        s.id = target_->playEffect(s.asset, loop);
    }
    // Called even when nothing plays, then with id 0, so a listener still learns which sound was
    // asked for.
    if (onStart) onStart(s);
    return s.id;
}

void VoiceAudio::preloadEffect(std::string_view file) {
    std::string asset = lookUp(file);
    if (!asset.empty() && target_) target_->preloadEffect(asset);
}

void VoiceAudio::stopEffect(unsigned id) {
    if (target_) target_->stopEffect(id);
    // onStop(0) is what stopAllEffects() sends, so a single stop with id 0 is not reported.
    if (onStop && id != 0) onStop(id);
}
void VoiceAudio::stopAllEffects() {
    if (target_) target_->stopAllEffects();
    if (onStop) onStop(0);
}

void VoiceAudio::playMusic(std::string_view file, bool loop) {
    Started s;
    s.file = std::string(file);
    s.asset = lookUp(file, &s.voice);
    s.id = kMusic;
    // A missing file is passed on: music that is missing stops the music playing.
    if (target_) target_->playMusic(s.asset.empty() ? file : std::string_view(s.asset), loop);
    if (onStart) onStart(s);
}
void VoiceAudio::stopMusic() {
    if (target_) target_->stopMusic();
    if (onStop) onStop(kMusic);
}
void VoiceAudio::preloadMusic(std::string_view file) {
    std::string asset = lookUp(file);
    if (target_) target_->preloadMusic(asset.empty() ? file : std::string_view(asset));
}

} // namespace eng

/*
 * Merges the parents' settings from the files and the command line, and hands them to the parts
 * that act on them: the mixer, the narrator and the show-me hand. The command-line rows only check
 * and store choices, so parsing must come before load, which lays them over the files. load does
 * not touch the volumes: installAudio or applyVolumes has to follow it. change takes one new value
 * through the same steps and saves it. Reduced motion and the locked language are read from the
 * shared ParentCorner at each call, so they follow a change by themselves.
 */
#include "app/parents.h"

#include "app/device_language.h"
#include "app/motion.h"
#include "app/narrator.h"
#include "app/options.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "lab/Assist.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// The narrations of the sound build, one file name a line (made from assets/sounds/narration.txt).
const std::set<std::string, std::less<>>& narrationFiles() {
    // The transparent std::less<> lets soundGroupOf look up a string_view without making a string
    // of it.
    static const std::set<std::string, std::less<>> files = {
#include "narration_files.inc"
    };
    return files;
}

std::string readAll(const std::filesystem::path& file, bool& found) {
    std::ifstream in(file, std::ios::binary);
    found = bool(in);
    if (!found) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ParentCorner& ParentCorner::get() {
    static ParentCorner corner;
    return corner;
}

void ParentCorner::addOverride(std::string key, std::string value) {
    overrides_.emplace_back(std::move(key), std::move(value));
}

void ParentCorner::load(const std::optional<std::filesystem::path>& dataDir) {
    files_ = parentFiles(dataDir);
    // Starts from the defaults, so a second load keeps nothing of the first. Each file is laid
    // over the ones before it, key by key: captions on in a system file and off in the user's
    // gives off.
    ParentSettings s;
    for (const std::filesystem::path& file : files_.read) {
        bool found = false;
        const std::string text = readAll(file, found);
        // A file that cannot be opened is passed over without a message; having none is normal.
        if (!found) continue;
        std::vector<std::string> messages;
        readParentsConf(text, file.string(), s, messages);
        for (const std::string& m : messages)
            eng::log::warn("%s (line ignored)", m.c_str());
    }
    // After the files, so that the command line wins. The result is not looked at because
    // addParentOptions checked each value before storing it.
    for (const auto& [key, value] : overrides_)
        applyParentKey(s, key, value);
    settings_ = s;
    applyNarration();
}

void ParentCorner::applyNarration() {
    Narrator& narrator = Narrator::get();
    narrator.setEnglishVoice(settings_.englishVoice);
    // Only ever switches captions on, so that captions turned on with the C key survive a change
    // of some other setting. Switching them off is left to change.
    if (settings_.captions) narrator.setCaptions(true);
    // Off here wins; on leaves --no-show-me as it was.
    if (!settings_.showMe) Assist::setShowMeEnabled(false);
}

bool ParentCorner::change(std::string_view key, std::string_view value) {
    // Worked on as a copy: a refused value leaves the running settings and the file as they were.
    ParentSettings next = settings_;
    if (!applyParentKey(next, key, value).empty()) return false;
    const bool captionsBefore = settings_.captions;
    settings_ = next;
    applyVolumes();
    applyNarration();
    // Acts only on the step from on to off. Without the comparison, changing a volume would also
    // close captions the player had opened with the C key.
    if (captionsBefore && !settings_.captions) Narrator::get().setCaptions(false);
    // Switched on at the parents' screen: the hand comes back.
    if (key == "show_me" && settings_.showMe) Assist::setShowMeEnabled(true);
    // From here on the value is already in force; false now means only that it was not saved.
    if (files_.user.empty()) {
        eng::log::warnOnce("parents-no-home",
                           "no configuration folder known: the parents' settings are not saved");
        return false;
    }
    bool found = false;
    const std::string text = readAll(files_.user, found);
    std::string reason;
    // Only this key is written into the text just read, so command-line choices for other keys do
    // not leak into the file. When there is no file yet the text is empty, and the new file holds
    // this one line.
    if (!writeParentsConf(files_.user, withParentKey(text, key, value), reason)) {
        eng::log::warn("parents' settings not saved: %s", reason.c_str());
        return false;
    }
    return true;
}

void ParentCorner::installAudio() {
    // Without this check a second call would make the mixer its own target, and a sound would be
    // passed round without end.
    if (&eng::audio() != &mixer_) {
        mixer_.setTarget(&eng::audio());
        mixer_.setClassifier(soundGroupOf);
        eng::setAudio(&mixer_);
    }
    applyVolumes();
}

void ParentCorner::applyVolumes() {
    // Percent to gain: 50 becomes 0.5, 100 leaves the sound as it is.
    mixer_.setGain(eng::SoundGroup::Voice, float(settings_.voiceVolume) / 100);
    mixer_.setGain(eng::SoundGroup::Music, float(settings_.musicVolume) / 100);
    mixer_.setGain(eng::SoundGroup::Effects, float(settings_.effectsVolume) / 100);
}

std::optional<int> ParentCorner::lockedLanguageId() const {
    if (settings_.language.empty()) return std::nullopt;
    return languageIdForDeviceId(deviceIdForCode(settings_.language));
}

void ParentCorner::reset() {
    // The engine behind the mixer has to be put back before the target is cleared, as it is known
    // only through the mixer.
    if (&eng::audio() == &mixer_) eng::setAudio(mixer_.target());
    mixer_.setTarget(nullptr);
    // A fresh value drops the gains and the classifier. The object's address stays the same, so
    // the check in installAudio still works afterwards.
    mixer_ = eng::SoundGroupAudio();
    settings_ = ParentSettings();
    files_ = ParentFiles();
    overrides_.clear();
    Narrator::get().setEnglishVoice(false);
    Narrator::get().setCaptions(false);
    Assist::setShowMeEnabled(true);
}

eng::SoundGroup soundGroupOf(std::string_view file, bool music) {
    // A narration may come from a voice set's folder ("voices/fr/..."): its name is what counts.
    const size_t slash = file.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if (music) return name == "main screen.mp3" ? eng::SoundGroup::Music : eng::SoundGroup::Voice;
    // The whole name must match. A narration missing from the list counts as an effect and follows
    // the effects volume.
    return narrationFiles().contains(name) ? eng::SoundGroup::Voice : eng::SoundGroup::Effects;
}

bool reducedMotion() {
    return ParentCorner::get().settings().reducedMotion;
}

eng::ActionPtr decorative(eng::ActionPtr action, eng::ActionPtr settle) {
    if (!reducedMotion()) return action;
    // An endless action has no duration to wait out, so it becomes an endless wait: whoever holds
    // it still has an action that runs until stopped. settle is not played in this case.
    if (dynamic_cast<eng::RepeatForever*>(action.get()))
        return eng::RepeatForever::create(eng::DelayTime::create(1));
    // The resting state at once, then the motion's time passes without it.
    if (settle) return eng::Sequence::create(std::move(settle), eng::DelayTime::create(action->duration()));
    // A shake of 0.5 s becomes a wait of 0.5 s, so whatever follows it in a sequence starts at the
    // same moment as with motion.
    return eng::DelayTime::create(action->duration());
}

void addParentOptions(eng::CommandLine& cl) {
    {
        struct Row {
            const char* key;
            const char* option;
            const char* value;
            const char* help;
        };
        static const Row rows[] = {
            {"voice_volume", "--voice-volume", "PERCENT", "narrations at PERCENT (0-100) of their volume"},
            {"music_volume", "--music-volume", "PERCENT", "music at PERCENT (0-100) of its volume"},
            {"effects_volume", "--effects-volume", "PERCENT",
             "sound effects at PERCENT (0-100) of their volume"},
            {"captions", "--show-captions", "on|off", "the narration's text shown while it plays"},
            {"voice_language", "--voice-language", "game|english",
             "narrations in the game's language or English"},
            {"reduced_motion", "--reduced-motion", "on|off", "no decorative shakes, jumps, pulses or zooms"},
            {"unlock_all", "--unlock-all", "on|off", "every experiment open on the map"},
            {"show_me", "--show-me", "on|off", "the parents' show-me setting"},
            {"language", "--lock-language", "CODE|free",
             "hold the game to one language (no language buttons)"},
            {"parents_gate", "--parents-gate", "on|off",
             "the title screen's corner button to the parents' screen"},
            {"quit_key", "--quit-key", "on|off", "off: the close button and Ctrl+Q do not quit (a kiosk)"},
        };
        for (const Row& r : rows) {
            // A string of its own, copied into the handler below, which runs after this loop is
            // over.
            const std::string key = r.key;
            cl.add({r.option,
                    {r.value},
                    std::string(r.help) + " (parents.conf: " + key + ")",
                    [key](const std::vector<std::string>& v) -> std::string {
                        // A throwaway set of settings, used only to check the value while the
                        // command line can still report it.
                        ParentSettings probe;
                        if (std::string why = applyParentKey(probe, key, v[0]); !why.empty())
                            return "expected " + why;
                        // Choices are applied in the order given, so when an option is repeated
                        // the last one holds.
                        ParentCorner::get().addOverride(key, v[0]);
                        return "";
                    }});
        }
    }
}

void installParentOptions() {
    registerOptionInstaller([](eng::CommandLine& cl, ProgramSetup&) { addParentOptions(cl); });
}

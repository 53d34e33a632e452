// The parents' corner at run time: the grown-ups' settings as the files and the command line made them, where
// each one acts, and saving a change from the parents' screen.
//
//   voice, music and effects volumes  the sound groups in front of the audio engine (engine/sound_groups.h)
//   reduced motion                    decorative() (app/motion.h): the same time, no motion
//   unlock_all                        the map lights every experiment (stored progress untouched)
//   language                          the title screen's language, and no language buttons
//   parents_gate                      the title screen's corner button
//   quit_key                          RunOptions::kiosk
//   captions                          the narrator's caption strip (app/narrator.h), on from the start
//   voice_language                    the narrator's voice set: the game language's, or English
//   show_me                           the show-me hand (lab/Assist.h): on unless turned off
#pragma once

#include "app/parents_conf.h"
#include "engine/command_line.h"
#include "engine/sound_groups.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ParentCorner {
  public:
    static ParentCorner& get();

    const ParentSettings& settings() const { return settings_; }
    const ParentFiles& files() const { return files_; }

    // A command-line choice, already checked: it wins over the files for this run and is not saved.
    void addOverride(std::string key, std::string value);
    // Reads the files (each bad line logged once, with file and line) and applies the command line.
    void load(const std::optional<std::filesystem::path>& dataDir);
    // Settings as given (tests).
    void setSettings(ParentSettings s) { settings_ = std::move(s); }

    // From the parents' screen: takes the value, writes it into the user's file (other lines and comments
    // kept) and applies it at once. False when the value is bad or the file could not be written (logged;
    // the value still holds for this run).
    bool change(std::string_view key, std::string_view value);

    // Puts the sound groups in front of the installed audio engine (once), and applies the volumes.
    void installAudio();
    void applyVolumes();
    // The voice's language, captions when they are asked for (the C key and --captions still work), and the
    // show-me hand when it is turned off.
    void applyNarration();
    eng::SoundGroupAudio& mixer() { return mixer_; }

    // The game language id the game is held to, if any.
    std::optional<int> lockedLanguageId() const;

    // Back to the defaults, no files, no command line, the mixer out of the way (tests).
    void reset();

  private:
    ParentSettings settings_;
    ParentFiles files_;
    std::vector<std::pair<std::string, std::string>> overrides_;
    eng::SoundGroupAudio mixer_;
};

// Which group a sound belongs to: the popup's narration on the music channel and the narrations listed for
// the sound build are voice; "main screen.mp3" is music; everything else is an effect.
eng::SoundGroup soundGroupOf(std::string_view file, bool music);

// The options --voice-volume, --music-volume, ... (one per key of parents.conf): each checks its value and
// keeps it for ParentCorner::load.
void addParentOptions(eng::CommandLine& commandLine);
// Adds them to the program (app/options.h).
void installParentOptions();

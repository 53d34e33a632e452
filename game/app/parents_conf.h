// The grown-ups' settings and their file, parents.conf: what the parents' screen changes, what a teacher sets
// up for a classroom, and the command-line options that stand for the same keys.
//
// The file is plain text, one `key = value` a line; `#` starts a comment (to the end of the line) and blank
// lines are skipped. Keys and their values:
//
//   voice_volume, music_volume, effects_volume   0 to 100 (per cent of the game's own volume)
//   captions, reduced_motion, unlock_all         on | off (off unless set)
//   show_me                                      on | off (on unless set)
//   voice_language                               game | english
//   language                                     a game language code (en, fr, zh, ...) | free
//   parents_gate, quit_key                       on | off
//
// Reading is strict: a line that is not `key = value`, an unknown key or a value out of its range is reported
// (file, line, what was expected) and skipped; the other lines still count. The defaults leave the game as it
// always was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ParentSettings {
    int voiceVolume = 100;
    int musicVolume = 100;
    int effectsVolume = 100;
    bool captions = false;
    bool reducedMotion = false;
    bool unlockAll = false;
    // The show-me hand of a stuck child: on unless the grown-ups turn it off.
    bool showMe = true;
    // The narration in English whatever the game's language.
    bool englishVoice = false;
    // Empty: the child chooses; else the code of the game language the game is held to.
    std::string language;
    // The corner button of the title screen that leads to the parents' screen.
    bool parentsGate = true;
    // Off (a kiosk): the window's close button and Ctrl+Q do not end the game.
    bool quitKey = true;

    bool operator==(const ParentSettings&) const = default;
};

// Every key, in the order a new file lists them.
const std::vector<std::string_view>& parentKeys();

// Sets `key` from its text `value`. Empty when it was taken; otherwise what was expected, e.g.
// "a whole number from 0 to 100". An unknown key gives "a known key (voice_volume, ...)".
std::string applyParentKey(ParentSettings& settings, std::string_view key, std::string_view value);
// The text of `key`'s value ("75", "on", "english", "free", ...); empty for an unknown key.
std::string parentValue(const ParentSettings& settings, std::string_view key);

// Applies every line of `text` in order (a later line wins). Each line that cannot be used adds one message
// "NAME:LINE: ..." to `messages`.
void readParentsConf(std::string_view text, std::string_view name, ParentSettings& settings,
                     std::vector<std::string>& messages);

// `text` with `key` set to `value`: the last line that sets the key is rewritten in place (its comment kept),
// or a line is added at the end. Every other line stays as it was.
std::string withParentKey(std::string_view text, std::string_view key, std::string_view value);

// Where the files are. With a data directory: DIR/parents.conf is the only file, read and written. Otherwise
// the system-wide files (brimlab/parents.conf in each of $XDG_CONFIG_DIRS, else /etc/xdg) are read, the least
// important first, then the user's ($XDG_CONFIG_HOME/brimlab/parents.conf, else ~/.config/brimlab/), which is
// the one written.
struct ParentFiles {
    std::vector<std::filesystem::path> read; // in the order they are applied
    std::filesystem::path user;              // written by the parents' screen; empty when no home is known
};
ParentFiles parentFiles(const std::optional<std::filesystem::path>& dataDir);
// The same, with the environment given (for tests).
ParentFiles parentFiles(const std::optional<std::filesystem::path>& dataDir, const char* configHome,
                        const char* configDirs, const char* home);

// Writes `text` to `file` atomically (a temporary file beside it, then a rename), creating its folder. False,
// with the reason, when it could not.
bool writeParentsConf(const std::filesystem::path& file, std::string_view text, std::string& reason);

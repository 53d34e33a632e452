/*
 * Turns the text of the parents' settings files into ParentSettings, and finds, edits and replaces
 * those files. applyParentKey is where a value is checked and stored: it returns an empty string
 * on success and otherwise a phrase saying what was expected, which readParentsConf builds into
 * its messages. To save a change, the file's text goes through withParentKey, which swaps one
 * line, and then to writeParentsConf. Later lines and later files win over earlier ones, and
 * parentFiles orders its list for that.
 */
#include "app/parents_conf.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace {

// The carriage return is here so that files with Windows line ends read the same; the newline is
// not, since lines are split before they are trimmed.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kFileName = "parents.conf";

std::string_view trim(std::string_view s) {
    const size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    // For " on " the first kept index is 1 and the last 2, so the length is 2 - 1 + 1 = 2: "on".
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

// The line without its comment.
std::string_view content(std::string_view line) {
    // Without a '#' find gives npos, and substr then keeps the whole line. A '#' starts a comment
    // wherever it stands, so no value can contain one.
    return line.substr(0, line.find('#'));
}

// Writes out only when the value is good; otherwise returns what was expected.
std::string percent(std::string_view value, int& out) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The sign is tested by hand because from_chars would take "-0" as 0. The pointer test refuses
    // "50%", where reading stops before the end, and ec catches numbers too large for an int.
    if (value.empty() || value[0] == '-' || value[0] == '+' || ec != std::errc() ||
        ptr != value.data() + value.size() || v < 0 || v > 100)
        return "a whole number from 0 to 100";
    out = v;
    return "";
}

std::string onOff(std::string_view value, bool& out) {
    if (value == "on") {
        out = true;
    } else if (value == "off") {
        out = false;
    } else {
        return "on or off";
    }
    return "";
}

// An unknown code maps to English's device id, so the eleven codes are named here.
bool isGameLanguageCode(std::string_view code) {
    for (std::string_view c : {"zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en"})
        if (code == c) return true;
    return false;
}

// Keys are plain words, so that a key is never mistaken for something else in a message.
bool plainWord(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// What a message shows of a value from outside: printable ASCII only, and not too much of it.
std::string shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 40))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > 40) out += "...";
    return out;
}

std::filesystem::path underDir(const std::filesystem::path& dir) {
    return dir / "brimlab" / kFileName;
}

} // namespace

// Used for the list in the unknown-key message. A new key also needs its line in applyParentKey
// and in parentValue.
const std::vector<std::string_view>& parentKeys() {
    static const std::vector<std::string_view> keys = {
        "voice_volume", "music_volume", "effects_volume", "captions",     "voice_language", "reduced_motion",
        "unlock_all",   "show_me",      "language",       "parents_gate", "quit_key"};
    return keys;
}

// Changes at most the one setting named by the key, and nothing when it returns a phrase.
std::string applyParentKey(ParentSettings& s, std::string_view key, std::string_view value) {
    if (key == "voice_volume") return percent(value, s.voiceVolume);
    if (key == "music_volume") return percent(value, s.musicVolume);
    if (key == "effects_volume") return percent(value, s.effectsVolume);
    if (key == "captions") return onOff(value, s.captions);
    if (key == "reduced_motion") return onOff(value, s.reducedMotion);
    if (key == "unlock_all") return onOff(value, s.unlockAll);
    if (key == "show_me") return onOff(value, s.showMe);
    if (key == "parents_gate") return onOff(value, s.parentsGate);
    if (key == "quit_key") return onOff(value, s.quitKey);
    if (key == "voice_language") {
        if (value == "game") {
            s.englishVoice = false;
        } else if (value == "english") {
            s.englishVoice = true;
        } else {
            return "game or english";
        }
        return "";
    }
    if (key == "language") {
        if (value == "free") {
            // "free" is stored as an empty code, which parentValue turns back into "free".
            s.language.clear();
        } else if (isGameLanguageCode(value)) {
            s.language = std::string(value);
        } else {
            return "free or a language code of the game (zh, fr, de, es, ru, ko, ja, nl, ar, hi, en)";
        }
        return "";
    }
    std::string known;
    for (std::string_view k : parentKeys())
        known += (known.empty() ? "" : ", ") + std::string(k);
    return "a known key (" + known + ")";
}

// The reverse of applyParentKey: each known key gives a text that is not empty. readParentsConf
// relies on this, taking an empty answer to mean that the key is unknown.
std::string parentValue(const ParentSettings& s, std::string_view key) {
    auto onOffText = [](bool b) { return std::string(b ? "on" : "off"); };
    if (key == "voice_volume") return std::to_string(s.voiceVolume);
    if (key == "music_volume") return std::to_string(s.musicVolume);
    if (key == "effects_volume") return std::to_string(s.effectsVolume);
    if (key == "captions") return onOffText(s.captions);
    if (key == "reduced_motion") return onOffText(s.reducedMotion);
    if (key == "unlock_all") return onOffText(s.unlockAll);
    if (key == "show_me") return onOffText(s.showMe);
    if (key == "parents_gate") return onOffText(s.parentsGate);
    if (key == "quit_key") return onOffText(s.quitKey);
    if (key == "voice_language") return s.englishVoice ? "english" : "game";
    if (key == "language") return s.language.empty() ? "free" : s.language;
    return "";
}

void readParentsConf(std::string_view text, std::string_view name, ParentSettings& settings,
                     std::vector<std::string>& messages) {
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On a last line without a newline, end is npos: raw takes all that is left and text
        // becomes empty, which ends the loop.
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so that the number in a message
        // matches the file.
        ++number;
        const std::string_view line = trim(content(raw));
        if (line.empty()) continue;
        const std::string at = std::string(name) + ":" + std::to_string(number) + ": ";
        // The first '=' divides the line; any further one belongs to the value.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            messages.push_back(at + "expected \"key = value\", saw \"" + shown(line) + "\"");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (!plainWord(key)) {
            messages.push_back(at + "expected a key before \"=\", saw \"" + shown(key) + "\"");
            continue;
        }
        // A bad value leaves the setting as the lines before made it.
        ParentSettings tried = settings;
        if (std::string why = applyParentKey(tried, key, value); !why.empty()) {
            // applyParentKey refuses both an unknown key and a bad value; the current value tells
            // which it was.
            if (parentValue(settings, key).empty())
                messages.push_back(at + "unknown key \"" + std::string(key) + "\"; expected " + why);
            else
                messages.push_back(at + std::string(key) + ": expected " + why + ", saw \"" + shown(value) +
                                   "\"");
            continue;
        }
        settings = tried;
    }
}

// Replaces the last line that sets the key, because on reading the last one wins; earlier lines
// for the same key stay as they are. "captions = on # evenings" set to off becomes "captions = off
// # evenings".
std::string withParentKey(std::string_view text, std::string_view key, std::string_view value) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const std::string fresh = std::string(key) + " = " + std::string(value);
    int last = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Comments are cut off first, so a line such as "# captions = on" is not taken for the
        // setting.
        const std::string_view line = trim(content(lines[i]));
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos && trim(line.substr(0, eq)) == key) last = int(i);
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (int(i) == last) {
            out += fresh;
            const size_t hash = lines[i].find('#');
            if (hash != std::string_view::npos) out += "  " + std::string(trim(lines[i].substr(hash)));
        } else {
            out += lines[i];
        }
        // Each line gets a newline back, so a last line that had none gains one and an appended
        // setting starts on its own line.
        out += '\n';
    }
    // The key was not in the text, so it goes at the end; empty text gives just this line.
    if (last < 0) out += fresh + "\n";
    return out;
}

// read lists the files in the order to apply them, the strongest last; user is the one that
// changes are written to, and is also in read.
ParentFiles parentFiles(const std::optional<std::filesystem::path>& dataDir, const char* configHome,
                        const char* configDirs, const char* home) {
    ParentFiles files;
    // A data directory stands alone: neither the system's files nor those under the home directory
    // are read.
    if (dataDir) {
        files.user = *dataDir / kFileName;
        files.read.push_back(files.user);
        return files;
    }
    // Relative entries are not allowed by the base directory rules and are skipped.
    std::vector<std::filesystem::path> system;
    std::string_view dirs = configDirs && *configDirs ? configDirs : "/etc/xdg";
    // "/a::/b" yields /a, an empty entry that is not absolute and so is dropped, and /b. The files
    // are then read in the order /b, /a, user.
    while (true) {
        const size_t colon = dirs.find(':');
        const std::filesystem::path dir(std::string(dirs.substr(0, colon)));
        if (dir.is_absolute()) system.push_back(underDir(dir));
        if (colon == std::string_view::npos) break;
        dirs = dirs.substr(colon + 1);
    }
    // The first directory listed is the most important, so it is applied last.
    for (auto it = system.rbegin(); it != system.rend(); ++it)
        files.read.push_back(*it);
    // A relative XDG_CONFIG_HOME counts as unset and falls through to HOME. With neither usable,
    // user stays empty, and ParentCorner::change then reports that nothing is saved.
    if (configHome && *configHome && std::filesystem::path(configHome).is_absolute())
        files.user = underDir(configHome);
    else if (home && *home && std::filesystem::path(home).is_absolute())
        files.user = underDir(std::filesystem::path(home) / ".config");
    if (!files.user.empty()) files.read.push_back(files.user);
    return files;
}

ParentFiles parentFiles(const std::optional<std::filesystem::path>& dataDir) {
    // getenv gives null for an unset variable; the other overload treats null and empty alike.
    return parentFiles(dataDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_CONFIG_DIRS"),
                       std::getenv("HOME"));
}

bool writeParentsConf(const std::filesystem::path& file, std::string_view text, std::string& reason) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // ec is tested, not the returned bool, which is also false when the directory already exists.
    if (ec) {
        reason = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Written beside the target and then renamed over it, so a write that fails halfway leaves the
    // old settings whole. The same directory keeps the rename within one file system.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // Pushes the buffered bytes out now, so that a full disk shows in the test below. The
        // block then closes the stream before the rename.
        out.flush();
        if (!out) {
            reason = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // Put together before the clean-up, because remove overwrites ec.
        reason = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

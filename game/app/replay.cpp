// Sections: reading a script · playing it · frame statistics · the program's options and observer.
#include "app/replay.h"

#include "app/globals.h"
#include "app/memory_report.h"
#include "app/narrator.h"
#include "app/options.h"
#include "engine/audio.h"
#include "engine/audio_tap.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/query.h"
#include "engine/random.h"
#include "engine/settings_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <typeinfo>
#include <unistd.h>

using eng::Vec2;
using Kind = ReplayCommand::Kind;

namespace {

// Scripted seconds become whole frames by dividing by this and rounding: 0.5 s gives 30 frames.
// Script timing therefore follows the frames played, not the wall clock.
constexpr float kFrame = 1.0f / 60;

// A name as it reads in a message: quoted when it holds blanks or is empty, and shortened when long.
std::string shown(std::string_view s) {
    if (!s.empty() && s.size() <= 60 && s.find_first_of(" \t") == std::string_view::npos)
        return std::string(s);
    return eng::quotedForMessage(s);
}

// --- reading a script

bool isBlank(char c) {
    // The carriage return counts as a blank, so a script saved with CRLF line ends splits into the
    // same words as one with plain newlines.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words; a word that starts with a double quote runs to the next one. `#` at the start of
// a word starts a comment.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    // Each pass begins at the start of a word or on a blank. That is why `#` opens a comment only
    // there: `a #b` gives the word a, while `a#b` stays one word.
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            // There are no escapes: the text up to the very next quote is the word, so a quoted
            // word cannot hold a quote itself. `""` gives an empty word, which still counts
            // towards a command's words.
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "a quoted word has no closing quote";
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            // Without this check `"a"b` would silently become two words.
            if (i < n && !isBlank(line[i])) {
                error = "a quoted word must be followed by a blank";
                return false;
            }
            continue;
        }
        size_t end = i;
        while (end < n && !isBlank(line[end])) {
            if (line[end] == '"') {
                error = "a quote inside a word (quote the whole word)";
                return false;
            }
            ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// Takes the word only when all of it is a finite number: from_chars stops at the first character
// it cannot use, so 12px leaves ptr short of the end and is refused. It also parses inf and nan,
// which isfinite turns away. The decimal point is a dot whatever the locale.
bool number(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Reads the words of one command by position, word 0 being the command's name. Every reader leaves
// its message in the caller's `error` when it returns false, so calls can be chained with && and
// the first failure is the one reported. Only arity() looks at how many words there are; the
// others index straight into the list, so arity() or a size check has to come first.
class LineReader {
  public:
    LineReader(const std::vector<std::string>& words, std::string& error) : w_(words), error_(error) {}

    // The command takes between `least` and `most` words after its name (`what` names them for a message).
    bool arity(size_t least, size_t most, const char* what) {
        // The command's name is not counted: `tap 10` has two words, of which one was given.
        const size_t given = w_.size() - 1;
        if (given >= least && given <= most) return true;
        error_ =
            w_[0] + " takes " + what + ", not " + std::to_string(given) + (given == 1 ? " word" : " words");
        return false;
    }
    bool num(size_t i, float& out) {
        if (number(w_[i], out)) return true;
        error_ = shown(w_[i]) + " is not a number";
        return false;
    }
    bool seconds(size_t i, float& out) {
        // Negative times and times above the limit are refused here, so the playing code can turn
        // any accepted time into a frame count without checking it again.
        if (!num(i, out)) return false;
        if (out < 0) {
            error_ = "a time cannot be negative (" + shown(w_[i]) + ")";
            return false;
        }
        if (out > kReplayMaxSeconds) {
            error_ = "a time above " + std::to_string(int(kReplayMaxSeconds)) +
                     " seconds is not supported (" + shown(w_[i]) + ")";
            return false;
        }
        return true;
    }
    bool point(size_t i, Vec2& out) { return num(i, out.x) && num(i + 1, out.y); }
    bool id(size_t i, int& out) {
        const std::string& s = w_[i];
        // A number too large for an int comes back as an error from from_chars, and a sign or a
        // fraction fails one of the other two tests, so -1 and 1.5 are both refused.
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec == std::errc() && ptr == s.data() + s.size() && out >= 0) return true;
        error_ = "a touch id is a whole number from 0 (" + shown(s) + ")";
        return false;
    }

  private:
    const std::vector<std::string>& w_;
    std::string& error_;
};

// Turns the words of one line into a command. `w` must hold at least one word. On false, `c` may
// be half filled and must not be used; parseReplay drops it. The words' types and ranges are
// settled here, which lets step() and check() use the fields as they are.
bool readCommand(const std::vector<std::string>& w, ReplayCommand& c, std::string& error) {
    LineReader r(w, error);
    const std::string& verb = w[0];
    struct Touch {
        const char* name;
        Kind kind;
    };
    static constexpr Touch kTouches[] = {{"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}};
    for (const Touch& t : kTouches) {
        if (verb != t.name) continue;
        c.kind = t.kind;
        // The order of the conditions matters: the count is checked before any word is read, and
        // word 3 is looked at only when it is there. Without an ID the command keeps the touchId
        // it was created with.
        return r.arity(2, 3, "X Y [ID]") && r.point(1, c.from) && (w.size() < 4 || r.id(3, c.touchId));
    }
    if (verb == "wait") {
        c.kind = Kind::Wait;
        return r.arity(1, 1, "the seconds to wait") && r.seconds(1, c.seconds);
    }
    if (verb == "tap") {
        c.kind = Kind::Tap;
        return r.arity(2, 2, "X Y") && r.point(1, c.from);
    }
    if (verb == "drag") {
        c.kind = Kind::Drag;
        return r.arity(5, 5, "X1 Y1 X2 Y2 SECONDS") && r.point(1, c.from) && r.point(3, c.to) &&
               r.seconds(5, c.seconds);
    }
    if (verb == "key") {
        struct Named {
            const char* name;
            eng::Key key;
        };
        static constexpr Named kKeys[] = {{"Tab", eng::Key::Tab},     {"Return", eng::Key::Return},
                                          {"space", eng::Key::Space}, {"Left", eng::Key::Left},
                                          {"Right", eng::Key::Right}, {"Up", eng::Key::Up},
                                          {"Down", eng::Key::Down}};
        static constexpr const char* kWhat =
            "a lower-case letter or Tab, Return, space, Left, Right, Up, Down, Escape";
        // The held time is read before the key is known, because letters and Escape are told apart
        // from the holdable keys only further down. `key Left 0.5` becomes a Press of 30 frames;
        // `key a` becomes a Key with no time.
        if (!r.arity(1, 2, "a key and, to hold it, seconds")) return false;
        if (w.size() == 3 && !r.seconds(2, c.seconds)) return false;
        const std::string& k = w[1];
        // A letter goes to the key listener (captions, hearing it again) and is not held.
        const bool letter = k.size() == 1 && k[0] >= 'a' && k[0] <= 'z';
        // A time after a letter or Escape is an error rather than being ignored, since neither of
        // their kinds has a separate release to delay.
        if ((letter || k == "Escape") && w.size() == 3) {
            error = shown(k) + " is pressed, not held";
            return false;
        }
        if (letter) {
            c.kind = Kind::Key;
            c.name = k;
            return true;
        }
        // Escape is played as the same command as `back`.
        if (k == "Escape") {
            c.kind = Kind::Back;
            return true;
        }
        c.kind = Kind::Press;
        for (const Named& n : kKeys)
            if (k == n.name) {
                c.key = n.key;
                return true;
            }
        error = std::string("key takes ") + kWhat + ", not " + shown(k);
        return false;
    }
    struct Bare {
        const char* name;
        Kind kind;
    };
    static constexpr Bare kBare[] = {{"back", Kind::Back},
                                     {"background", Kind::Background},
                                     {"foreground", Kind::Foreground},
                                     {"quit", Kind::Quit}};
    for (const Bare& b : kBare) {
        if (verb != b.name) continue;
        c.kind = b.kind;
        return r.arity(0, 0, "nothing");
    }
    if (verb == "expect") {
        if (w.size() < 2) {
            error = "expect takes scene, stored, played, shown, hidden, text, voice, caption or volume";
            return false;
        }
        const std::string& what = w[1];
        struct One {
            const char* name;
            Kind kind;
            const char* arg;
        };
        // These expectations share one shape, a single word after the name, so a new one of that
        // shape needs only a row here, its case in check() and its name in the two messages that
        // list them. A text with blanks has to be quoted to count as one word.
        static constexpr One kOne[] = {{"scene", Kind::ExpectScene, "a class name"},
                                       {"played", Kind::ExpectPlayed, "a sound file"},
                                       {"shown", Kind::ExpectShown, "a picture file"},
                                       {"hidden", Kind::ExpectHidden, "a picture file"},
                                       {"text", Kind::ExpectText, "a text"},
                                       {"voice", Kind::ExpectVoice, "a language code"},
                                       {"caption", Kind::ExpectCaption, "a text or none"}};
        for (const One& o : kOne) {
            if (what != o.name) continue;
            c.kind = o.kind;
            if (w.size() != 3) {
                error = std::string("expect ") + o.name + " takes " + o.arg + ", not " +
                        std::to_string(w.size() - 2) + " words";
                return false;
            }
            c.name = w[2];
            return true;
        }
        if (what == "stored") {
            c.kind = Kind::ExpectStored;
            if (w.size() != 4) {
                error =
                    "expect stored takes a key and a value, not " + std::to_string(w.size() - 2) + " words";
                return false;
            }
            c.name = w[2];
            c.value = w[3];
            return true;
        }
        if (what == "volume") {
            c.kind = Kind::ExpectVolume;
            float v = 0;
            // The size test comes first so that w[2] and w[3] are read only when they exist. The
            // volume stays as text in `value`, to be shown in a failure as it was written; check()
            // parses it again.
            if (w.size() != 4 || (w[2] != "music" && w[2] != "effects") || !number(w[3], v) || v < 0 ||
                v > 1) {
                error = "expect volume takes music or effects and a volume from 0 to 1";
                return false;
            }
            c.name = w[2];
            c.value = w[3];
            return true;
        }
        error = "expect " + shown(what) +
                ": expect takes scene, stored, played, shown, hidden, text, voice, caption or volume";
        return false;
    }
    if (verb == "set") {
        c.kind = Kind::SetStored;
        if (w.size() != 4 || w[1] != "stored") {
            error = "set takes stored, a key and a value";
            return false;
        }
        // Key and value are kept as text; store() decides the value's type when the command is
        // played.
        c.name = w[2];
        c.value = w[3];
        return true;
    }
    error = "unknown command " + shown(verb);
    return false;
}

} // namespace

// Reads the whole script before anything is played. The first bad line ends the reading and
// empties the command list, so a caller gets either every command or an error, not part of a
// script. Blank and comment lines add no command but are counted, which keeps the line numbers in
// messages equal to those of the file.
ReplayParse parseReplay(std::string_view text, std::string fileName) {
    ReplayParse out;
    out.script.file = std::move(fileName);
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline: its end is then the end of the text, and the loop
        // leaves below once that line has been handled. Empty text counts as one blank line and
        // gives an empty script.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;

        std::vector<std::string> words;
        std::string error;
        ReplayCommand c;
        c.line = lineNumber;
        if (!splitWords(line, words, error) || (!words.empty() && !readCommand(words, c, error))) {
            out.error = out.script.file + ":" + std::to_string(lineNumber) + ": " + error;
            out.script.commands.clear();
            return out;
        }
        if (!words.empty()) out.script.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

// Reads the file and hands its text to parseReplay. Failures to read come back in the same form as
// a bad line, with the error set and no commands, so callers check one thing. Every way out after
// the open closes the descriptor.
ReplayParse loadReplay(const std::filesystem::path& file) {
    auto failed = [&](const std::string& why) {
        ReplayParse out;
        out.script.file = file.string();
        out.error = file.string() + ": " + why;
        return out;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed("cannot be read");
    struct stat st {};
    // Opening a directory for reading succeeds on Linux and only the read would fail, so it is
    // tested here to give a clearer message.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed("is a directory, not a script");
    }
    // Read in pieces up to the limit, so that a device without end (/dev/zero) is refused too.
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal has failed without losing data, so it is simply tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return failed("cannot be read");
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
        // Checked after each piece, so the text in memory can pass the limit by at most one
        // buffer, 64 KB, before the file is refused. A file of exactly the limit is accepted.
        if (text.size() > kReplayMaxBytes) {
            ::close(fd);
            return failed("is larger than " + std::to_string(kReplayMaxBytes >> 20) +
                          " MB, too large for a script");
        }
    }
    ::close(fd);
    return parseReplay(text, file.string());
}

// --- playing a script

ReplayRunner::ReplayRunner(ReplayScript script, World world)
    : script_(std::move(script)), world_(std::move(world)) {}

// The name that `expect scene` compares with. A scene with a class of its own answers with that
// class; a plain Scene answers with its first child that is not the touch marks, and with "Scene"
// when there is none.
std::string ReplayRunner::runningSceneClass() {
    if (!eng::Director::exists() || !eng::Director::get().runningScene()) return "no scene";
    eng::Scene* scene = eng::Director::get().runningScene();
    std::string own = eng::className(scene);
    if (own != "Scene") return own;
    // A scene made by a screen's `scene()` holds the screen's layer; the touch marks of scripted play are not
    // part of the game.
    for (auto& child : scene->children())
        if (child->name() != "replay-touches") return eng::className(child.get());
    return own;
}

// Queues the touch for the director and keeps down_ in step with it: began and moved record the
// latest point, anything else takes the touch out. Scripted touches should all go through here,
// because the rings drawn in a window come from down_.
void ReplayRunner::touch(eng::TouchPhase phase, int id, Vec2 p) {
    eng::Director::get().queueTouch(phase, id, p);
    if (phase == eng::TouchPhase::Began || phase == eng::TouchPhase::Moved)
        down_[id] = p;
    else
        down_.erase(id);
}

// Plays one frame's worth of a command. True means the command has used this frame, so nothing
// more of the script runs before the next one; false lets beforeFrame() go on to the following
// command at once. frame_ counts the frames the current command has used and has to be 0 when a
// command begins.
bool ReplayRunner::step(const ReplayCommand& c) {
    using P = eng::TouchPhase;
    switch (c.kind) {
    case Kind::Wait: {
        const long frames = std::lround(c.seconds / kFrame);
        // Reached only by a wait that rounds to no frames, such as `wait 0`: it must not use up a
        // frame. A `wait 0.5` uses exactly 30, moving on during the thirtieth.
        if (frame_ >= frames) {
            next();
            return false;
        }
        if (++frame_ >= frames) next();
        return true;
    }
    case Kind::Down:
        touch(P::Began, c.touchId, c.from);
        break;
    case Kind::Move:
        touch(P::Moved, c.touchId, c.from);
        break;
    case Kind::Up:
        touch(P::Ended, c.touchId, c.from);
        break;
    case Kind::Tap:
        // The press and the release go out in two successive frames, so the game runs a frame with
        // the finger down. Tap and drag use touch id 0; a finger held by `down` during them needs
        // another ID, or both would share one entry in down_.
        if (frame_ == 0) {
            touch(P::Began, 0, c.from);
            frame_ = 1;
            return true;
        }
        touch(P::Ended, 0, c.from);
        break;
    case Kind::Drag: {
        // At least one move is made, so even a drag of 0 seconds reaches its end point before the
        // finger lifts. A drag of 0.5 s has 30 moves: began in frame 0, moved in frames 1 to 30,
        // ended in frame 31. From x 0 to x 200, frame 15 is at x 100.
        const int moves = std::max(1, int(std::lround(c.seconds / kFrame)));
        if (frame_ == 0) {
            touch(P::Began, 0, c.from);
        } else if (frame_ <= moves) {
            touch(P::Moved, 0, c.from + (c.to - c.from) * (float(frame_) / float(moves)));
        } else {
            touch(P::Ended, 0, c.to);
            break;
        }
        ++frame_;
        return true;
    }
    case Kind::Back:
        eng::Director::get().queueBack();
        break;
    case Kind::Press: {
        // Down in the first frame; up in the same frame, or once the held time has passed.
        const long frames = std::lround(c.seconds / kFrame);
        // Without a held time `frames` is 0, so both the press and the release are queued in this
        // one frame. With 0.5 s the release is queued when frame_ has reached 30, which is the
        // thirty-first frame of the command.
        if (frame_ == 0) eng::Director::get().queueKey(c.key, true);
        if (frame_ >= frames) {
            eng::Director::get().queueKey(c.key, false);
            break;
        }
        ++frame_;
        return true;
    }
    case Kind::Key:
        // readCommand gives this kind only to words of exactly one letter, so the first character
        // is there.
        eng::Director::get().queueKey(c.name[0]);
        break;
    case Kind::Background:
        if (world_.background) world_.background();
        break;
    case Kind::Foreground:
        if (world_.foreground) world_.foreground();
        break;
    case Kind::Quit:
        // Both flags are set: finished_ stops this script, and quit_ is what scriptEnded() asks
        // about, so that no further script or round follows a `quit`.
        finished_ = quit_ = true;
        next();
        return true;
    case Kind::SetStored:
        // Uses no frame, so the commands after it already run with the new value before the game's
        // next frame.
        store(c);
        next();
        return false;
    default: {
        // The expectations land here. They use no frame, so several in a row look at the same
        // state, the one left by the frames already played. The first that does not hold ends the
        // script, and its message carries the script's file and line.
        std::string saw = check(c);
        if (!saw.empty()) {
            failure_ = script_.file + ":" + std::to_string(c.line) + ": " + saw;
            finished_ = true;
        }
        next();
        return false;
    }
    }
    next();
    return true;
}

namespace {

std::string describe(const eng::PlistValue& v) {
    char text[64];
    switch (v.type()) {
    case eng::PlistValue::Type::Bool:
        return v.asBool() ? "true" : "false";
    case eng::PlistValue::Type::Integer:
        return std::to_string(v.asInt64());
    case eng::PlistValue::Type::Real:
        std::snprintf(text, sizeof text, "%g", v.asReal());
        return text;
    case eng::PlistValue::Type::String:
        return "\"" + v.asString() + "\"";
    default:
        return "a value of another kind";
    }
}

bool storedMatches(const eng::PlistValue& v, const std::string& expected) {
    // The expected text decides the type looked for. `true` matches a stored boolean only, not the
    // string "true", and text that reads as a number does not match a string with the same digits.
    if (expected == "true" || expected == "false") return v.isBool() && v.asBool() == (expected == "true");
    float x = 0;
    if (number(expected, x))
        return v.isNumber() &&
               std::fabs(v.asReal() - double(x)) <= 1e-6 * std::max(1.0, std::fabs(double(x)));
    return v.isString() && v.asString() == expected;
}

} // namespace

// Picks the stored type from the text, tried in the same order as storedMatches(): true and false
// become booleans, 3 and 3.0 an integer, 0.5 a float, anything else a string. `set stored` and
// `expect stored` with the same words have to agree, so a change to one needs the same change in
// the other.
void ReplayRunner::store(const ReplayCommand& c) {
    eng::SettingsStore& s = eng::settings();
    float x = 0;
    if (c.value == "true" || c.value == "false")
        s.setBool(c.name, c.value == "true");
    else if (number(c.value, x) && x == std::trunc(x) && std::fabs(x) < 2147483648.0f)
        s.setInt(c.name, int(x));
    else if (number(c.value, x))
        s.setFloat(c.name, x);
    else
        s.setString(c.name, c.value);
    s.flush();
}

// Returns an empty string when the expectation holds, otherwise what was expected and what was
// seen, without the script position, which step() adds. Having no director counts as having no
// scene.
std::string ReplayRunner::check(const ReplayCommand& c) {
    eng::Scene* scene = eng::Director::exists() ? eng::Director::get().runningScene() : nullptr;
    switch (c.kind) {
    case Kind::ExpectScene: {
        std::string saw = runningSceneClass();
        return saw == c.name ? "" : "expected scene " + c.name + ", saw " + saw;
    }
    case Kind::ExpectStored: {
        const eng::PlistValue* v = eng::settings().values().find(c.name);
        if (v && storedMatches(*v, c.value)) return "";
        return "expected stored " + shown(c.name) + " " + c.value + ", saw " +
               (v ? describe(*v) : "nothing stored");
    }
    case Kind::ExpectPlayed: {
        // Counts starts since the previous `expect played` of the same file, not since the script
        // began. With two starts so far the first expectation passes and notes 2; a second one
        // passes only when the count has risen to 3 or more.
        const size_t count = world_.playCount ? world_.playCount(c.name) : 0;
        auto it = playsSeen_.find(c.name);
        const size_t seen = it == playsSeen_.end() ? 0 : it->second;
        playsSeen_[c.name] = count;
        if (count > seen) return "";
        return "expected played " + shown(c.name) + ", saw it not started " +
               (it == playsSeen_.end() ? std::string("since the start")
                                       : "since the last expect played of it");
    }
    case Kind::ExpectShown:
        // The failure tells two cases apart: no sprite in the scene uses the picture, or some do
        // and none of them is being drawn.
        if (eng::anyDrawn(eng::spritesShowing(scene, c.name))) return "";
        return "expected shown " + shown(c.name) + ", saw " +
               (eng::spritesShowing(scene, c.name).empty() ? "no sprite showing it"
                                                           : "no sprite showing it drawn");
    case Kind::ExpectHidden:
        if (!eng::anyDrawn(eng::spritesShowing(scene, c.name))) return "";
        return "expected hidden " + shown(c.name) + ", saw it drawn";
    case Kind::ExpectVolume: {
        eng::AudioEngine& a = eng::audio();
        const float saw = c.name == "music" ? a.musicVolume() : a.effectsVolume();
        float expected = 0;
        // The result needs no check, since readCommand accepted only numbers from 0 to 1 here.
        number(c.value, expected);
        // Compared to two decimals, as a person would set or read a volume.
        if (std::lround(saw * 100) == std::lround(expected * 100)) return "";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", double(saw));
        return "expected volume " + c.name + " " + c.value + ", saw " + buf;
    }
    case Kind::ExpectVoice: {
        const std::string saw = world_.lastVoice ? world_.lastVoice() : std::string();
        if (saw == c.name) return "";
        return "expected voice " + c.name + ", saw " +
               (saw.empty() ? "no narration started" : "voice " + saw);
    }
    case Kind::ExpectCaption: {
        const std::string saw = world_.caption ? world_.caption() : std::string();
        // The word none stands for an empty caption, so a script can check that nothing is
        // captioned.
        if (saw == (c.name == "none" ? "" : c.name)) return "";
        return "expected caption " + shown(c.name) + ", saw " + (saw.empty() ? "none" : shown(saw));
    }
    case Kind::ExpectText:
        if (eng::textDrawn(scene, c.name)) return "";
        return "expected text " + shown(c.name) + ", saw no label drawn with it";
    default:
        return "";
    }
}

// Runs commands until one uses the frame or the script is over. When the last command uses a
// frame, the end is noticed only on the following call, so that frame is still played before the
// script counts as finished.
void ReplayRunner::beforeFrame() {
    while (!finished_) {
        if (index_ >= script_.commands.size()) {
            finished_ = true;
            break;
        }
        if (step(script_.commands[index_])) break;
    }
}

// --- frame statistics

void FrameStats::add(const eng::FrameTiming& t) {
    // The cost is the work of the three stages added up. Frames that started a scene count in the
    // total and the mean, but have their own worst time and late count, so that loading does not
    // hide a slow frame during play.
    const double ms = t.updateMs + t.endFrameMs + t.drawMs;
    ++frames_;
    totalMs_ += ms;
    if (t.late) ++(t.sceneStarted ? lateAtSceneStart_ : late_);
    if (t.sceneStarted)
        worstLoadMs_ = std::max(worstLoadMs_, ms);
    else
        worstMs_ = std::max(worstMs_, ms);
}

std::string FrameStats::json() const {
    char line[256];
    // With no frames the mean is given as 0 rather than divided by zero, so the line stays valid
    // JSON.
    std::snprintf(line, sizeof line,
                  "{\"frames\": %llu, \"mean_frame_ms\": %.3f, \"worst_frame_ms\": %.3f, "
                  "\"worst_scene_load_ms\": %.3f, "
                  "\"late_frames\": %llu, \"late_scene_starts\": %llu, \"peak_rss_mb\": %.1f}",
                  static_cast<unsigned long long>(frames_), frames_ ? totalMs_ / double(frames_) : 0.0,
                  worstMs_, worstLoadMs_, static_cast<unsigned long long>(late_),
                  static_cast<unsigned long long>(lateAtSceneStart_), peakResidentMegabytes());
    return line;
}

namespace {
// A figure in kB of this process's status ("VmHWM:", "VmRSS:"), in megabytes; 0 where the system does not
// tell.
double statusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    // The key includes its colon and must begin the line. atof skips the blanks after it and stops
    // at the unit: a line with 51200 kB gives 50.0.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + n) / 1024.0;
    return 0;
}
} // namespace

double peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

bool clearGameData(const std::filesystem::path& dir, std::string& reason) {
    std::error_code ec;
    // A directory that is not there yet counts as already cleared.
    if (!std::filesystem::exists(dir, ec)) return true;
    const std::string base(eng::kSettingsFileName);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // Files are chosen by how their names begin, so everything else in the directory stays.
        // The first file that cannot be removed ends the clearing, and those removed before it are
        // gone.
        const std::string name = entry.path().filename().string();
        // The settings file and what its atomic writes and damage recovery leave beside it, and the parents'
        // settings file with its temporary copy.
        if (name.rfind(base, 0) != 0 && name.rfind("parents.conf", 0) != 0) continue;
        std::filesystem::remove(entry.path(), ec);
        if (ec) {
            reason = "cannot remove " + entry.path().string() + ": " + ec.message();
            return false;
        }
    }
    // A failed removal has already returned above, so an error still set here comes from opening
    // the directory, in which case the loop had nothing to go through.
    if (ec) {
        reason = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// --- the program's options and observer

namespace {

// The touches of scripted play, drawn as rings over the scene when the game runs in a window.
class TouchMarks final : public eng::Node {
  public:
    explicit TouchMarks(const ReplayRunner& runner) : runner_(runner) { setName("replay-touches"); }

  protected:
    void draw(eng::DrawList& out, const eng::Affine&, uint8_t) override {
        constexpr int kSegments = 24;
        constexpr float kOuter = 26, kInner = 20;
        const eng::Color4 ring{255, 255, 255, 200}, dot{255, 80, 40, 160};
        // Each touch is a mesh of its own: 24 segments, each with two triangles of the ring and
        // one of the dot inside it, 216 vertices in all. The points are used as they were queued,
        // without the node's transform. verts_ is a member so that its memory is reused from frame
        // to frame.
        for (const auto& [id, p] : runner_.touchesDown()) {
            (void)id;
            verts_.clear();
            for (int k = 0; k < kSegments; ++k) {
                const float a0 = 6.2831853f * float(k) / kSegments,
                            a1 = 6.2831853f * float(k + 1) / kSegments;
                const Vec2 o0{p.x + kOuter * std::cos(a0), p.y + kOuter * std::sin(a0)};
                const Vec2 o1{p.x + kOuter * std::cos(a1), p.y + kOuter * std::sin(a1)};
                const Vec2 i0{p.x + kInner * std::cos(a0), p.y + kInner * std::sin(a0)};
                const Vec2 i1{p.x + kInner * std::cos(a1), p.y + kInner * std::sin(a1)};
                for (Vec2 v : {o0, o1, i0, o1, i1, i0})
                    verts_.push_back({v.x, v.y, ring, 0, 0});
                for (Vec2 v : {p, i0, i1})
                    verts_.push_back({v.x, v.y, dot, 0, 0});
            }
            out.addTriangles(nullptr, eng::Blend::Alpha, verts_.data(), int(verts_.size()));
        }
    }

  private:
    const ReplayRunner& runner_;
    std::vector<eng::Vertex> verts_;
};

// The class name of a node, as the source writes it.
std::string demangledName(const eng::Node& node) {
    int status = 0;
    // The demangler returns memory from malloc, which the caller has to free; freeing null after a
    // failure does nothing. When it fails, the raw type name is used.
    char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(node).name();
    std::free(name);
    return out;
}

// What --replay, --replay-loop, --frame-stats, --frame-trace and --fresh-data add to a run.
class ScriptedPlay final : public eng::FrameObserver {
  public:
    explicit ScriptedPlay(ProgramSetup& setup) : setup_(setup), run_(setup.run) {}
    ~ScriptedPlay() override {
        // Each event was written with a comma after it. The empty object takes up the last comma,
        // so that the closed list is valid JSON.
        if (trace_) *trace_ << "{}]}\n";
        if (stats_) std::printf("%s\n", frameStats_.json().c_str());
        std::fflush(stdout);
    }
    // A failed script, or a game that stopped drawing, must not end in success.
    int exitStatus() override { return (runner_ && runner_->failed()) || frozen_ || broken_ ? 1 : 0; }

    // Scripts are played in the order they were given; between two the game is launched again.
    void play(ReplayScript script) { scripts_.push_back(std::move(script)); }
    // Plays the scripts again and again until `seconds` of wall-clock time have passed.
    void loopFor(double seconds) { loopSeconds_ = seconds; }
    void measure() { stats_ = true; }
    // Each frame's update (or scene load) and draw as complete events of a browser trace viewer's JSON
    // format.
    bool traceTo(const std::string& file) {
        trace_ = std::make_unique<std::ofstream>(file);
        if (!*trace_) return false;
        *trace_ << "{\"traceEvents\": [\n";
        traceStart_ = std::chrono::steady_clock::now();
        return true;
    }

    void beforeFrame() override {
        // The audio engine is installed by the program before the first frame; listen to it from now on.
        if (&eng::audio() != &tap_) {
            // The order matters: the tap must take the real engine as its target before it is
            // installed, or it would be given itself. The test runs every frame, so an engine
            // installed later is wrapped too.
            tap_.setTarget(&eng::audio());
            eng::setAudio(&tap_);
        }
        // With only --frame-stats or --frame-trace there is no script and runner_ stays null,
        // which the code after each frame has to allow for.
        if (scripts_.empty()) return;
        if (!runner_) {
            begun_ = std::chrono::steady_clock::now();
            loopBegun_ = begun_;
            // The first script needs no relaunch, as the program has only just launched the game.
            start(0);
        } else if (next_) {
            // The frame after the one that switched back to the splash: the next script begins as the first
            // one did, on a splash that has not yet run.
            if (!relaunched_) {
                relaunch();
                relaunched_ = true;
                return;
            }
            // Going back to script 0 happens only when looping; otherwise the run is over after
            // the last script.
            start(current_ + 1 < scripts_.size() ? current_ + 1 : 0);
        }
        if (!run_.headless) showTouches();
        runner_->beforeFrame();
        // runner_ stays failed until the run ends, so reported_ keeps the message from being
        // printed again in later frames.
        if (runner_->failed() && !reported_) {
            reported_ = true;
            std::fprintf(stderr, "%s\n", runner_->failure().c_str());
        }
    }
    void afterFrame(const eng::FrameTiming& t) override {
        if (stats_) frameStats_.add(t);
        if (trace_) traceFrame(t);
        watchFrames();
        // next_ and done_ keep a finished script from being ended twice: the runner stays finished
        // during the relaunch frame, until start() replaces it.
        if (runner_ && runner_->finished() && !next_ && !done_) scriptEnded();
        if (loopSeconds_ && !done_) everyMinute();
    }
    bool wantsQuit() override { return done_ || frozen_; }
    // Frame statistics count the cost of drawing, so with them every frame is drawn, headless too.
    bool drawsEveryFrame() override { return stats_ || trace_; }

  private:
    void start(std::size_t index) {
        current_ = index;
        // All three flags belong to one script, so a new one begins with them cleared; next_ left
        // set would make the following frame relaunch again.
        next_ = relaunched_ = reported_ = false;
        // A script played only once is handed over, not copied: a long one (random play) is large.
        runner_ = std::make_unique<ReplayRunner>(
            loopSeconds_ ? ReplayScript(scripts_[index]) : std::move(scripts_[index]),
            ReplayRunner::World{[] { eng::requestBackground(); }, [] { eng::requestForeground(); },
                                [this](std::string_view f) { return tap_.playCount(f); },
                                [] { return Narrator::get().lastVoice(); },
                                [] { return Narrator::get().captionShown(); }});
    }

    // A script has ended: the run ends too, unless another script (or, looping, another round) follows.
    void scriptEnded() {
        // A script that failed or asked to quit ends the whole run, looping or not. The time is
        // compared only at the end of a round, so a round once begun is played out: with 60 s
        // asked for and rounds of 25 s, three are played, ending at 75 s.
        const bool lastOfRound = current_ + 1 == scripts_.size();
        if (lastOfRound && loopSeconds_) loopEnded();
        const bool more = !runner_->failed() && !runner_->quitAsked() &&
                          (!lastOfRound || (loopSeconds_ && secondsSince(begun_) < *loopSeconds_));
        if (more)
            next_ = true;
        else
            done_ = true;
    }

    void loopEnded() {
        ++loops_;
        std::printf("replay-loop %d: %.1f s, %s\n", loops_, secondsSince(loopBegun_), heapSummary().c_str());
        // Flushed at once, so that the figures of a long run show up as they come when the output
        // goes to a file or a pipe.
        std::fflush(stdout);
        loopBegun_ = std::chrono::steady_clock::now();
    }

    void everyMinute() {
        const int minute = int(secondsSince(begun_) / 60);
        // One line for each full minute, the first after 60 s. If a single frame spans several
        // minutes, only the latest is printed.
        if (minute <= minutesShown_) return;
        minutesShown_ = minute;
        std::printf("replay-minute %d: %s (round %d, %s)\n", minute, heapSummary().c_str(), loops_ + 1,
                    runner_ ? runner_->scriptFile().c_str() : "-");
        std::fflush(stdout);
    }

    // The resident memory and the allocator's view (what the program holds, and what the heap keeps from
    // the system for it); with --memory-report, what the engine holds as well.
    static std::string heapSummary() {
        if (memoryReportOn()) return memorySummary();
        // Large blocks that the allocator maps on their own (hblkhd) are not part of the arena, so
        // they are added to both figures: what is in use, and what is held from the system.
        const struct mallinfo2 m = mallinfo2();
        char text[128];
        std::snprintf(text, sizeof text, "resident %.1f MB, heap in use %.1f MB of %.1f MB",
                      residentMegabytes(), double(m.uordblks + m.hblkhd) / 1048576,
                      double(m.arena + m.hblkhd) / 1048576);
        return text;
    }

    static double secondsSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }

    // The game launched again as the program launched it: silent, the globals at their process-start values,
    // the random source seeded afresh, and with --fresh-data an empty data directory (a first launch).
    void relaunch() {
        eng::audio().stopAllEffects();
        eng::audio().stopMusic();
        // prepareData is set only by --fresh-data. Without it, what one script stored is still
        // there for the next.
        if (run_.prepareData) {
            eng::SettingsStore& store = eng::settings();
            // The names are copied first, because removing entries while walking through the
            // store's values would break the walk. The live store has to be emptied as well as the
            // files, or the old values would carry on in memory.
            std::vector<std::string> keys;
            for (const auto& entry : store.values())
                keys.push_back(entry.first);
            for (const std::string& key : keys)
                store.remove(key);
            std::string reason;
            if (!run_.prepareData(reason)) {
                std::fprintf(stderr, "%s: %s\n", runner_->scriptFile().c_str(), reason.c_str());
                // The run cannot go on without its empty data: done_ ends it and broken_ makes the
                // exit status a failure, although the script itself may have passed.
                broken_ = done_ = true;
                return;
            }
        }
        resetGlobals();
        if (run_.seed) eng::random().seed(*run_.seed);
        // The play counts start from zero together with the new runner's record of them. If the
        // old counts stayed, a sound played by the previous script would satisfy the next one's
        // first `expect played`.
        tap_.forgetPlays();
        // Comes last, so that the game is launched on globals, random source and settings that
        // have already been reset.
        if (setup_.relaunch) setup_.relaunch();
    }

    void traceFrame(const eng::FrameTiming& t) {
        const double end =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - traceStart_).count();
        // Only durations are known, so the stages are laid end to end backwards from now. With the
        // end at 20000 µs, a draw of 3 ms, uploads of 1 ms and an update of 5 ms, they start at
        // 17000, 16000 and 11000.
        const double drawStart = end - t.drawMs * 1000, endFrameStart = drawStart - t.endFrameMs * 1000,
                     updateStart = endFrameStart - t.updateMs * 1000;
        std::string scene = "none";
        if (eng::Scene* running = eng::Director::get().runningScene()) {
            // The scene's first child is the game's own layer, whose class names the screen.
            const eng::Node* named =
                running->children().empty() ? running : running->children().front().get();
            scene = demangledName(*named);
        }
        char line[512];
        for (auto [name, start, ms] :
             {std::tuple{t.sceneStarted ? "load" : "update", updateStart, t.updateMs},
              std::tuple{"uploads", endFrameStart, t.endFrameMs}, std::tuple{"draw", drawStart, t.drawMs}}) {
            std::snprintf(
                line, sizeof line,
                "{\"name\": \"%s\", \"ph\": \"X\", \"pid\": 1, \"tid\": 1, \"ts\": %.1f, \"dur\": %.1f, "
                "\"args\": {\"frame\": %llu, \"scene\": \"%s\"}},\n",
                name, start, ms * 1000, static_cast<unsigned long long>(t.frame), scene.c_str());
            *trace_ << line;
        }
    }

    // In the foreground the game draws a frame every 1/60 s; a scripted run in which it has drawn none for
    // kFrozenSeconds of game time has frozen (e.g. it stayed stopped after coming back) and fails.
    static constexpr int kFrozenSeconds = 5;
    void watchFrames() {
        if (!runner_ || frozen_) return;
        const uint64_t frames = eng::Director::get().frameCount();
        // Being in the background or having drawn a new frame starts the count again, so only an
        // unbroken stall adds up; at 60 steps a second the limit is 300 steps.
        if (eng::inBackground() || frames != lastFrameCount_) {
            lastFrameCount_ = frames;
            stalledSteps_ = 0;
            return;
        }
        if (++stalledSteps_ < kFrozenSeconds * 60) return;
        frozen_ = true;
        std::fprintf(stderr, "%s: the game drew no frame for %d s of game time in the foreground\n",
                     runner_->scriptFile().c_str(), kFrozenSeconds);
    }

    void showTouches() {
        eng::Scene* scene = eng::Director::get().runningScene();
        if (!scene) return;
        if (!marks_) marks_ = std::make_shared<TouchMarks>(*runner_);
        if (marks_->parent() == scene) return;
        // After a change of scene the rings still hang in the previous one, and a node has a
        // single parent, so they are taken out before being added to the running scene.
        if (marks_->parent()) marks_->removeFromParent(false);
        scene->addChild(marks_, 1 << 30);
    }

    ProgramSetup& setup_;
    const eng::RunOptions& run_;
    std::vector<ReplayScript> scripts_;
    // Empty means that the scripts are played once. It is looked at while playing, not while the
    // options are read, so --replay-loop may stand before or after --replay.
    std::optional<double> loopSeconds_;
    std::size_t current_ = 0;
    // The current script has ended and another follows; the game was launched again for it.
    bool next_ = false, relaunched_ = false;
    bool done_ = false, broken_ = false;
    int loops_ = 0, minutesShown_ = 0;
    std::chrono::steady_clock::time_point begun_, loopBegun_;
    std::unique_ptr<ReplayRunner> runner_;
    eng::AudioTap tap_;
    std::shared_ptr<TouchMarks> marks_;
    FrameStats frameStats_;
    bool stats_ = false;
    std::unique_ptr<std::ofstream> trace_;
    std::chrono::steady_clock::time_point traceStart_;
    bool reported_ = false;
    uint64_t lastFrameCount_ = 0;
    int stalledSteps_ = 0;
    bool frozen_ = false;
};

} // namespace

// The options share one ScriptedPlay through the shared pointer each handler holds, so scripts,
// statistics and trace end up in the same observer. `setup` is held by reference and has to
// outlive the handlers and the observer.
void installScriptedPlay() {
    registerOptionInstaller([](eng::CommandLine& cl, ProgramSetup& setup) {
        auto play = std::make_shared<ScriptedPlay>(setup);
        // Shared rather than a plain bool, because each handler holds its own copy of `observe`.
        // With one flag for all of them the observer is added a single time, however many of the
        // options are given.
        auto added = std::make_shared<bool>(false);
        auto observe = [play, added, &setup] {
            if (!*added) setup.observers.push_back(play);
            *added = true;
        };
        cl.add({"--replay",
                {"FILE"},
                "play a script of touches and expectations, at most 4 MB (see game/app/replay.h); given "
                "again, the scripts play one after the other, the game launched again between two",
                [play, observe](const std::vector<std::string>& v) -> std::string {
                    // The script is read in full while the command line is being read, so a
                    // mistake on its last line stops the program before any of it is played.
                    ReplayParse parsed = loadReplay(v[0]);
                    if (!parsed.ok()) {
                        // The script's own position, as compilers write it, rather than the usage.
                        std::fprintf(stderr, "%s\n", parsed.error.c_str());
                        std::exit(2);
                    }
                    play->play(std::move(parsed.script));
                    observe();
                    return "";
                }});
        cl.add({"--replay-loop",
                {"SECONDS"},
                "play the --replay scripts again and again until SECONDS of wall-clock time have passed, "
                "printing the resident memory after every round and every minute",
                [play](const std::vector<std::string>& v) -> std::string {
                    auto seconds = eng::parseSeconds(v[0], true);
                    if (!seconds) return "a number of seconds above 0 is needed";
                    // Only sets the time. The observer is added by the other options, so this one
                    // has an effect only together with --replay.
                    play->loopFor(*seconds);
                    return "";
                }});
        cl.add({"--frame-stats",
                {},
                "print frame costs and peak memory as one JSON line at exit",
                [play, observe](const std::vector<std::string>&) -> std::string {
                    play->measure();
                    observe();
                    return "";
                }});
        cl.add({"--frame-trace",
                {"FILE"},
                "write each frame's update, scene load, uploads and draw times as a JSON trace (a browser's "
                "trace viewer "
                "opens it)",
                [play, observe](const std::vector<std::string>& v) -> std::string {
                    if (!play->traceTo(v[0])) return "cannot write " + v[0];
                    observe();
                    return "";
                }});
        cl.add(
            {"--fresh-data",
             {},
             "start from an empty data directory, cleared once the whole line is accepted (give --data-dir "
             "DIR before it)",
             [&setup](const std::vector<std::string>&) -> std::string {
                 // Options are handled in the order given, so the directory is known here only if
                 // --data-dir came first. Refusing an empty one keeps the clearing from ever being
                 // set up without a directory named.
                 if (setup.run.dataDir.empty()) return "give --data-dir DIR before --fresh-data";
                 // Done once the whole command line was accepted and the data directory is held by this
                 // copy of the game, never before.
                 eng::RunOptions& run = setup.run;
                 run.prepareData = [&run](std::string& reason) { return clearGameData(run.dataDir, reason); };
                 return "";
             }});
    });
}

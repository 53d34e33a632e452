// Scripted play: `brimlab --replay FILE` plays a script of touches, keys and expectations on the real game,
// headless as fast as the CPU allows, or in the window in real time with the touches drawn as circles.
// `--frame-stats` prints one JSON line of frame costs at exit; `--frame-trace FILE` writes every frame's
// update, scene load and draw as a JSON trace for a browser's trace viewer; `--fresh-data` empties the data
// directory (given before it with --data-dir) of the files the game writes, for a first launch: only once the
// whole command line is accepted, and never while another copy of the game holds the directory.
// `--replay` given again plays the scripts one after the other in one process, the game launched afresh
// before each (with --fresh-data on an emptied data directory); `--replay-loop SECONDS` plays them again and
// again until that much wall-clock time has passed, printing the memory after every round and every minute.
//
// The language: one command a line; `#` starts a comment; blank lines are skipped; words are separated by
// blanks, and a word that holds blanks is written in double quotes. Points are design points (origin bottom
// left, y up); times are game seconds, counted in frames of 1/60 s.
//   wait S                     let S seconds pass
//   down X Y [ID]              touch ID (0 when left out) begins ...
//   move X Y [ID]              ... moves (every line delivers a move event) ...
//   up X Y [ID]                ... ends
//   tap X Y                    down, then up one frame later at the same point
//   drag X1 Y1 X2 Y2 S         down, a move every frame along the line for S seconds, up at the second point
//   back | background | foreground | quit
//   key NAME [S]               key NAME (Tab, Return, space, Left, Right, Up, Down) goes down and up in
//                              one frame, or is held S seconds; `key Escape` is the Back key
//   expect scene NAME          the running scene's class (HelloWorld, Levelscreen, ...)
//   expect stored KEY VALUE    the settings store holds VALUE (true/false, numbers compared as numbers)
//   expect played FILE         FILE started since the previous `expect played FILE` (or since the start)
//   expect shown IMAGE         some sprite showing IMAGE is drawn
//   expect hidden IMAGE        none is
//   expect text TEXT           a label showing TEXT is drawn
//   expect voice CODE          the last narration that started came from language CODE's voice set
//   expect caption TEXT        the caption strip shows TEXT; `expect caption none`: it shows nothing
//   key K                      the key K, a lower-case letter (c turns captions on and off, r repeats the
//                              narration)
//   set stored KEY VALUE       writes VALUE at KEY in the settings store and flushes it (true/false, whole
//                              numbers as integers, other numbers as reals, else text), to start from a
//                              prepared progress; takes no frame
// Every touch, key and lifecycle command takes one frame; a drag takes S seconds and two frames more;
// expectations take none and look at the game as the previous frame left it. The program exits 0 at the end
// of the script (or at `quit`), 1 with "FILE:LINE: expected ..., saw ..." when an expectation fails (or when
// the game, in the foreground, drew no frame for 5 s of game time), and 2 with "FILE:LINE: ..." when a line
// cannot be read.
#pragma once

#include "engine/app.h"
#include "engine/geometry.h"
#include "engine/touch.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ReplayCommand {
    enum class Kind {
        Wait,
        Down,
        Move,
        Up,
        Tap,
        Drag,
        Back,
        Press,
        Background,
        Foreground,
        Quit,
        ExpectScene,
        ExpectStored,
        ExpectPlayed,
        ExpectShown,
        ExpectHidden,
        ExpectText,
        ExpectVolume,
        ExpectVoice,
        ExpectCaption,
        Key,
        SetStored,
    };
    Kind kind = Kind::Wait;
    int line = 0;
    float seconds = 0;  // wait, drag
    eng::Vec2 from, to; // touch points: `from` for down/move/up/tap
    int touchId = 0;
    std::string name;             // scene, key, file, image or text
    std::string value;            // stored value
    eng::Key key = eng::Key::Tab; // a named key (Escape is parsed as Back)
};

struct ReplayScript {
    std::string file; // as it is named in messages
    std::vector<ReplayCommand> commands;
};

struct ReplayParse {
    ReplayScript script;
    std::string error; // "FILE:LINE: what is wrong"; empty when the script was read
    bool ok() const { return error.empty(); }
};

// A script is at most this large, and a wait or a drag at most this long.
inline constexpr size_t kReplayMaxBytes = 4u << 20;
inline constexpr float kReplayMaxSeconds = 1000000;

ReplayParse parseReplay(std::string_view text, std::string fileName);
// Reads a script from a file (or a pipe); a directory or a file larger than kReplayMaxBytes is refused.
ReplayParse loadReplay(const std::filesystem::path& file);

// Plays a script on the running Director, one frame at a time: beforeFrame() queues the frame's input and
// checks the expectations that are due.
class ReplayRunner {
  public:
    struct World {
        std::function<void()> background, foreground;
        // How many times a sound or music file has been started so far.
        std::function<std::size_t(std::string_view file)> playCount;
        // The voice set (a language code) of the last narration that started; empty when none did.
        std::function<std::string()> lastVoice;
        // The caption shown now; empty when none is.
        std::function<std::string()> caption;
    };
    ReplayRunner(ReplayScript script, World world);

    void beforeFrame();
    // The script has ended: every command ran, `quit`, or an expectation failed.
    bool finished() const { return finished_; }
    // The script ended at `quit`.
    bool quitAsked() const { return quit_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::string& scriptFile() const { return script_.file; }
    // The touches that are down now, by id.
    const std::map<int, eng::Vec2>& touchesDown() const { return down_; }

    // The class of the scene on the screen: the scene's own class, or that of the layer it was made for.
    static std::string runningSceneClass();

  private:
    // Runs the current command for this frame; true when it used the frame.
    bool step(const ReplayCommand& c);
    // Checks an expectation; empty when it holds, else what was seen.
    std::string check(const ReplayCommand& c);
    // Writes a prepared value into the settings store (set stored).
    void store(const ReplayCommand& c);
    void touch(eng::TouchPhase phase, int id, eng::Vec2 p);
    void next() { ++index_, frame_ = 0; }

    ReplayScript script_;
    World world_;
    std::size_t index_ = 0;
    int frame_ = 0; // frames the current command has used
    bool finished_ = false;
    bool quit_ = false;
    std::string failure_;
    std::map<int, eng::Vec2> down_;
    std::map<std::string, std::size_t, std::less<>> playsSeen_;
};

// Frame costs of one run (input + update + draw, wall clock), split into frames that start a new scene and
// those that do not, and the peak resident memory.
class FrameStats {
  public:
    void add(const eng::FrameTiming& t);
    std::string json() const;
    uint64_t frames() const { return frames_; }

  private:
    uint64_t frames_ = 0;
    double totalMs_ = 0, worstMs_ = 0, worstLoadMs_ = 0;
    // Late frames in a window (see FrameTiming::late), apart from and at the start of a scene.
    uint64_t late_ = 0, lateAtSceneStart_ = 0;
};

// The peak resident set of this process in megabytes (0 where the system does not tell).
double peakResidentMegabytes();
// The resident set of this process now, in megabytes (0 where the system does not tell).
double residentMegabytes();

// Removes the files the game writes from `dir` (the settings file, its temporary and damaged copies, and
// parents.conf), so that
// the next start is a first launch. Returns false (with a reason) when something could not be removed.
bool clearGameData(const std::filesystem::path& dir, std::string& reason);

// Adds --replay, --frame-stats and --fresh-data to the program (see app/options.h).
void installScriptedPlay();

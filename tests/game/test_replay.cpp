// Scripted play: reading scripts (and naming the faulty line), the frames each command takes, and what an
// expectation reports when it fails.
#include "app/replay.h"
#include "engine/director.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "lab_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using Kind = ReplayCommand::Kind;
using eng::Vec2;

TEST(ReplayScript, ReadsEveryCommandWithItsWordsAndLine) {
    // The literal ends in quit without a line break, so the script also proves that an
    // unterminated last line is read.
    const char* text = "# a comment line\n"
                       "\n"
                       "wait 1.5   # and a comment after a command\n"
                       "down 10 20\n"
                       "move 11 21 2\n"
                       "up 12.5 22 2\n"
                       "tap 300 400\n"
                       "drag 1 2 3 4 0.5\n"
                       "back\nbackground\nforeground\n"
                       "expect scene Levelscreen\n"
                       "expect stored phase 2\n"
                       "expect played \"water pour in biker.mp3\"\n"
                       "expect shown \"Phase1_water_in_beacker_air_pressure_Full Beaker.png\"\n"
                       "expect hidden Indication.png\n"
                       "expect text \"#1 in the class\"\n"
                       "quit";
    ReplayParse p = parseReplay(text, "play.replay");
    ASSERT_TRUE(p.ok()) << p.error;
    const auto& c = p.script.commands;
    // This has to be an ASSERT: the checks below index up to c[15], which would read past the end
    // of a shorter vector.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(c[0].seconds, 1.5f);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Down);
    EXPECT_EQ(c[1].from, (Vec2{10, 20}));
    // The down command gives only a point, so its touch id falls back to 0; the move below names
    // touch 2 as its third number.
    EXPECT_EQ(c[1].touchId, 0);
    EXPECT_EQ(c[2].touchId, 2);
    EXPECT_EQ(c[3].from, (Vec2{12.5f, 22}));
    EXPECT_EQ(c[4].kind, Kind::Tap);
    EXPECT_EQ(c[5].kind, Kind::Drag);
    EXPECT_EQ(c[5].to, (Vec2{3, 4}));
    EXPECT_FLOAT_EQ(c[5].seconds, 0.5f);
    EXPECT_EQ(c[6].kind, Kind::Back);
    EXPECT_EQ(c[7].kind, Kind::Background);
    EXPECT_EQ(c[8].kind, Kind::Foreground);
    EXPECT_EQ(c[9].name, "Levelscreen");
    EXPECT_EQ(c[10].kind, Kind::ExpectStored);
    EXPECT_EQ(c[10].name, "phase");
    // The expected value is kept as the text of the script, not as a number. It is compared with
    // the store only when the command runs, which is how "2.0" can match a stored integer 2 in the
    // failure cases further down.
    EXPECT_EQ(c[10].value, "2");
    EXPECT_EQ(c[11].name, "water pour in biker.mp3");
    EXPECT_EQ(c[12].name, "Phase1_water_in_beacker_air_pressure_Full Beaker.png");
    EXPECT_EQ(c[13].kind, Kind::ExpectHidden);
    EXPECT_EQ(c[14].name, "#1 in the class") << "a # inside a quoted word is text";
    EXPECT_EQ(c[15].kind, Kind::Quit);
    EXPECT_EQ(c[15].line, 18);
}

// One command word leads to three kinds: named keys become Press and may carry a hold time, single
// lower-case letters become Key and carry the letter in the name, and Escape becomes the same Back
// command that the word back gives.
TEST(ReplayScript, ReadsKeysByTheirNamesLettersAndEscapeAsTheBackKey) {
    struct Case {
        const char* text;
        Kind kind;
        // Compared only in the Press rows, so the Tab in the letter and Escape rows is never
        // checked.
        eng::Key key;
        // The hold time in seconds; 0 is what a key without a second word must give.
        float seconds;
    };
    const Case cases[] = {{"key Tab", Kind::Press, eng::Key::Tab, 0},
                          {"key Return", Kind::Press, eng::Key::Return, 0},
                          {"key space 0.8", Kind::Press, eng::Key::Space, 0.8f},
                          {"key Left", Kind::Press, eng::Key::Left, 0},
                          {"key Right", Kind::Press, eng::Key::Right, 0},
                          {"key Up", Kind::Press, eng::Key::Up, 0},
                          {"key Down", Kind::Press, eng::Key::Down, 0},
                          {"key c", Kind::Key, eng::Key::Tab, 0},
                          {"key r", Kind::Key, eng::Key::Tab, 0},
                          {"key Escape", Kind::Back, eng::Key::Tab, 0}};
    for (const Case& c : cases) {
        ReplayParse p = parseReplay(c.text, "k.replay");
        ASSERT_TRUE(p.ok()) << p.error;
        ASSERT_EQ(p.script.commands.size(), 1u);
        const ReplayCommand& got = p.script.commands[0];
        EXPECT_EQ(got.kind, c.kind) << c.text;
        if (c.kind == Kind::Press) {
            EXPECT_EQ(got.key, c.key) << c.text;
        }
        if (c.kind == Kind::Key) {
            // Index 4 is the character right after the four characters of "key ", so "key c" must
            // give the name "c".
            EXPECT_EQ(got.name, std::string(1, c.text[4])) << "a letter for the key listener";
        }
        EXPECT_FLOAT_EQ(got.seconds, c.seconds) << c.text;
    }
}

// Errors are compared as whole strings, so the wording is part of what is tested: file name, line
// counted from 1, then the fault. A change to a message in the parser needs the same change in
// this table.
TEST(ReplayScript, NamesTheFileLineAndFaultOfABadLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"jump 1 2", "s.replay:1: unknown command jump"},
        {"wait 1\n\nwait", "s.replay:3: wait takes the seconds to wait, not 0 words"},
        {"wait 1 2", "s.replay:1: wait takes the seconds to wait, not 2 words"},
        {"wait -1", "s.replay:1: a time cannot be negative (-1)"},
        {"wait soon", "s.replay:1: soon is not a number"},
        {"tap 10", "s.replay:1: tap takes X Y, not 1 word"},
        {"down 1 2 -3", "s.replay:1: a touch id is a whole number from 0 (-3)"},
        {"drag 1 2 3 4", "s.replay:1: drag takes X1 Y1 X2 Y2 SECONDS, not 4 words"},
        {"back now", "s.replay:1: back takes nothing, not 1 word"},
        {"expect shown \"a b", "s.replay:1: a quoted word has no closing quote"},
        {"expect shown \"a b\"c", "s.replay:1: a quoted word must be followed by a blank"},
        {"tap 1\"2\" 3", "s.replay:1: a quote inside a word (quote the whole word)"},
        {"expect",
         "s.replay:1: expect takes scene, stored, played, shown, hidden, text, voice, caption or volume"},
        {"expect colour red", "s.replay:1: expect colour: expect takes scene, stored, played, shown, hidden, "
                              "text, voice, caption or volume"},
        {"expect stored phase", "s.replay:1: expect stored takes a key and a value, not 1 words"},
        {"expect scene A B", "s.replay:1: expect scene takes a class name, not 2 words"},
        {"expect volume music", "s.replay:1: expect volume takes music or effects and a volume from 0 to 1"},
        {"expect volume voice 1",
         "s.replay:1: expect volume takes music or effects and a volume from 0 to 1"},
        {"expect volume effects 1.5",
         "s.replay:1: expect volume takes music or effects and a volume from 0 to 1"},
        // Waits that the frame count could not hold were skipped; every time too long is refused alike.
        {"wait 2e17", "s.replay:1: a time above 1000000 seconds is not supported (2e17)"},
        {"wait 1e17", "s.replay:1: a time above 1000000 seconds is not supported (1e17)"},
        {"drag 1 2 3 4 1e9", "s.replay:1: a time above 1000000 seconds is not supported (1e9)"},
        {"expect voice", "s.replay:1: expect voice takes a language code, not 0 words"},
        {"key", "s.replay:1: key takes a key and, to hold it, seconds, not 0 words"},
        {"key C", "s.replay:1: key takes a lower-case letter or Tab, Return, space, Left, Right, Up, Down, "
                  "Escape, not C"},
        {"key rr", "s.replay:1: key takes a lower-case letter or Tab, Return, space, Left, Right, Up, Down, "
                   "Escape, not rr"},
        {"key Enter", "s.replay:1: key takes a lower-case letter or Tab, Return, space, Left, Right, Up, "
                      "Down, Escape, not Enter"},
        {"key Space", "s.replay:1: key takes a lower-case letter or Tab, Return, space, Left, Right, Up, "
                      "Down, Escape, not Space"},
        {"key Tab -1", "s.replay:1: a time cannot be negative (-1)"},
        {"key Escape 2", "s.replay:1: Escape is pressed, not held"},
        {"key c 1", "s.replay:1: c is pressed, not held"},
    };
    for (const Case& c : cases) {
        ReplayParse p = parseReplay(c.text, "s.replay");
        EXPECT_EQ(p.error, c.error) << c.text;
        // One bad line discards the whole script, including good commands before it, so a faulty
        // script can never be played halfway.
        EXPECT_TRUE(p.script.commands.empty()) << c.text;
    }
    // When the file cannot be opened there is no line to blame, so the message holds the path
    // alone.
    EXPECT_EQ(loadReplay("/no/such/dir/x.replay").error, "/no/such/dir/x.replay: cannot be read");
    // The upper limit itself is still accepted; only times above it are refused.
    EXPECT_TRUE(parseReplay("wait 1000000", "s.replay").ok());

    // A long bad word is shown shortened, with its length.
    const ReplayParse longWord = parseReplay("jump" + std::string(200000, 'x'), "s.replay");
    // The bad word is 4 + 200000 = 200004 bytes long, yet the whole message must stay under 200.
    // The failure output is cut to 300 characters so that a broken shortening does not flood the
    // test log.
    EXPECT_LT(longWord.error.size(), 200u) << longWord.error.substr(0, 300);
    EXPECT_NE(longWord.error.find("(200004 bytes)"), std::string::npos) << longWord.error.substr(0, 300);
}

// Reading /dev/zero never reaches an end of file, so this test finishes only if the loader stops
// by itself once the size limit is passed.
TEST(ReplayScript, ADirectoryOrAnEndlessFileIsNoScript) {
    test::TempDir dir;
    EXPECT_EQ(loadReplay(dir.path()).error, dir.path().string() + ": is a directory, not a script");
    const ReplayParse endless = loadReplay("/dev/zero");
    EXPECT_EQ(endless.error, "/dev/zero: is larger than 4 MB, too large for a script");
    // Just under the limit is read.
    const std::string script = "wait 1\n" + std::string(kReplayMaxBytes - 7, '#');
    // "wait 1" and its line break are 7 bytes, so the padding brings the file to exactly
    // kReplayMaxBytes, the largest size accepted. The padding is one long run of # and thus a
    // comment, which leaves a single command.
    ASSERT_EQ(script.size(), kReplayMaxBytes);
    const ReplayParse big = loadReplay(dir.write("big.replay", script));
    EXPECT_TRUE(big.ok()) << big.error;
    EXPECT_EQ(big.script.commands.size(), 1u);
}

// A screen that records what reaches it.
struct Board : eng::Layer {
    std::vector<std::pair<char, uint64_t>> events; // 'b', 'm', 'e' with the frame they arrived in
    Board() {
        setTouchEnabled(true);
        // This sprite and the label below are what the shown, hidden and text expectations look
        // for. Their names and wording must stay in step with the failure cases.
        auto s = eng::Sprite::create("Touch-72.png");
        s->setPosition(100, 100);
        addChild(s);
        auto label = eng::Label::create("Hello there", "Arial Rounded MT Bold", 20);
        label->setPosition(500, 500);
        addChild(label);
    }
    // Stamps each event with the director's running frame count, so a test reads the count before
    // playing and compares offsets from it.
    void record(char e) { events.push_back({e, eng::Director::get().frameCount()}); }
    void onTouchesBegan(const std::vector<eng::Touch*>&) override { record('b'); }
    void onTouchesMoved(const std::vector<eng::Touch*>&) override { record('m'); }
    void onTouchesEnded(const std::vector<eng::Touch*>&) override { record('e'); }
};

// Shows a Board and steps one frame before any test body runs, then lets a test play script text
// against it. The tests see the outcome through the frame count that play() returns, the failure
// text and the events the board recorded.
class Replay : public labtest::Lab {
  protected:
    Replay() {
        auto scene = eng::Scene::create();
        auto b = std::make_shared<Board>();
        // The scene owns the board; this plain pointer is for the tests to look at it and is valid
        // only while that scene lives.
        board = b.get();
        scene->addChild(b);
        show(scene);
        harness->step();
    }
    // Plays a script to its end; returns the frames it took and leaves the failure (if any) in `failure`.
    int play(const std::string& text) {
        ReplayParse p = parseReplay(text, "t.replay");
        // play() returns a value, and the fatal ASSERT macros work only in functions returning
        // void, so a script that does not parse is reported here without stopping.
        EXPECT_TRUE(p.ok()) << p.error;
        // The runner reaches the outside through these callbacks. The first two do nothing here,
        // the third counts how often a sound was started, the fourth hands over the voice set by
        // the test, and the last returns an empty string.
        ReplayRunner runner(std::move(p.script),
                            {[] {}, [] {}, [this](std::string_view f) { return countPlays(f); },
                             [this] { return voice; }, [] { return std::string(); }});
        int frames = 0;
        for (;;) {
            runner.beforeFrame();
            // Tested after the runner has acted but before the step, so commands that need no
            // frame, such as "wait 0" or an expectation, end the script with a count of 0.
            if (runner.finished()) break;
            harness->step();
            ++frames;
        }
        // Empty when the script passed. It is overwritten by each play, so a test checks it before
        // playing the next script.
        failure = runner.failure();
        return frames;
    }
    size_t countPlays(std::string_view f) const { return plays(std::string(f)); }
    // Not owned; set by the constructor.
    Board* board = nullptr;
    std::string failure;
    std::string voice; // what the narrator reports as the last narration's voice set
};

TEST_F(Replay, EachCommandTakesItsFrames) {
    struct Case {
        const char* script;
        int frames;
    };
    // Time runs at 60 frames a second. A tap takes one frame for the touch and one for the
    // release. A drag of 0.5 s is 30 frames plus 2, giving 32, and a key held for 0.5 s is 30 plus
    // 1, giving 31. Expectations are checked between frames and cost none.
    const Case cases[] = {{"wait 1", 60},
                          {"wait 0", 0},
                          {"tap 5 5", 2},
                          {"down 5 5\nup 5 5", 2},
                          {"drag 0 0 10 10 0.5", 32},
                          {"back", 1},
                          {"key Tab", 1},
                          {"key space 0.5", 31},
                          {"expect scene Board", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(play(c.script), c.frames) << c.script;
}

TEST_F(Replay, TouchesArriveInTheFramesTheScriptGivesThem) {
    board->events.clear();
    // Read before the script starts, so the first frame it steps is start + 1.
    const uint64_t start = harness->director().frameCount();
    play("down 10 10\nmove 10 10\nmove 20 20\nwait 0.5\nup 20 20\ntap 1 1");
    // The down and the two moves take frames 1 to 3, the wait of 0.5 s takes the 30 frames 4 to
    // 33, and the release lands in 34. The tap then begins in 35 and ends in 36.
    std::vector<std::pair<char, uint64_t>> expected = {{'b', start + 1},  {'m', start + 2},
                                                       {'m', start + 3},  {'e', start + 34},
                                                       {'b', start + 35}, {'e', start + 36}};
    EXPECT_EQ(board->events, expected) << "a move to the point the touch is at is delivered too";
}

TEST_F(Replay, AFailedExpectationNamesItsLineWhatWasExpectedAndWhatWasSeen) {
    // The state set up here is shared by all the cases below. None of their scripts changes it, so
    // the cases do not depend on their order.
    store->setInt("phase", 2);
    store->setBool("isGameLaunchFirstTime", true);
    // Started once, before any runner exists. Each script gets a new runner, whose first "expect
    // played" accepts this start; a second one in the same script needs another start and fails.
    eng::audio().playEffect("beep.mp3");
    eng::audio().setMusicVolume(0.1f);
    eng::audio().setEffectsVolume(1.0f);
    struct Case {
        const char* script;
        const char* failure;
    };
    // Most rows put expectations that hold before the one that fails, so the reported line also
    // shows that the earlier ones passed. Text must match a whole label: "Hello" does not find
    // "Hello there". Volumes have a small tolerance: 0.104 passes for 0.1, but 0.99 fails for 1.
    // In the last row quit ends the script before the false expectation, so no failure is left.
    const Case cases[] = {
        {"wait 0.1\nexpect scene Board\nexpect scene Levelscreen",
         "t.replay:3: expected scene Levelscreen, saw Board"},
        {"expect stored phase 2.0\nexpect stored phase 3", "t.replay:2: expected stored phase 3, saw 2"},
        {"expect stored isGameLaunchFirstTime true\nexpect stored isGameLaunchFirstTime false",
         "t.replay:2: expected stored isGameLaunchFirstTime false, saw true"},
        {"expect stored Nothing 1", "t.replay:1: expected stored Nothing 1, saw nothing stored"},
        {"expect played beep.mp3\nexpect played beep.mp3",
         "t.replay:2: expected played beep.mp3, saw it not started since the last expect played of it"},
        {"expect played boop.mp3",
         "t.replay:1: expected played boop.mp3, saw it not started since the start"},
        {"expect shown Touch-72.png\nexpect hidden Touch-72.png",
         "t.replay:2: expected hidden Touch-72.png, saw it drawn"},
        {"expect hidden Desk.png\nexpect shown Desk.png",
         "t.replay:2: expected shown Desk.png, saw no sprite showing it"},
        {"expect text \"Hello there\"\nexpect text Hello",
         "t.replay:2: expected text Hello, saw no label drawn with it"},
        {"expect volume music 0.1\nexpect volume effects 1\nexpect volume music 0",
         "t.replay:3: expected volume music 0, saw 0.10"},
        {"expect volume music 0.104\nexpect volume effects 0.99",
         "t.replay:2: expected volume effects 0.99, saw 1.00"},
        {"expect voice ja", "t.replay:1: expected voice ja, saw no narration started"},
        {"expect scene Board\nquit\nexpect scene Nope", ""},
    };
    for (const Case& c : cases) {
        play(c.script);
        EXPECT_EQ(failure, c.failure) << c.script;
    }
}

TEST_F(Replay, TheVoiceOfTheLastNarrationIsCompared) {
    // The voice callback returns this member, so the first expectation holds and the second
    // reports the set actually heard. Left empty, as in the table above, it is reported as no
    // narration started.
    voice = "en";
    play("expect voice en\nexpect voice ja");
    EXPECT_EQ(failure, "t.replay:2: expected voice ja, saw voice en");
}

TEST_F(Replay, AKeyReachesTheKeyListenerInItsOwnFrame) {
    std::vector<std::pair<char, uint64_t>> keys;
    // The listener captures the local vector by reference, so it must be removed again before this
    // test returns; otherwise a later key would write to a vector that is gone.
    harness->director().setKeyListener([&](char k) {
        keys.push_back({k, harness->director().frameCount()});
    });
    const uint64_t start = harness->director().frameCount();
    // Each letter key uses up one frame, which is why c and r arrive in consecutive frames and not
    // together.
    EXPECT_EQ(play("key c\nkey r"), 2);
    harness->director().setKeyListener(nullptr);
    EXPECT_EQ(keys, (std::vector<std::pair<char, uint64_t>>{{'c', start + 1}, {'r', start + 2}}));
}

TEST_F(Replay, ASoundPlayedAgainSatisfiesTheNextExpectation) {
    // The runner is driven by hand instead of through play(), because the sound has to be started
    // again between two frames of the script.
    ReplayParse p = parseReplay("expect played beep.mp3\nwait 0.1\nexpect played beep.mp3", "t.replay");
    ReplayRunner runner(std::move(p.script),
                        {[] {}, [] {}, [this](std::string_view f) { return countPlays(f); },
                         [this] { return voice; }, [] { return std::string(); }});
    eng::audio().playEffect("beep.mp3");
    runner.beforeFrame(); // the first expectation, then the wait's first frame
    // The first expectation has already used up the first start, so the one after the wait passes
    // only because of this second start.
    eng::audio().playEffect("beep.mp3");
    // The step comes first here, the reverse of play(), because beforeFrame() was already called
    // once above for the coming frame.
    while (!runner.finished()) {
        harness->step();
        runner.beforeFrame();
    }
    EXPECT_FALSE(runner.failed()) << runner.failure();
}

// A frame costs its update, its end (uploads, what a scene change lets go) and its draw; a scene's first
// frame counts as its load, apart from the other frames.
TEST(FrameStatistics, AFrameCostsItsUpdateItsEndAndItsDraw) {
    FrameStats stats;
    // Builds a timing from its three costs in milliseconds and two flags. Lateness is passed in as
    // a flag, not worked out from the costs.
    auto frame = [](double update, double endFrame, double draw, bool sceneStarted, bool late) {
        eng::FrameTiming t;
        t.updateMs = update;
        t.endFrameMs = endFrame;
        t.drawMs = draw;
        t.sceneStarted = sceneStarted;
        t.late = late;
        return t;
    };
    stats.add(frame(1, 30, 2, true, true));  // a scene's first frame, its pictures uploaded: 33 ms
    stats.add(frame(2, 0, 3, false, false)); // 5 ms
    stats.add(frame(1, 12, 1, false, true)); // an upload in an ordinary frame: 14 ms
    stats.add(frame(0.5, 0, 0.5, false, false));
    const std::string json = stats.json();
    EXPECT_NE(json.find("\"frames\": 4,"), std::string::npos) << json;
    // The mean covers all frames, scene starts included: (33 + 5 + 14 + 1) / 4 = 13.25.
    EXPECT_NE(json.find("\"mean_frame_ms\": 13.250,"), std::string::npos) << json;
    // The 33 ms frame started a scene and is left out here, so the worst ordinary frame is the
    // third, 1 + 12 + 1 = 14 ms.
    EXPECT_NE(json.find("\"worst_frame_ms\": 14.000,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"worst_scene_load_ms\": 33.000,"), std::string::npos) << json;
    // Two frames were late, but each is counted in one place only: the first as a scene start, the
    // third as an ordinary frame.
    EXPECT_NE(json.find("\"late_frames\": 1, \"late_scene_starts\": 1,"), std::string::npos) << json;
}

// The directory holds two settings files, the parents' configuration and one foreign file. The
// clearing must pick by name: a damaged settings copy with any such suffix goes too, while a file
// the game does not know stays.
TEST(ReplayData, FreshDataRemovesOnlyTheGamesOwnFiles) {
    test::TempDir dir;
    dir.write("settings.plist", "<plist/>");
    dir.write("settings.plist.damaged-20240101T000000Z", "x");
    dir.write("notes.txt", "keep me");
    dir.write("parents.conf", "unlock_all = on\n");
    std::string reason;
    // Stops the test if the clearing reports a failure, since the checks on single files would
    // then say nothing useful; the reason is filled in by the call.
    ASSERT_TRUE(clearGameData(dir.path(), reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(dir / "parents.conf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.plist.damaged-20240101T000000Z"));
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt"));
    // A data directory that does not exist counts as already cleared, so the call returns true
    // instead of an error.
    EXPECT_TRUE(clearGameData(dir / "not-there", reason)) << "nothing to clear is fine";
}

} // namespace

// The program around the game: the command line, and runApplication run headless (frames, screenshots,
// input events, lifecycle, the settings store).
#include "engine/app.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// --- command line

struct ParseCase {
    std::vector<std::string> args;
    std::optional<int> status; // nullopt: go on and run
    std::string message;       // expected on stderr (errors) or stdout (--help)
    std::function<void(const RunOptions&, const std::string& replay)> check = nullptr;
};

// Each row is parsed by its own CommandLine into its own RunOptions, so nothing carries over.
// Status 2 must come with the reason and the usage on stderr and nothing on stdout, status 0 with
// the help on stdout alone, and a run to start with no output. --help ends the parsing, so the
// --bogus after it is not reported.
TEST(CommandLine, GoodAndBadOptions) {
    const ParseCase cases[] = {
        {{},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string& replay) {
             // The optionals must be empty, not 0: quitAfter at 0 is a real value that stops
             // before the first frame.
             EXPECT_FALSE(r.headless);
             EXPECT_FALSE(r.fullscreen);
             EXPECT_FALSE(r.quitAfter);
             EXPECT_FALSE(r.screenshotEvery);
             EXPECT_FALSE(r.seed);
             EXPECT_TRUE(r.dataDir.empty());
             EXPECT_TRUE(replay.empty());
         }},
        {{"--headless", "--seed", "42", "--fullscreen"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string&) {
             EXPECT_TRUE(r.headless);
             EXPECT_TRUE(r.fullscreen);
             EXPECT_EQ(r.seed, 42u);
         }},
        {{"--quit-after", "1.5", "--data-dir", "some dir"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string&) {
             EXPECT_EQ(r.quitAfter, 1.5);
             EXPECT_EQ(r.dataDir, "some dir");
         }},
        {{"--quit-after", "0"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string&) { EXPECT_EQ(r.quitAfter, 0.0); }},
        {{"--screenshot-every", "0.5", "/tmp/shots"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string&) {
             EXPECT_EQ(r.screenshotEvery, 0.5);
             EXPECT_EQ(r.screenshotDir, "/tmp/shots");
         }},
        {{"--seed", "18446744073709551615"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string&) { EXPECT_EQ(r.seed, 18446744073709551615u); }},
        {{"--replay", "a.replay", "--headless"},
         std::nullopt,
         "",
         [](const RunOptions& r, const std::string& replay) {
             EXPECT_EQ(replay, "a.replay");
             EXPECT_TRUE(r.headless);
         }},
        {{"--help"}, 0, "--screenshot-every SECONDS DIR"},
        {{"--headless", "--help", "--bogus"}, 0, "--replay FILE"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"stray"}, 2, "unexpected argument \"stray\""},
        {{"--seed"}, 2, "--seed needs N"},
        {{"--seed", "-1"}, 2, "--seed: not an unsigned"},
        {{"--seed", "12x"}, 2, "--seed: not an unsigned"},
        {{"--seed", "18446744073709551616"}, 2, "--seed: not an unsigned"},
        {{"--quit-after", "-1"}, 2, "--quit-after: not a number"},
        {{"--quit-after", "nan"}, 2, "--quit-after: not a number"},
        {{"--quit-after", "inf"}, 2, "--quit-after: not a number"},
        {{"--quit-after", "2s"}, 2, "--quit-after: not a number"},
        {{"--quit-after", ""}, 2, "--quit-after: not a number"},
        {{"--screenshot-every", "0", "dir"}, 2, "--screenshot-every: not a number of seconds > 0"},
        {{"--screenshot-every", "1"}, 2, "--screenshot-every needs SECONDS DIR"},
        {{"--data-dir", ""}, 2, "--data-dir: the folder name is empty"},
        {{"--replay", "notes.txt"}, 2, "--replay: not a .replay file"},
        // A missing value does not swallow the next option.
        {{"--data-dir", "--headless"}, 2, "--data-dir needs DIR"},
        {{"--replay", "--help"}, 2, "--replay needs FILE"},
        {{"--screenshot-every", "1", "--fullscreen"}, 2, "--screenshot-every needs SECONDS DIR"},
        // Times whose frame counts would not fit.
        {{"--quit-after", "1e300"}, 2, "--quit-after: not a number"},
        {{"--screenshot-every", "1e-300", "dir"}, 2, "--screenshot-every: not a number of seconds > 0"},
    };
    for (const ParseCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += " [" + a + "]";
        SCOPED_TRACE("args:" + joined);
        RunOptions run;
        std::string replay;
        CommandLine cl("brimlab", "A test program.");
        cl.addEngineOptions(run);
        // The handler's returned string is the verdict: empty accepts the value, anything else is
        // the reason that parse prints after the option's name. replay is set only once the value
        // has passed.
        cl.add({"--replay", {"FILE"}, "play a script", [&replay](const std::vector<std::string>& v) {
                    if (!v[0].ends_with(".replay")) return std::string("not a .replay file");
                    replay = v[0];
                    return std::string();
                }});
        std::ostringstream out, err;
        EXPECT_EQ(cl.parse(c.args, out, err), c.status);
        if (c.status == 2) {
            EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
            EXPECT_NE(err.str().find("usage: brimlab"), std::string::npos) << err.str();
            EXPECT_EQ(out.str(), "");
        } else if (c.status == 0) {
            EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(out.str() + err.str(), "");
        }
        if (c.check) c.check(run, replay);
    }
}

TEST(CommandLine, ALongBadWordIsEchoedShortened) {
    RunOptions run;
    CommandLine cl("brimlab");
    cl.addEngineOptions(run);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{std::string(100000, 'x')},
          std::vector<std::string>{"--" + std::string(100000, 'y')},
          std::vector<std::string>{"--seed", std::string(100000, '9') + "z"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(cl.parse(args, out, err), 2);
        const std::string first = err.str().substr(0, err.str().find('\n'));
        EXPECT_LT(first.size(), 160u) << first.substr(0, 200);
        EXPECT_NE(first.find(" bytes)"), std::string::npos) << first.substr(0, 200);
    }
    // A tab is byte 9, hence \x09. In the next case the limit of 3 falls inside the second é, so
    // one whole character stays and the note gives the full length, 4 bytes.
    EXPECT_EQ(quotedForMessage("a\tb"), "\"a\\x09b\"");
    // Cut at a character boundary: "é" is two bytes.
    EXPECT_EQ(quotedForMessage("\xC3\xA9\xC3\xA9", 3), "\"\xC3\xA9...\" (4 bytes)");
}

TEST(CommandLine, UsageListsEveryOptionWithItsValuesAndHelp) {
    RunOptions run;
    CommandLine cl("brimlab");
    cl.addEngineOptions(run);
    const std::string u = cl.usage();
    for (const char* row : {"--headless", "--data-dir DIR", "--quit-after SECONDS",
                            "--screenshot-every SECONDS DIR", "--seed N", "--fullscreen", "--help"})
        EXPECT_NE(u.find(row), std::string::npos) << row << " missing from\n" << u;
}

// --- runApplication, headless

// Records every touch and Back key it receives.
struct TouchLog : Layer {
    // One line for each touch or key, in order of arrival, such as "began 0 100,68": the phase,
    // the touch's id and its design point.
    std::vector<std::string> events;
    void onTouchesBegan(const std::vector<Touch*>& t) override { log("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { log("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { log("ended", t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { log("cancelled", t); }
    void onBackKey() override { events.push_back("back"); }
    void log(const char* what, const std::vector<Touch*>& touches) {
        for (Touch* t : touches)
            events.push_back(std::string(what) + " " + std::to_string(t->id) + " " +
                             std::to_string(int(std::lround(t->location.x))) + "," +
                             std::to_string(int(std::lround(t->location.y))));
    }
};

// A small game of one scene whose picture depends on the frame number alone, with counters for the
// calls runApplication makes. Launching draws from the random generator and writes a setting, so
// tests can check seeding and saving from outside.
struct TestDelegate : ApplicationDelegate {
    bool launchResult = true;
    int launched = 0, backgrounds = 0, foregrounds = 0;
    int updates = 0;
    double firstRandom = -1;
    std::shared_ptr<TouchLog> touches;

    bool didFinishLaunching() override {
        ++launched;
        // Must stay the first draw: the seed test compares it with the first number of a generator
        // of its own.
        firstRandom = eng::random().next();
        settings().setInt("launched", 7);
        auto scene = Scene::create();
        auto red = LayerColor::create({255, 0, 0, 255});
        scene->addChild(red);
        // A green square that moves right by one point per frame.
        auto square = LayerColor::create({0, 255, 0, 255}, 10, 10);
        square->setPosition(0, 100);
        square->setTag(1);
        scene->addChild(square);
        touches = std::make_shared<TouchLog>();
        touches->setTouchEnabled(true);
        touches->setKeypadEnabled(true);
        scene->addChild(touches);
        // The plain pointer stays valid because the scene that runs this callback also holds the
        // square as its child.
        scene->schedule("count", [this, sq = square.get()](float) {
            ++updates;
            sq->setPosition(float(updates), 100);
        });
        Director::get().runWithScene(scene);
        // The scene is already handed over, so a false result tests that runApplication heeds it
        // and steps no frame all the same.
        return launchResult;
    }
    void didEnterBackground() override { ++backgrounds; }
    void willEnterForeground() override { ++foregrounds; }
};

// Counts the calls around each frame, lets a test act inside a frame through onFrame, and can end
// the run.
struct CountingObserver : FrameObserver {
    int before = 0, after = 0;
    uint64_t lastFrame = 0;
    int scenesStarted = 0;
    std::function<void(int frame)> onFrame; // called from beforeFrame with the number of the coming frame
    int quitAt = -1;
    void beforeFrame() override {
        // Counted before the call, so onFrame sees 1 for the first frame, when after is still 0.
        ++before;
        if (onFrame) onFrame(before);
    }
    void afterFrame(const FrameTiming& t) override {
        ++after;
        lastFrame = t.frame;
        EXPECT_GE(t.updateMs, 0);
        EXPECT_GE(t.drawMs, 0);
        if (t.sceneStarted) ++scenesStarted;
    }
    // -1 leaves the end of the run to others. Otherwise the run ends once quitAt frames are
    // complete, so 12 gives exactly 12.
    bool wantsQuit() override { return quitAt >= 0 && after >= quitAt; }
};

class AppTest : public ::testing::Test {
  protected:
    // Options for a headless run with its data in this test's own temporary folder, so no test
    // reads another's settings.
    RunOptions headless() {
        RunOptions o;
        o.headless = true;
        o.dataDir = dir / "data";
        return o;
    }
    test::TempDir dir;
    TestDelegate game;
    CountingObserver observer;
};

TEST_F(AppTest, QuitAfterRunsThatManyFramesWritesScreenshotsAndFlushesTheStore) {
    RunOptions o = headless();
    // At 60 frames a second 0.5 s is 30 frames, and a screenshot each 0.25 s falls on frames 15
    // and 30.
    o.quitAfter = 0.5;
    o.screenshotEvery = 0.25;
    o.screenshotDir = dir / "shots";
    o.seed = 7;
    EXPECT_EQ(runApplication(game, o, &observer), 0);

    EXPECT_EQ(game.launched, 1);
    EXPECT_EQ(game.updates, 30);
    EXPECT_EQ(observer.before, 30);
    EXPECT_EQ(observer.after, 30);
    EXPECT_EQ(observer.lastFrame, 30u);
    Random seeded;
    seeded.seed(7);
    EXPECT_EQ(game.firstRandom, seeded.next());

    // The store was written on the way out.
    SettingsStore reread(dir / "data" / "settings.plist");
    EXPECT_EQ(reread.getInt("launched"), 7);

    // Frames 15 and 30, each showing its own frame: the green square has moved one point per frame.
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "000001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "000002.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "shots" / "000003.png"));
    // One column inside the square and one to its right. After 15 frames it covers x 15 to 24, so
    // 20 is green and 30 red; after 30 frames x 30 to 39, so 35 is green and 45 red.
    struct Probe {
        const char* file;
        int greenColumn, redColumn;
    };
    for (Probe p : {Probe{"000001.png", 20, 30}, Probe{"000002.png", 35, 45}}) {
        SCOPED_TRACE(p.file);
        SurfacePtr shot(IMG_Load((dir / "shots" / p.file).c_str()));
        ASSERT_TRUE(shot);
        // In this format the bytes of a pixel are red, green, blue, alpha in memory on any
        // machine, so [0] is red and [1] green below.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(rgba->w, 1024);
        ASSERT_EQ(rgba->h, 768);
        auto at = [&](int x, int y) {
            return static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + 4 * x;
        };
        // The square covers design y 100 to 110 counted from the bottom, while picture rows count
        // from the top: its middle, 105, is row 663.
        const int row = 768 - 105;
        EXPECT_EQ(at(p.greenColumn, row)[1], 255);
        EXPECT_EQ(at(p.greenColumn, row)[0], 0);
        EXPECT_EQ(at(p.redColumn, row)[0], 255);
        EXPECT_EQ(at(p.redColumn, row)[1], 0);
    }
}

// exitNow skips what a normal exit runs, not the program's data: the store's changes not yet flushed reach
// the disk, and so does what is still buffered in an open stream. Nothing it leaves behind holds the
// program's files: a pipe it held reads as closed once it has ended (as its window's connection and its data
// directory's lock are let go).
TEST_F(AppTest, ExitNowWritesTheStoreAndTheBufferedStreamsFirstAndLeavesNoFileOpen) {
    const std::filesystem::path file = dir / "data" / "settings.plist", note = dir / "note.txt";
    // ends[0] is read and ends[1] written. The child process of EXPECT_EXIT gets copies of both
    // and leaves its write end open, so that end closes only when no process holding a copy is
    // left.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The block runs in the child, since exitNow ends the process. It neither closes the stream
    // nor flushes the store, so the two files read below owe their contents to exitNow.
    EXPECT_EXIT(
        {
            ::close(ends[0]);
            SettingsStore store(file);
            setSettings(&store);
            store.setInt("phase", 4);
            std::FILE* f = std::fopen(note.c_str(), "w");
            std::fputs("buffered", f);
            exitNow(3);
        },
        ::testing::ExitedWithCode(3), "");
    ::close(ends[1]);
    // This process has just closed its own write end; while it stayed open, the read end would
    // never report closing. The hang-up is reported even though only POLLIN is asked for.
    pollfd end{ends[0], POLLIN, 0};
    // Waiting at most 5 s turns a pipe still held somewhere into a failure, where a plain read
    // would block.
    ASSERT_EQ(::poll(&end, 1, 5000), 1) << "the program's end of the pipe is still open";
    char byte;
    // Nothing was ever written, so 0 bytes means end of file.
    EXPECT_EQ(::read(ends[0], &byte, 1), 0);
    ::close(ends[0]);
    SettingsStore reread(file);
    EXPECT_EQ(reread.getInt("phase"), 4);
    EXPECT_EQ(test::readFile(note), "buffered");
}

// The data folder is held for the run: a second copy on it plays but writes nothing, and its data preparation
// (--fresh-data) is refused before it can touch the first copy's files.
TEST_F(AppTest, ASecondCopyOnAHeldDataFolderNeitherSavesNorPreparesIt) {
    std::filesystem::create_directories(dir / "data");
    // launched is 1 here and a run that saves would make it 7, so the final comparison shows any
    // write.
    const std::string original = "<plist><dict><key>launched</key><integer>1</integer></dict></plist>";
    dir.write("data/settings.plist", original);
    const DataDirectoryLock first(dir / "data");
    ASSERT_EQ(first.status(), DataDirectoryLock::Status::Held);

    RunOptions o = headless();
    o.quitAfter = 0.1;
    bool prepared = false;
    // Assigns and returns true at once, so the flag records whether the preparation was called.
    o.prepareData = [&prepared](std::string&) { return prepared = true; };
    EXPECT_EQ(runApplication(game, o, &observer), 1);
    EXPECT_FALSE(prepared);
    EXPECT_EQ(game.launched, 0);

    o.prepareData = nullptr;
    std::string problem;
    // Read from inside a frame, while the run's store is in place.
    observer.onFrame = [&problem](int) { problem = settings().saveProblem(); };
    EXPECT_EQ(runApplication(game, o, &observer), 0);
    EXPECT_EQ(game.launched, 1);
    EXPECT_NE(problem.find("another copy"), std::string::npos) << problem;
    EXPECT_EQ(test::readFile(dir / "data/settings.plist"), original);
}

TEST_F(AppTest, DataIsPreparedOnceTheFolderIsHeldAndBeforeTheStoreReadsIt) {
    dir.write("data/settings.plist", "<plist><dict><key>old</key><true/></dict></plist>");
    RunOptions o = headless();
    o.quitAfter = 0.1;
    o.prepareData = [this](std::string&) {
        // Held by this run: a copy started now would find it taken.
        EXPECT_EQ(DataDirectoryLock(dir / "data").status(), DataDirectoryLock::Status::HeldByAnother);
        // Had the store been read before this, old would be in memory, seen on frame 1 and written
        // back at the end.
        std::filesystem::remove(dir / "data/settings.plist");
        return true;
    };
    // Starts true, so a run that reached no frame would fail the check below.
    bool sawOld = true;
    observer.onFrame = [&sawOld](int frame) {
        if (frame == 1) sawOld = settings().contains("old");
    };
    EXPECT_EQ(runApplication(game, o, &observer), 0);
    EXPECT_FALSE(sawOld) << "the store read the folder as the preparation left it";
    const SettingsStore after(dir / "data/settings.plist");
    EXPECT_EQ(after.getInt("launched"), 7);
    EXPECT_FALSE(after.contains("old"));

    o.prepareData = [](std::string& reason) {
        reason = "cannot clear";
        return false;
    };
    EXPECT_EQ(runApplication(game, o, &observer), 1);
}

TEST_F(AppTest, QuitAfterZeroRunsNoFrame) {
    RunOptions o = headless();
    // Unlike an unset quitAfter, which sets no limit, 0 still launches the game and writes the
    // store but steps no frame.
    o.quitAfter = 0;
    EXPECT_EQ(runApplication(game, o, &observer), 0);
    EXPECT_EQ(game.launched, 1);
    EXPECT_EQ(observer.before, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "settings.plist"));
}

TEST_F(AppTest, ObserverQuitsAndAFailedLaunchExitsWithStatusOne) {
    // Twelve frames show one scene, so a start is to be reported once and not on each frame.
    observer.quitAt = 12;
    EXPECT_EQ(runApplication(game, headless(), &observer), 0);
    EXPECT_EQ(observer.after, 12);
    EXPECT_EQ(observer.scenesStarted, 1);

    TestDelegate failing;
    failing.launchResult = false;
    CountingObserver idle;
    EXPECT_EQ(runApplication(failing, headless(), &idle), 1);
    EXPECT_EQ(idle.before, 0);
}

// SDL_PushEvent copies the event and returns 1 when it is queued, 0 when a filter drops it. ASSERT
// leaves only this function, so the calling test goes on after a failure.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Window coordinates, with y downwards. A motion event carries a mask of the buttons held, a press
// or release the one button concerned.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
        // SDL_BUTTON shifts by button - 1, so 0, meaning none held, has to be kept away from it.
        e.motion.state = button ? SDL_BUTTON(button) : 0;
    } else {
        e.button.x = x, e.button.y = y, e.button.button = button;
    }
    return e;
}

// x and y are fractions of the window from 0 to 1, y downwards; id may be any number and tells
// fingers apart.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Events pushed in one frame's beforeFrame are pumped at the start of the next frame.
TEST_F(AppTest, SdlEventsBecomeTouchesBackAndLifecycleCalls) {
    std::vector<int> backgroundsSeen;
    observer.onFrame = [&](int frame) {
        switch (frame) {
        case 1:
            push(mouse(SDL_MOUSEMOTION, 5, 5, 0)); // no button held: not a touch
            push(mouse(SDL_MOUSEBUTTONDOWN, 100, 700));
            push(mouse(SDL_MOUSEMOTION, 110, 690));
            push(mouse(SDL_MOUSEBUTTONUP, 120, 680));
            push(mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT)); // only the left button touches
            break;
        case 2:
            // The touch ids are small numbers given in order of arrival: the mouse had 0, so these
            // fingers become 1 and 2 whatever SDL calls them. (0.25, 0.75) of the window is design
            // (256, 768 - 576 = 192).
            push(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
            push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
            push(finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f));
            push(finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
            push(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
            break;
        case 3:
            // Escape, the platform's Back and Backspace each give one Back key; the letter gives
            // nothing, hence three entries below.
            push(key(SDL_SCANCODE_ESCAPE));
            push(key(SDL_SCANCODE_AC_BACK));
            push(key(SDL_SCANCODE_BACKSPACE));
            push(key(SDL_SCANCODE_A));
            break;
        case 4:
            // Two events for one move to the background: the second must not call the delegate
            // again.
            push(window(SDL_WINDOWEVENT_MINIMIZED));
            push(window(SDL_WINDOWEVENT_HIDDEN));
            break;
        case 5:
            backgroundsSeen.push_back(game.backgrounds);
            EXPECT_TRUE(inBackground());
            push(window(SDL_WINDOWEVENT_RESTORED));
            push(window(SDL_WINDOWEVENT_SHOWN));
            break;
        case 6: {
            EXPECT_FALSE(inBackground());
            SDL_Event app{};
            // The application events used on mobile systems count together as one more trip, with
            // the return in the next frame.
            app.type = SDL_APP_WILLENTERBACKGROUND;
            push(app);
            app.type = SDL_APP_DIDENTERBACKGROUND;
            push(app);
            break;
        }
        case 7: {
            SDL_Event app{};
            app.type = SDL_APP_DIDENTERFOREGROUND;
            push(app);
            break;
        }
        case 8:
            // Asked for by scripted play, applied before this frame steps.
            requestBackground();
            requestBackground();
            break;
        case 9:
            EXPECT_TRUE(inBackground());
            requestForeground();
            break;
        case 10: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
            break;
        }
        default:
            break;
        }
    };
    EXPECT_EQ(runApplication(game, headless(), &observer), 0);
    // Window (100, 700) is design (100, 68): y grows upwards from the bottom of the 1024 x 768 canvas.
    const std::vector<std::string> want = {
        "began 0 100,68",
        "moved 0 110,78",
        "ended 0 120,88",
        "began 1 256,192",
        "began 2 512,384",
        "moved 1 512,576",
        "ended 1 512,576",
        "ended 2 512,384",
        "back",
        "back",
        "back",
    };
    EXPECT_EQ(game.touches->events, want);
    EXPECT_EQ(backgroundsSeen, std::vector<int>{1});
    EXPECT_EQ(game.backgrounds, 3);
    EXPECT_EQ(game.foregrounds, 3);
    // Quit by the close button's event: frame 10 asked, frame 11 never stepped.
    EXPECT_EQ(observer.after, 10);
}

TEST_F(AppTest, GoingToTheBackgroundCancelsTouchesThatAreDown) {
    observer.onFrame = [&](int frame) {
        // Pushed on frame 1, the press reaches the layer on frame 2, so it is down when frame 3
        // asks for the background.
        if (frame == 1) push(mouse(SDL_MOUSEBUTTONDOWN, 512, 384));
        if (frame == 3) requestBackground();
        if (frame == 4) push(mouse(SDL_MOUSEBUTTONUP, 512, 384)); // belongs to the cancelled touch
    };
    // The game is still in the background by then: frames go on being counted, and the observer
    // can end the run.
    observer.quitAt = 6;
    EXPECT_EQ(runApplication(game, headless(), &observer), 0);
    ASSERT_EQ(game.touches->events.size(), 2u);
    EXPECT_EQ(game.touches->events[0], "began 0 512,384");
    // rfind from position 0 matches the start of the string alone, so the point of the cancelled
    // touch is left open.
    EXPECT_EQ(game.touches->events[1].rfind("cancelled 0", 0), 0u) << game.touches->events[1];
}

} // namespace

// Pictures leave the texture cache once two scene changes in a row (the end of a fade counts as one) found
// nobody holding them; those the next scene shares, or takes up again, stay.
TEST_F(AppTest, PicturesUnusedByTwoScenesLeaveTheCache) {
    for (const char* name : {"a.png", "b.png"}) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_EQ(IMG_SavePNG(s.get(), (dir / name).c_str()), 0);
    }
    // This path is shared by the whole program, so it is put back after the run, before the
    // assertion on counts that could leave the test.
    setAssetSearchPath({dir.path()});
    auto sceneWith = [](std::vector<const char*> files) {
        auto scene = Scene::create();
        for (const char* f : files)
            scene->addChild(Sprite::create(f));
        return scene;
    };
    auto cached = [] { return dynamic_cast<SdlGraphics&>(Director::get().graphics()).cachedPictureCount(); };
    std::vector<std::size_t> counts;
    observer.onFrame = [&](int frame) {
        Director& d = Director::get();
        if (frame == 2) d.replaceScene(sceneWith({"a.png", "b.png"}));
        if (frame == 4) d.replaceScene(sceneWith({"b.png"}));
        if (frame == 6) d.replaceScene(sceneWith({"b.png"}));
        if (frame == 8) d.replaceScene(sceneWith({"a.png"}), 0.5f); // a fade of 30 frames
        if (frame == 42) {
            // Another screen (its first child is not a sprite): the plan expects none of the first one's.
            auto other = Scene::create();
            other->addChild(Node::create());
            other->addChild(Sprite::create("a.png"));
            d.replaceScene(other);
        }
        // A place for this frame, filled in after the frame by recorder, since onFrame runs before
        // the scene change takes effect.
        if (frame >= 2) counts.push_back(0);
    };
    // Passes each call on to the counting observer and then, once a frame is done, runs after,
    // where the cache can be read in the state the frame left.
    struct Recorder : FrameObserver {
        CountingObserver& inner;
        std::function<void()> after;
        explicit Recorder(CountingObserver& o) : inner(o) {}
        void beforeFrame() override { inner.beforeFrame(); }
        void afterFrame(const FrameTiming& t) override {
            inner.afterFrame(t);
            after();
        }
        bool wantsQuit() override { return inner.after >= 44; }
    } recorder(observer);
    recorder.after = [&] {
        if (!counts.empty()) counts.back() = cached();
    };
    EXPECT_EQ(runApplication(game, headless(), &recorder), 0);
    resetAssetSearchPath();
    // Frames 2 to 44 give 43 entries; too short a list ends the test here, before the indexing
    // below.
    ASSERT_GE(counts.size(), 42u);
    // counts[i] is the cache after frame i + 2.
    EXPECT_EQ(counts[0], 2u);  // a and b shown
    EXPECT_EQ(counts[2], 2u);  // a left out by one scene: kept
    EXPECT_EQ(counts[4], 2u);  // and by the next one: kept, that screen showed it once and may again
    EXPECT_EQ(counts[6], 2u);  // fading from b to a, both shown
    // Index 38 is frame 40, past the fade that began on frame 8 and lasts 30 frames. Index 40 is
    // frame 42, the frame of the next change.
    EXPECT_EQ(counts[38], 2u); // the fade is over: b left out once
    EXPECT_EQ(counts[40], 1u); // another screen leaves it out too: gone
}

// The parents' corner: parents.conf (strict reading, precedence, keeping comments), the grown-up gate on the
// title screen, the parents' screen and where each of its settings acts (the mixer, the stored progress, the
// map, reduced motion).
#include "app/parents.h"
#include "app/parents_conf.h"
#include "engine/query.h"
#include "frontend_fixture.h"
#include "lab/Assist.h"
#include "lab/MyFacility.h"
#include "screens/HelloWorld.h"
#include "screens/Levelscreen.h"
#include "screens/ParentsGate.h"
#include "screens/ParentsScreen.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using frontend::FrontEnd;

// --- the file

TEST(ParentsConf, ReadsEveryKeyAndKeepsTheDefaultsOtherwise) {
    ParentSettings s;
    std::vector<std::string> messages;
    // The text mixes spacings on purpose: "music_volume=0" has no blanks and a comment after the
    // value, "effects_volume" is indented, and a blank line ends the file. None of these may
    // produce a message.
    readParentsConf("# a classroom\n"
                    "voice_volume = 40\n"
                    "music_volume=0   # no music\n"
                    "  effects_volume =100\n"
                    "captions = on\nreduced_motion = on\nunlock_all = on\nshow_me = off\n"
                    "voice_language = english\nlanguage = fr\nparents_gate = off\nquit_key = off\n\n",
                    "p.conf", s, messages);
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The values go by position, in the order of the struct's fields. Apart from the effects
    // volume, each one differs from its default, so a key that was silently dropped would fail the
    // comparison.
    ParentSettings expected{40, 0, 100, true, true, true, false, true, "fr", false, false};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(ParentSettings(),
              (ParentSettings{100, 100, 100, false, false, false, true, false, "", true, true}));
}

// Puts one bad line between two good ones. The bad line is then the second of the file, which is
// why the messages start with "p.conf:2:".
TEST(ParentsConf, BadLinesAreNamedAndIgnored) {
    struct Case {
        const char* line;
        const char* message; // what the message must hold
    };
    const Case cases[] = {
        {"voice_volume = 101", "p.conf:2: voice_volume: expected a whole number from 0 to 100, saw \"101\""},
        {"voice_volume = -5", "expected a whole number from 0 to 100"},
        {"voice_volume = 50%", "expected a whole number from 0 to 100"},
        {"voice_volume =", "expected a whole number from 0 to 100, saw \"\""},
        {"captions = yes", "p.conf:2: captions: expected on or off, saw \"yes\""},
        {"voice_language = french", "expected game or english"},
        {"language = pt", "expected free or a language code of the game"},
        {"language = xx", "expected free or a language code of the game"},
        {"language = ../../etc", "expected free or a language code"},
        {"volume = 3", "p.conf:2: unknown key \"volume\"; expected a known key (voice_volume,"},
        {"just words", "p.conf:2: expected \"key = value\", saw \"just words\""},
        {"my key = on", "expected a key before \"=\""},
        {"%s%n = on", "expected a key before \"=\", saw \"%s%n\""},
    };
    // With "voice_volume = 101" the 70 from the line above must survive: an out-of-range number is
    // neither clamped to 100 nor does it put the key back to its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParentSettings s;
        std::vector<std::string> messages;
        readParentsConf(std::string("voice_volume = 70\n") + c.line + "\nmusic_volume = 20\n", "p.conf", s,
                        messages);
        // Must stop the test here on a mismatch, since messages[0] is read next. It also holds the
        // reader to one message for one bad line.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        // The lines around it still count; the bad one changed nothing.
        EXPECT_EQ(s.voiceVolume, 70);
        // This key comes after the bad line, so 20 shows that reading went on.
        EXPECT_EQ(s.musicVolume, 20);
        // Together with the language below, this catches a rejected value that was stored anyway,
        // as for "captions = yes" or "language = xx".
        EXPECT_FALSE(s.captions);
        EXPECT_EQ(s.language, "");
    }
}

TEST(ParentsConf, SettingAKeyKeepsCommentsAndOtherLines) {
    const std::string before =
        "# Set up by the school\nmusic_volume = 20  # quiet\n\nvoice_volume = 80\nmystery = 1\n";
    // Only the value is replaced: 20 becomes 35, while the two blanks and "# quiet" behind it
    // stay. The unknown key "mystery" stays too, although reading it would give a message.
    EXPECT_EQ(withParentKey(before, "music_volume", "35"),
              "# Set up by the school\nmusic_volume = 35  # quiet\n\nvoice_volume = 80\nmystery = 1\n");
    // A key the text does not set yet is added as a new line at the end, and the text before it is
    // kept byte for byte.
    EXPECT_EQ(withParentKey(before, "captions", "on"), before + "captions = on\n");
    // The last line that sets the key is the one that counts, so it is the one rewritten.
    EXPECT_EQ(withParentKey("captions = on\ncaptions = off\n", "captions", "on"),
              "captions = on\ncaptions = on\n");
    // Empty text, as for a user without a file, becomes a file of just this line.
    EXPECT_EQ(withParentKey("", "show_me", "on"), "show_me = on\n");
}

TEST(ParentsConf, WhereTheFilesAre) {
    struct Case {
        const char *home, *dirs, *userHome;
        std::vector<std::string> read;
        std::string user;
    };
    // The lists are in reading order, weakest first, because a later file overrides an earlier
    // one. So "/first:/second" is read as second, then first, then the user's file. Null or empty
    // dirs fall back to /etc/xdg, a null or relative home to .config under userHome. Without
    // either home there is no user file and its path is empty.
    const Case cases[] = {
        {nullptr,
         nullptr,
         "/home/a",
         {"/etc/xdg/brimlab/parents.conf", "/home/a/.config/brimlab/parents.conf"},
         "/home/a/.config/brimlab/parents.conf"},
        {"/cfg",
         "/first:/second",
         "/home/a",
         {"/second/brimlab/parents.conf", "/first/brimlab/parents.conf", "/cfg/brimlab/parents.conf"},
         "/cfg/brimlab/parents.conf"},
        // Relative folders are not allowed by the base directory rules.
        {"relative",
         "rel:/abs",
         "/home/a",
         {"/abs/brimlab/parents.conf", "/home/a/.config/brimlab/parents.conf"},
         "/home/a/.config/brimlab/parents.conf"},
        {nullptr, "", nullptr, {"/etc/xdg/brimlab/parents.conf"}, ""},
    };
    for (const Case& c : cases) {
        ParentFiles f = parentFiles(std::nullopt, c.home, c.dirs, c.userHome);
        std::vector<std::string> read;
        for (auto& p : f.read)
            read.push_back(p.string());
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(f.user.string(), c.user);
    }
    // A folder given explicitly replaces all the other places. Its one file is both what is read
    // and where changes go, even with the other three arguments set.
    ParentFiles d = parentFiles(std::filesystem::path("/tmp/x"), "/cfg", "/first", "/home/a");
    EXPECT_EQ(d.read, std::vector<std::filesystem::path>{"/tmp/x/parents.conf"});
    EXPECT_EQ(d.user, "/tmp/x/parents.conf");
}

// The files of a real load: the system-wide ones from XDG_CONFIG_DIRS, the user's from XDG_CONFIG_HOME.
class ParentFilesTest : public testing::Test {
  protected:
    // The old values are saved before they are overwritten, and the corner is reset so that
    // settings or overrides from an earlier test don't count here.
    void SetUp() override {
        save("XDG_CONFIG_HOME");
        save("XDG_CONFIG_DIRS");
        setenv("XDG_CONFIG_HOME", (dir / "home").c_str(), 1);
        // "site" stands before "vendor", and the earlier folder in this variable is the stronger
        // one.
        setenv("XDG_CONFIG_DIRS", ((dir / "site").string() + ":" + (dir / "vendor").string()).c_str(), 1);
        ParentCorner::get().reset();
    }
    // Puts the environment back. A variable that was not set before is removed rather than set to
    // an empty text, so later tests don't look in this test's temporary folders.
    void TearDown() override {
        for (auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        ParentCorner::get().reset();
    }
    // Copies the text at once, because the pointer from getenv may stop being valid after a later
    // setenv. nullopt records "not set", which is different from "set but empty".
    void save(const char* name) {
        const char* v = std::getenv(name);
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    test::TempDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The files are merged key by key, not file by file. voice_volume goes 10, 20, 30; music_volume
// stops at the site's 20, as the user's file doesn't name it; captions comes from the vendor
// alone.
TEST_F(ParentFilesTest, UserOverridesSiteOverridesVendorKeyByKey) {
    dir.write("vendor/brimlab/parents.conf", "music_volume = 10\nvoice_volume = 10\ncaptions = on\n");
    dir.write("site/brimlab/parents.conf", "music_volume = 20\nvoice_volume = 20\nlanguage = de\n");
    dir.write("home/brimlab/parents.conf", "voice_volume = 30\nlanguage = free\n");
    ParentCorner& p = ParentCorner::get();
    p.load(std::nullopt);
    EXPECT_EQ(p.settings().voiceVolume, 30);
    EXPECT_EQ(p.settings().musicVolume, 20);
    EXPECT_TRUE(p.settings().captions);
    // "free" is a real value that is stored as an empty language. It lifts the site's "de", which
    // leaving the key out could not do.
    EXPECT_EQ(p.settings().language, "");
    // The command line wins over every file, for this run.
    p.addOverride("music_volume", "55");
    // Loads again because an override is applied as part of a load, after the files.
    p.load(std::nullopt);
    EXPECT_EQ(p.settings().musicVolume, 55);
}

// A bad value costs only its own line: music_volume stays at the default 100, and unlock_all on
// the next line of the same file still counts.
TEST_F(ParentFilesTest, ABadSystemFileIsLoggedOnceAndChangesNothingElse) {
    dir.write("site/brimlab/parents.conf", "music_volume = loud\nunlock_all = on\n");
    // Has to exist before the load to catch what it logs.
    test::LogCapture log;
    ParentCorner::get().load(std::nullopt);
    EXPECT_EQ(log.count("parents.conf:1: music_volume: expected a whole number from 0 to 100"), 1u);
    EXPECT_EQ(ParentCorner::get().settings().musicVolume, 100);
    EXPECT_TRUE(ParentCorner::get().settings().unlockAll);
}

TEST_F(ParentFilesTest, AChangeIsWrittenToTheUsersFileOnlyAndSurvivesALoad) {
    dir.write("site/brimlab/parents.conf", "music_volume = 20\n");
    const auto user = dir.write("home/brimlab/parents.conf", "# mine\nshow_me = off\n");
    ParentCorner& p = ParentCorner::get();
    p.load(std::nullopt);
    ASSERT_TRUE(p.change("effects_volume", "45"));
    // 450 is out of range, so change() refuses it and leaves the file alone. The check below still
    // finds the 45 from the accepted change.
    EXPECT_FALSE(p.change("effects_volume", "450"));
    EXPECT_EQ(test::readFile(user), "# mine\nshow_me = off\neffects_volume = 45\n");
    EXPECT_EQ(test::readFile(dir / "site/brimlab/parents.conf"), "music_volume = 20\n");
    // Forgets the settings in memory, so the values checked below can only have come from the
    // files.
    p.reset();
    p.load(std::nullopt);
    EXPECT_EQ(p.settings().effectsVolume, 45);
    EXPECT_EQ(p.settings().musicVolume, 20);
    EXPECT_FALSE(p.settings().showMe);
}

// --- the screens

class ParentsTest : public FrontEnd {
  protected:
    // Loads with the fixture's own folder as the explicit place, so these tests read and write
    // parents.conf there and not in the user's real configuration. The sound groups are installed
    // after that, and the volume tests rely on them.
    ParentsTest() {
        ParentCorner::get().reset();
        ParentCorner::get().load(data.path());
        ParentCorner::get().installAudio();
    }
    // The corner is shared by the whole process. Without this reset, an override such as
    // "parents_gate = off" would carry over into the next test.
    ~ParentsTest() override { ParentCorner::get().reset(); }

    HelloWorld* openTitle() {
        show(HelloWorld::scene());
        harness->step();
        return screen<HelloWorld>();
    }
    // Holds the gate for `seconds` with finger `id`.
    void hold(float seconds, int id = 0) {
        // The finger stays down afterwards, so a caller can go on holding with advance() and has
        // to lift it itself.
        harness->down(ParentsGate::kCentre, id);
        harness->advance(seconds);
    }
    // Holds just past the gate's 3 s and lets go. The pointer returned owns nothing and is null if
    // the screen didn't open.
    ParentsScreen* openParents() {
        HelloWorld* title = openTitle();
        hold(3.05f);
        harness->up(ParentsGate::kCentre);
        return title->parentsScreen().get();
    }
    // A share of 0 is the slider's left end and 1 its right end, so 0.5 asks for a volume of 50.
    static eng::Vec2 sliderAt(ParentsScreen::Row row, float share) {
        return {ParentsScreen::kSliderLeft + share * ParentsScreen::kSliderWidth, ParentsScreen::rowY(row)};
    }
    static eng::Vec2 switchOf(ParentsScreen::Row row) {
        return {ParentsScreen::kSwitchX, ParentsScreen::rowY(row)};
    }
    std::string conf() { return test::readFile(data / "parents.conf"); }
};

TEST_F(ParentsTest, AShortPressDoesNothingAndAHoldOpensTheScreen) {
    HelloWorld* title = openTitle();
    hold(2.5f);
    // 2.5 s of the 3 s is about 0.83. The tolerance of 0.02 stands for 0.06 s, a few frames.
    EXPECT_NEAR(title->gate()->progress(), 2.5f / 3, 0.02f);
    harness->up(ParentsGate::kCentre);
    EXPECT_EQ(title->gate()->progress(), 0);
    EXPECT_EQ(title->parentsScreen(), nullptr);
    // A new press starts from nothing: 2.5 s more is not enough either.
    hold(2.9f);
    // If the gate added presses up, 2.5 s and 2.9 s would have opened it by now.
    EXPECT_EQ(title->parentsScreen(), nullptr);
    // Brings this press to 3.05 s, just over the limit.
    harness->advance(0.15f);
    ASSERT_NE(title->parentsScreen(), nullptr);
    // The same press, held on, opens nothing more.
    harness->advance(4);
    harness->up(ParentsGate::kCentre);
    // The finger was held 4 s longer, enough for another full hold, so the title's children are
    // counted to see that a second screen was not added.
    int screens = 0;
    for (auto& child : title->children())
        screens += std::dynamic_pointer_cast<ParentsScreen>(child) != nullptr;
    EXPECT_EQ(screens, 1);
}

TEST_F(ParentsTest, ASecondFingerNeitherHoldsNorRestartsTheGate) {
    HelloWorld* title = openTitle();
    hold(2.0f, 1);
    // A second finger on the gate is not its own: lifting it changes nothing, nor does it restart the hold.
    harness->down(ParentsGate::kCentre, 2);
    harness->advance(0.5f);
    harness->up(ParentsGate::kCentre, 2);
    EXPECT_NEAR(title->gate()->progress(), 2.5f / 3, 0.02f);
    // The first finger has now held for 2.0 + 0.5 + 0.55 = 3.05 s. Had the second finger restarted
    // the hold, only 1.05 s would have counted.
    harness->advance(0.55f);
    EXPECT_NE(title->parentsScreen(), nullptr);

    // A second finger alone, while the first held elsewhere, does not open it.
    HelloWorld* again = openTitle();
    // Finger 1 stays down away from the gate for the whole 4 s, and finger 2 is on the gate for
    // only 2 s of them. Neither time may be counted for the other.
    harness->down({600, 600}, 1);
    hold(2.0f, 2);
    harness->up(ParentsGate::kCentre, 2);
    harness->advance(2.0f);
    EXPECT_EQ(again->parentsScreen(), nullptr);
}

TEST_F(ParentsTest, TheGateLeavesTheTitlesButtonsTheirTouches) {
    // The built pictures at their real sizes, so that the boxes below are the ones on the screen.
    useRealPictures();
    HelloWorld* title = openTitle();
    harness->advance(4.5f); // the buttons have come in
    // Remembers the place in the record of sounds, so that what the title played before the tap is
    // not counted.
    const size_t mark = audio.mark();
    harness->tap({512, 210});
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"particle.mp3"});
    EXPECT_EQ(title->gate()->progress(), 0);
    // The gate's place on the screen overlaps none of the title's pictures and buttons.
    const eng::Rect gate{ParentsGate::kCentre.x - 34, ParentsGate::kCentre.y - 34, 68, 68};
    // The casts give the three items one common pointer type, without which the list's type could
    // not be deduced.
    for (eng::Node* item :
         {static_cast<eng::Node*>(title->playItem()), static_cast<eng::Node*>(title->soundItem()),
          static_cast<eng::Node*>(title->languageItem())})
        EXPECT_FALSE(item->boundingBox().intersects(gate));
    for (auto& image : title->titleImages())
        EXPECT_FALSE(image->boundingBox().intersects(gate)) << image->fileName();
}

TEST_F(ParentsTest, WithTheGateLockedOffThereIsNone) {
    // The override needs the load after it to take effect, and both come before the title is
    // built, since the title then has no gate at all.
    ParentCorner::get().addOverride("parents_gate", "off");
    ParentCorner::get().load(data.path());
    HelloWorld* title = openTitle();
    EXPECT_EQ(title->gate(), nullptr);
    hold(3.5f);
    EXPECT_EQ(title->parentsScreen(), nullptr);
}

TEST_F(ParentsTest, VolumeSlidersReachTheMixerAsTheyMoveAndAreSaved) {
    ParentsScreen* parents = openParents();
    ASSERT_NE(parents, nullptr);
    const auto music = audio.eventsOf(eng::RecordingAudio::Kind::SetMusicVolume);
    ASSERT_FALSE(music.empty());
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);

    // Pressing at the full end matches the default of 100, so the drop in volume comes from the
    // move that follows.
    harness->down(sliderAt(ParentsScreen::kMusic, 1.0f));
    harness->move(sliderAt(ParentsScreen::kMusic, 0.5f));
    // Heard while the finger is still down: half of the title's 0.1.
    EXPECT_NEAR(audio.musicVolume(), 0.05f, 1e-4);
    harness->up(sliderAt(ParentsScreen::kMusic, 0.5f));

    // The voice slider plays a narration at once and turns it down as it moves.
    const size_t mark = audio.mark();
    // The press alone must start a sound, so that a parent has something to judge the level by. It
    // is looked up by its id below.
    harness->down(sliderAt(ParentsScreen::kVoice, 1.0f));
    const auto played = audio.eventsOf(eng::RecordingAudio::Kind::PlayEffect, mark);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(eng::SoundGroup::Voice, soundGroupOf(played[0].file, false));
    harness->move(sliderAt(ParentsScreen::kVoice, 0.2f));
    // The gain changes on the narration that is already playing, not just on the next one.
    EXPECT_NEAR(audio.effectGain(played[0].id), 0.2f, 1e-4);
    harness->up(sliderAt(ParentsScreen::kVoice, 0.2f));
    // Other effects stay at full volume.
    const unsigned tap = eng::audio().playEffect("Tap sound.mp3");
    EXPECT_FLOAT_EQ(audio.effectGain(tap), 1.0f);
    // The voice level is not applied through the common effects volume, which would turn down the
    // taps as well.
    EXPECT_FLOAT_EQ(eng::audio().effectsVolume(), 1.0f);

    // Each slider leaves one line however often it moved. The lines stand in the order the keys
    // were first set, and effects_volume is missing because it wasn't touched.
    EXPECT_EQ(conf(), "music_volume = 50\nvoice_volume = 20\n");
}

TEST_F(ParentsTest, SwitchesAreSavedAndTheScreenTakesEveryTouch) {
    HelloWorld* title = openTitle();
    hold(3.05f);
    harness->up(ParentsGate::kCentre);
    harness->tap(switchOf(ParentsScreen::kCaptions));
    harness->tap(switchOf(ParentsScreen::kVoiceLanguage));
    harness->tap(switchOf(ParentsScreen::kShowMe));
    // Tapped twice, on and off again. The file then says "reduced_motion = off" explicitly, in a
    // single line, although that is also the default.
    harness->tap(switchOf(ParentsScreen::kReducedMotion));
    harness->tap(switchOf(ParentsScreen::kReducedMotion));
    EXPECT_EQ(conf(), "captions = on\nvoice_language = english\nshow_me = off\nreduced_motion = off\n");
    const ParentSettings& s = ParentCorner::get().settings();
    EXPECT_TRUE(s.captions && s.englishVoice && !s.showMe && !s.reducedMotion);
    // The play button below does not hear a tap on the screen.
    const size_t mark = audio.mark();
    // The same point starts the play button's sound when the parents' screen is not in front. The
    // 1.5 s after it leave time for the map to appear if the tap got through.
    harness->tap({512, 210});
    harness->advance(1.5f);
    EXPECT_EQ(screen<Levelscreen>(), nullptr);
    for (auto& f : effectsPlayedSince(mark))
        EXPECT_NE(f, "particle.mp3");
    harness->tap(ParentsScreen::kClose);
    // The title is checked only after one more frame has run since the tap on close.
    harness->step();
    EXPECT_EQ(title->parentsScreen(), nullptr);
}

TEST_F(ParentsTest, ResettingAsksFirstAndThenLocksTheMapAgain) {
    // Progress and a language choice go into the same store, so the test can tell a reset of the
    // progress from a wipe of everything.
    store->setInt("phase", 7);
    store->setBool("IsLocalAppLanguage", true);
    store->setInt("MyMultiLanguageID", 2);
    store->flush();
    ParentsScreen* parents = openParents();
    harness->tap(switchOf(ParentsScreen::kUnlockAll));
    ASSERT_TRUE(ParentCorner::get().settings().unlockAll);
    // The first tap only brings up the question; the progress is still 7 until it is confirmed.
    harness->tap(ParentsScreen::kReset);
    ASSERT_TRUE(parents->confirming());
    // The confirmation names what goes, in the current language (the test table gives the key).
    EXPECT_TRUE(eng::textDrawn(harness->director().runningScene(), "Parents Reset Question"));
    // Cancel keeps everything; a tap on a row behind the card does nothing.
    harness->tap(switchOf(ParentsScreen::kShowMe));
    EXPECT_TRUE(ParentCorner::get().settings().showMe);
    harness->tap(ParentsScreen::kConfirmNo);
    EXPECT_FALSE(parents->confirming());
    EXPECT_EQ(store->getInt("phase"), 7);

    harness->tap(ParentsScreen::kReset);
    harness->tap(ParentsScreen::kConfirmYes);
    EXPECT_FALSE(parents->confirming());
    // Written at once: a new process reads progress 1, the language choice kept.
    openStore();
    EXPECT_EQ(store->getInt("phase"), 1);
    EXPECT_EQ(store->getInt("MyMultiLanguageID"), 2);
    // The reset has to turn this off too, or the map would stay fully lit in spite of the progress
    // of 1.
    EXPECT_FALSE(ParentCorner::get().settings().unlockAll);
    // The line written as "on" earlier was rewritten in place, so there is still just one.
    EXPECT_EQ(conf(), "unlock_all = off\n");
}

TEST_F(ParentsTest, UnlockAllLightsEveryIconAndLeavesTheProgressStored) {
    store->setInt("phase", 2);
    ParentCorner::get().change("unlock_all", "on");
    show(Levelscreen::scene());
    harness->advance(1.1f);
    Levelscreen* map = screen<Levelscreen>();
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(map->icon(n)->opacity(), 255) << n;
    // The setting changes what the map shows, not what is stored, so the child's own progress is
    // there again once it is switched off.
    EXPECT_EQ(store->getInt("phase"), 2);
}

TEST_F(ParentsTest, ALockedLanguageHoldsTheTitleAndHidesTheLanguageButtons) {
    store->setBool("IsLocalAppLanguage", true);
    store->setInt("MyMultiLanguageID", 2);
    // The store holds the player's own choice, 2. The lock has to win over it, which gives
    // LanguageID 6 for "ja".
    ParentCorner::get().addOverride("language", "ja");
    ParentCorner::get().load(data.path());
    HelloWorld* title = openTitle();
    EXPECT_EQ(LanguageID, 6);
    // Visibility is checked on the item's parent, because that is the node that gets hidden.
    EXPECT_FALSE(title->languageItem()->parent()->visible());
    harness->advance(4);
    harness->tap({945, 685});
    EXPECT_FALSE(multi_lang_open);
}

TEST_F(ParentsTest, ReducedMotionSwitchedOnStillsTheTitleAtOnce) {
    HelloWorld* title = openTitle();
    hold(3.05f);
    harness->up(ParentsGate::kCentre);
    harness->tap(switchOf(ParentsScreen::kReducedMotion));
    harness->tap(ParentsScreen::kClose);
    harness->step();
    ASSERT_EQ(title->parentsScreen(), nullptr);
    // The reference values are taken after the switch and the close, wherever the animations had
    // brought the pictures. Stilling the title means no further change from there.
    const float scale = title->languageItem()->scaleX();
    std::vector<eng::Vec2> places;
    for (auto& image : title->titleImages())
        places.push_back(image->position());
    // Six seconds at 60 frames a second, checked on each frame so that a slow or brief movement is
    // not missed between two samples.
    for (int i = 0; i < 6 * 60; ++i) {
        harness->step();
        ASSERT_FLOAT_EQ(title->languageItem()->scaleX(), scale) << "frame " << i;
        for (size_t k = 0; k < places.size(); ++k) {
            ASSERT_EQ(title->titleImages()[k]->position(), places[k]) << title->titleImages()[k]->fileName();
            ASSERT_FLOAT_EQ(title->titleImages()[k]->rotation(), 0);
        }
    }
}

// Reduced motion keeps an effect's length and its end, not its movement.
TEST_F(ParentsTest, ReducedMotionKeepsTheTimingWithoutTheMotion) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        ParentSettings s;
        s.reducedMotion = reduced;
        // Sets the settings directly, without a file, so both rounds differ in this one field
        // only.
        ParentCorner::get().setSettings(s);
        auto scene = eng::Scene::create();
        auto sprite = eng::Sprite::create("x.png");
        sprite->setPosition(300, 300);
        scene->addChild(sprite);
        show(scene);
        harness->step();
        MyFacility::Shake_Effect(sprite.get());
        MyFacility::FireJelly(sprite.get(), 0.1f, 0);
        bool moved = false;
        int frames = 0;
        // The limit of 200 frames makes an action that never ends fail the test instead of hanging
        // it. The expected end is 16 x 0.025 s = 0.4 s, or 24 frames at 60 a second.
        while (sprite->numberOfRunningActions() > 0 && frames < 200) {
            harness->step();
            ++frames;
            // Checked on each frame and kept once true, because the sprite ends where it began and
            // a look at the end alone would show no movement.
            moved = moved || sprite->position() != eng::Vec2{300, 300} || sprite->scaleX() != designScale();
        }
        EXPECT_EQ(moved, !reduced);
        // The shake lasts 16 nudges of 0.025 s.
        EXPECT_NEAR(frames, 24, 1);
        EXPECT_EQ(sprite->position(), (eng::Vec2{300, 300}));
    }
}

} // namespace

namespace {

TEST_F(ParentFilesTest, CommandLineOptionsAreCheckedAndWinForTheRun) {
    dir.write("home/brimlab/parents.conf", "music_volume = 20\nunlock_all = off\n");
    struct Case {
        std::vector<std::string> args;
        std::optional<int> status; // nullopt: the program goes on
        std::string error;
    };
    const Case cases[] = {
        {{"--music-volume", "60", "--unlock-all", "on", "--lock-language", "nl"}, std::nullopt, ""},
        {{"--music-volume", "120"}, 2, "--music-volume: expected a whole number from 0 to 100"},
        {{"--quit-key", "maybe"}, 2, "--quit-key: expected on or off"},
        {{"--lock-language", "xx"}, 2, "expected free or a language code"},
    };
    for (const Case& c : cases) {
        // Overrides outlast a parse, so those of one case must be cleared before the next.
        ParentCorner::get().reset();
        eng::CommandLine cl("brimlab");
        addParentOptions(cl);
        std::ostringstream out, err;
        // A good line gives nullopt and the program goes on; a bad value gives exit status 2 with
        // the option named in the error text.
        EXPECT_EQ(cl.parse(c.args, out, err), c.status);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_NE(cl.usage().find("--voice-volume PERCENT"), std::string::npos);
    }
    ParentCorner::get().reset();
    eng::CommandLine cl("brimlab");
    addParentOptions(cl);
    std::ostringstream out, err;
    ASSERT_EQ(cl.parse({"--music-volume", "60", "--unlock-all", "on"}, out, err), std::nullopt);
    // Parsing only notes the overrides; this load puts them over the file's values, 60 over 20 and
    // on over off.
    ParentCorner::get().load(std::nullopt);
    EXPECT_EQ(ParentCorner::get().settings().musicVolume, 60);
    EXPECT_TRUE(ParentCorner::get().settings().unlockAll);
    // Not written: the file still says what the parents set.
    EXPECT_EQ(test::readFile(dir / "home/brimlab/parents.conf"), "music_volume = 20\nunlock_all = off\n");
}

} // namespace

namespace {

TEST_F(ParentFilesTest, ShowMeTurnsTheHandOffAndOnAgain) {
    dir.write("site/brimlab/parents.conf", "show_me = off\n");
    ParentCorner& p = ParentCorner::get();
    p.load(std::nullopt);
    EXPECT_FALSE(Assist::showMeEnabled());
    ASSERT_TRUE(p.change("show_me", "on"));
    // The change counts at once, without another load.
    EXPECT_TRUE(Assist::showMeEnabled());
    ASSERT_TRUE(p.change("show_me", "off"));
    EXPECT_FALSE(Assist::showMeEnabled());
    // A reset goes back to the built-in defaults and reads no file, so the hand is on again
    // although the site's file says off.
    p.reset();
    EXPECT_TRUE(Assist::showMeEnabled());
}

} // namespace

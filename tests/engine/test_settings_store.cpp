/*
 * Checks a key-value store kept in a property list file, mostly by writing through one
 * SettingsStore and reading back through a second one on the same path, so that the values must
 * have come from disk. Constructing a store reads the file and sets a damaged one aside; setters
 * change memory and mark it dirty; flush saves. Later tests put obstacles in that path: bad
 * entries, blocked directories, links, a second copy of the game, and child processes killed in
 * the middle of saving. Tests that fork leave the child through _exit, so the fixture copied into
 * it is never torn down there.
 */
#include "engine/settings_store.h"
#include "support/log_capture.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eng::SettingsStore;
namespace fs = std::filesystem;

// Matches on the name prefix, which is followed by a suffix that differs from copy to copy.
// Directory order is unspecified, so callers use just the number of results.
std::vector<fs::path> damagedFilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("settings.plist.damaged-"))
            out.push_back(entry.path());
    }
    return out;
}

// file() only builds the path and creates nothing, so each test decides what stands there before a
// store opens it: no file, a good one, a damaged one, a link or a directory.
class Settings : public testing::Test {
  protected:
    fs::path file() const { return dir / "settings.plist"; }
    test::TempDir dir;
};

TEST_F(Settings, NeverWrittenKeysReadAsZeroValues) {
    SettingsStore store(file());
    EXPECT_FALSE(store.getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(store.getInt("phase"), 0);
    EXPECT_EQ(store.getFloat("Scale_Ratio"), 0.0f);
    EXPECT_EQ(store.getString("name"), "");
    // The second argument is what a missing key reads as. It is not stored, so contains() is still
    // false afterwards.
    EXPECT_EQ(store.getInt("phase", 4), 4);
    EXPECT_FALSE(store.contains("phase"));
    // Reading creates nothing on disk.
    EXPECT_FALSE(fs::exists(file()));
}

// ---- Round trips ------------------------------------------------------------------------------------------

struct Entry {
    std::string key;
    // The alternative held here selects which setter writes the value and which getter reads it
    // back.
    std::variant<bool, int, float, std::string> value;
};

class SettingsRoundTrip : public testing::TestWithParam<std::vector<Entry>> {};

TEST_P(SettingsRoundTrip, EveryTypeReadsBackExactly) {
    const test::TempDir dir;
    {
        SettingsStore store(dir / "settings.plist");
        for (const Entry& e : GetParam()) {
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // The branches must be if constexpr: the lambda is instantiated once per type,
                    // and a plain if would have to compile setBool with a string as well.
                    if constexpr (std::is_same_v<T, bool>) store.setBool(e.key, v);
                    if constexpr (std::is_same_v<T, int>) store.setInt(e.key, v);
                    if constexpr (std::is_same_v<T, float>) store.setFloat(e.key, v);
                    if constexpr (std::is_same_v<T, std::string>) store.setString(e.key, v);
                },
                e.value);
        }
        ASSERT_TRUE(store.flush());
    }
    // A second store has nothing in memory from the first, so whatever it returns was parsed from
    // the file.
    const SettingsStore reread(dir / "settings.plist");
    EXPECT_FALSE(reread.movedAside().has_value());
    for (const Entry& e : GetParam()) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    EXPECT_EQ(reread.getBool(e.key), v) << e.key;
                } else if constexpr (std::is_same_v<T, int>) {
                    EXPECT_EQ(reread.getInt(e.key), v) << e.key;
                } else if constexpr (std::is_same_v<T, float>) {
                    // Bit for bit: -0.0 stays negative, denormals stay.
                    const float got = reread.getFloat(e.key);
                    // A plain == would accept 0.0 where -0.0 was written, since the two compare
                    // equal; comparing the bytes does not.
                    EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << e.key << ": " << got << " != " << v;
                } else {
                    EXPECT_EQ(reread.getString(e.key), v) << e.key;
                }
            },
            e.value);
    }
}

// Matched by position to the tables below. A new table needs its name added at the same index, or
// the name lookup reads past the end of this array.
const char* const kEntryTables[] = {"bools", "ints", "floats", "strings", "odd_keys"};

// The rows sit at the edges of each format. 1.0f / 3.0f needs enough digits to come back to the
// same float, and 1e-45f is the smallest denormal. "lines" holds a carriage return, which XML
// parsers turn into a plain newline unless it is escaped, and "spaces" would lose its padding to a
// reader that trims. The odd keys need escaping too, because keys are written as element text.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRoundTrip,
    testing::Values(
        std::vector<Entry>{{"true", true}, {"false", false}},
        std::vector<Entry>{{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"phase", 12}},
        std::vector<Entry>{{"tenth", 0.1f},
                           {"half", -2.5f},
                           {"big", 1e30f},
                           {"max", FLT_MAX},
                           {"tiny", FLT_MIN},
                           {"denormal", 1e-45f},
                           {"third", 1.0f / 3.0f},
                           {"negzero", -0.0f}},
        std::vector<Entry>{{"empty", std::string()},
                           {"accents", std::string("h\xC3\xA9llo \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85")},
                           {"markup", std::string("<&>\"'")},
                           {"lines", std::string("one\ntwo\r\nthree")},
                           {"spaces", std::string("  padded  ")}},
        std::vector<Entry>{{"key with spaces", 1}, {"<odd&key>", true}, {"RemainingMiniGameToPlay_%d", 2}}),
    [](const testing::TestParamInfo<std::vector<Entry>>& info) {
        return test::paramName(info.index, kEntryTables[info.index]);
    });

TEST_F(Settings, KeysKeepTheirFirstWrittenOrderInTheFile) {
    // The keys are neither in alphabetical order nor in its reverse, so a sorted container behind
    // the store would fail here.
    const std::vector<std::string> order = {
        "Level_Status1",     "phase",      "RemainingGameToPlay", "isGameLaunchFirstTime", "TotalCoinsInGame",
        "Ad_Gravity_Bottom", "Scale_Ratio"};
    {
        SettingsStore store(file());
        for (const std::string& key : order)
            store.setInt(key, 1);
        store.setInt("phase", 5); // rewriting a key keeps its place
        ASSERT_TRUE(store.flush());
    }
    const std::string text = test::readFile(file());
    std::size_t last = 0;
    for (const std::string& key : order) {
        // Searching for the whole key element keeps a key from matching inside another key or a
        // value.
        const std::size_t at = text.find("<key>" + key + "</key>");
        ASSERT_NE(at, std::string::npos) << key;
        // Starting from 0 works even for the first key, because the opening plist markup comes
        // before it.
        EXPECT_GT(at, last) << key;
        last = at;
    }
    SettingsStore reread(file());
    std::vector<std::string> keys;
    for (const auto& [k, v] : reread.values())
        keys.push_back(k);
    EXPECT_EQ(keys, order);
    // A reload and a new key keep the order too.
    reread.setBool("zzz", true);
    // Rewritten after "zzz" was added, so this key would end up last if a rewrite moved it to the
    // end. It must still be first.
    reread.setInt("Level_Status1", 0);
    ASSERT_TRUE(reread.flush());
    const SettingsStore third(file());
    EXPECT_EQ(third.values().entries().front().first, "Level_Status1");
    EXPECT_EQ(third.values().entries().back().first, "zzz");
}

TEST_F(Settings, FileIsAPlainPropertyList) {
    SettingsStore store(file());
    store.setBool("isGameLaunchFirstTime", true);
    store.setInt("phase", 1);
    store.setFloat("Scale_Ratio", 0.1f);
    store.setString("name", "Brimlab");
    ASSERT_TRUE(store.flush());
    const std::string text = test::readFile(file());
    EXPECT_NE(text.find("<key>isGameLaunchFirstTime</key>\n\t<true/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>phase</key>\n\t<integer>1</integer>"), std::string::npos) << text;
    // The float is written as the short text 0.1 and not as 0.100000001, the digits a wider
    // conversion of 0.1f would show. The round trip tests above make sure that the short form
    // loses nothing.
    EXPECT_NE(text.find("<key>Scale_Ratio</key>\n\t<real>0.1</real>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>name</key>\n\t<string>Brimlab</string>"), std::string::npos) << text;
}

TEST_F(Settings, HandPreparedFileWithOtherTypesIsReadLeniently) {
    // As a tester might write it by hand.
    dir.write("settings.plist", "<plist version=\"1.0\"><dict>"
                                "<key>phase</key><string>3</string>"
                                "<key>Scale_Ratio</key><integer>2</integer>"
                                "<key>flag</key><integer>1</integer>"
                                "<key>born</key><date>2024-01-02T03:04:05Z</date>"
                                "</dict></plist>");
    SettingsStore store(file());
    EXPECT_FALSE(store.movedAside().has_value());
    EXPECT_EQ(store.getInt("phase"), 0); // a string is not a number
    EXPECT_EQ(store.getString("phase"), "3");
    // Number types convert to one another: the integer 2 reads as 2.0f, and the integer 1 below
    // reads as true. Strings take no part in this, as "phase" shows.
    EXPECT_EQ(store.getFloat("Scale_Ratio"), 2.0f);
    EXPECT_TRUE(store.getBool("flag"));
    // Entries of types the store does not write are kept as they are.
    store.setInt("other", 1);
    // The new key gives this flush a change to save, so the file is written again and the date has
    // to survive going through memory.
    ASSERT_TRUE(store.flush());
    EXPECT_NE(test::readFile(file()).find("<date>2024-01-02T03:04:05Z</date>"), std::string::npos);
}

TEST_F(Settings, UnchangedValuesNeedNoFlush) {
    SettingsStore store(file());
    EXPECT_FALSE(store.dirty());
    store.setInt("phase", 1);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    // Setters compare with the stored value: writing 1 over 1 leaves the store clean, so the dirty
    // flag below can only come from Scale_Ratio.
    store.setInt("phase", 1);
    store.setFloat("Scale_Ratio", 0.0f);
    EXPECT_TRUE(store.dirty()); // a new key, even at its default, is a change
    ASSERT_TRUE(store.flush());
    store.setFloat("Scale_Ratio", 0.0f);
    store.setInt("phase", 1);
    EXPECT_FALSE(store.dirty());
    // Removing an existing key counts as a change; otherwise the key would stay in the file and
    // come back on the next start.
    store.remove("phase");
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(SettingsStore(file()).contains("phase"));
}

TEST_F(Settings, FlushCreatesTheDataDirectory) {
    // Neither "deeper" nor "still" exists yet, so flush has to create more than one level.
    SettingsStore store(dir / "deeper/still/settings.plist");
    store.setInt("phase", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(dir / "deeper/still/settings.plist").getInt("phase"), 2);
}

TEST_F(Settings, FailedFlushIsLoggedAndRetried) {
    // An ordinary file in the place of the parent directory makes the save fail for root as well,
    // which taking away permissions would not.
    dir.write("blocker", "a file where a directory should be");
    SettingsStore store(dir / "blocker/settings.plist");
    store.setInt("phase", 3);
    test::LogCapture log;
    EXPECT_FALSE(store.flush());
    // The store stays dirty after a failure, which is what makes a later flush try again. The
    // value in memory is kept too.
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(store.getInt("phase"), 3);
}

TEST(SettingsMemory, MemoryOnlyStoreWritesNothing) {
    SettingsStore store;
    store.setInt("phase", 2);
    // With no path there is nothing to save, and that counts as success, so callers need no
    // special case for a store in memory.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getInt("phase"), 2);
    EXPECT_TRUE(store.file().empty());
}

TEST(SettingsMemory, ProcessWideStoreCanBeInstalled) {
    SettingsStore mine;
    // The store is installed by address and stays owned by the test. It has to be uninstalled
    // before `mine` goes out of scope, or settings() would refer to a dead object.
    eng::setSettings(&mine);
    eng::settings().setInt("phase", 7);
    EXPECT_EQ(mine.getInt("phase"), 7);
    eng::setSettings(nullptr);
    EXPECT_NE(&eng::settings(), &mine);
    // With nothing installed, settings() still returns a usable store, one that has no file behind
    // it.
    EXPECT_TRUE(eng::settings().file().empty());
}

// ---- Damaged files ----------------------------------------------------------------------------------------

struct DamageCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    // A std::string and not a C string, because some contents hold zero bytes.
    std::string content;
};

class SettingsDamaged : public Settings, public testing::WithParamInterface<DamageCase> {};

TEST_P(SettingsDamaged, IsMovedAsideAndTheStoreStartsEmpty) {
    const std::string content = GetParam().content;
    dir.write("settings.plist", content);
    // Has to exist before the store, since the damage is found and logged while the store is being
    // constructed.
    test::LogCapture log;
    SettingsStore store(file());
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.getInt("phase"), 0);
    ASSERT_TRUE(store.movedAside().has_value());
    // The copy stays in the same directory, where the game's other data is and where a person
    // would look for it.
    EXPECT_EQ(store.movedAside()->parent_path(), dir.path());
    EXPECT_TRUE(store.movedAside()->filename().string().starts_with("settings.plist.damaged-"));
    EXPECT_EQ(test::readFile(*store.movedAside()), content); // kept for the user, byte for byte
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(log.contains("damaged"));

    // The game goes on and writes a good file.
    store.setInt("phase", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(file()).getInt("phase"), 1);
    // Still exactly one: neither the save nor the reopening took the new file for a damaged one.
    EXPECT_EQ(damagedFilesIn(dir.path()).size(), 1u);
}

// Builds a valid file of 20 entries and keeps the first half of its text, as a write that was cut
// short would. The dict and plist elements are left open.
std::string truncatedFile() {
    eng::PlistDict d;
    for (int i = 0; i < 20; ++i)
        d.set("Level_Status" + std::to_string(i), i);
    const std::string text = eng::writePlist(eng::PlistValue(d));
    return text.substr(0, text.size() / 2);
}

// The garbage row gives its length because its second byte is zero: without the 16, the string
// would end after one byte. Several rows are well formed but still not settings, such as an array
// at the top, an HTML page or a plist without a dict, so damage covers wrong structure as well as
// broken syntax.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsDamaged,
    testing::Values(DamageCase{"truncated", truncatedFile()}, DamageCase{"empty", ""},
                    DamageCase{"garbage", std::string("\x89\x00\xff\xfe garbage \x01\x02", 16)},
                    DamageCase{"binary_plist", std::string("bplist00\xd1\x01\x02", 11)},
                    DamageCase{"array_at_top", "<plist><array><integer>1</integer></array></plist>"},
                    DamageCase{"empty_plist", "<plist version=\"1.0\"/>"},
                    DamageCase{"html", "<html><body>not settings</body></html>"},
                    DamageCase{"not_well_formed",
                               "<plist><dict><key>phase</key><integer>3</integer></plist>"},
                    DamageCase{"text_in_dict", "<plist><dict>phase 3</dict></plist>"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(Settings, DamagedFilesFoundInTheSameSecondDoNotOverwriteEachOther) {
    dir.write("settings.plist", "first damage");
    const SettingsStore a(file());
    // The path is free again because the first store moved its file away while it was being
    // constructed.
    dir.write("settings.plist", "second damage");
    const SettingsStore b(file());
    ASSERT_TRUE(a.movedAside() && b.movedAside());
    // Both files are normally found within one second, so a name made only from the time in
    // seconds would be the same twice and the first copy would be lost.
    EXPECT_NE(*a.movedAside(), *b.movedAside());
    EXPECT_EQ(test::readFile(*a.movedAside()), "first damage");
    EXPECT_EQ(test::readFile(*b.movedAside()), "second damage");
}

TEST_F(Settings, ADirectoryInThePlaceOfTheFileIsMovedAside) {
    fs::create_directories(file());
    SettingsStore store(file());
    // The directory has to be out of the way before the flush below can put a regular file at this
    // path.
    EXPECT_TRUE(store.movedAside().has_value());
    store.setBool("ok", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(file()).getBool("ok"));
}

// A file that exists but cannot be read is not damaged: it stays exactly as it is and is never saved over.
// Root reads any file, so the store is then opened by a child that has given up root.
TEST_F(Settings, UnreadableFileIsLeftAsItIsAndNotSavedOver) {
    const std::string content = "<plist><dict><key>phase</key><integer>9</integer></dict></plist>";
    dir.write("settings.plist", content);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(file().c_str(), 0600);
    // Returns the first rule that was broken as text, or an empty string when all hold. It avoids
    // gtest assertions because it can run in a forked child, whose recorded failures would never
    // reach the parent's results.
    auto check = [&]() -> std::string {
        test::LogCapture log;
        SettingsStore store(file());
        if (store.movedAside()) return "the file was moved aside";
        if (!fs::exists(file())) return "the file is gone";
        if (store.saveProblem().empty()) return "no save problem is reported";
        if (!log.contains("cannot be read")) return "nothing was logged";
        // Gives flush a change to save, so that its refusal means something.
        store.setInt("phase", 1);
        if (store.flush()) return "flush claimed to save";
        if (store.fileWrites() != 0) return "the file was written";
        return "";
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check(), "");
    } else {
        // Carries the child's reason to the parent, since an exit status alone could not say which
        // rule was broken.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // The group goes first: once the user id is no longer root, the process may not change
            // its group.
            std::string why = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? check() : "cannot drop root";
            // An empty reason writes zero bytes, which is not an error; status 3 is kept for a
            // pipe that failed.
            if (::write(pipeFds[1], why.data(), why.size()) < 0) ::_exit(3);
            ::_exit(why.empty() ? 0 : 1);
        }
        ::close(pipeFds[1]);
        char buf[256];
        // The parent has closed its own write end, so when the child sends nothing this read
        // returns 0 at the child's exit and does not block forever.
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        ::close(pipeFds[0]);
        int status = 0;
        // The child is reaped before the file is checked, so nothing it does can still be under
        // way.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << std::string(buf, size_t(std::max<ssize_t>(n, 0)));
    }
    // Root sees the file exactly as it was, and no damaged copy beside it.
    EXPECT_EQ(test::readFile(file()), content);
    EXPECT_TRUE(damagedFilesIn(dir.path()).empty());
}

// ---- One unreadable value ---------------------------------------------------------------------------------

struct BadEntryCase {
    const char* name;
    std::string entry; // the bad entry, key and value, written between good ones
    const char* key;   // the key that is dropped
};

class SettingsBadEntry : public Settings, public testing::WithParamInterface<BadEntryCase> {};

// One value that does not read costs only its own key: the child's progress in the other keys stays.
TEST_P(SettingsBadEntry, DropsOnlyThatKeyAndSaysWhich) {
    // Good entries stand on both sides of the bad one. Those after it show that the parser picks
    // up again at the next key and does not give up on the rest of the file.
    const std::string content = "<plist version=\"1.0\"><dict>"
                                "<key>isGameLaunchFirstTime</key><true/>"
                                "<key>phase</key><integer>7</integer>" +
                                GetParam().entry +
                                "<key>IsLocalAppLanguage</key><true/>"
                                "<key>MyMultiLanguageID</key><integer>2</integer>"
                                "</dict></plist>";
    dir.write("settings.plist", content);
    test::LogCapture log;
    SettingsStore store(file());
    EXPECT_EQ(store.getInt("phase"), 7);
    EXPECT_TRUE(store.getBool("isGameLaunchFirstTime"));
    EXPECT_TRUE(store.getBool("IsLocalAppLanguage"));
    EXPECT_EQ(store.getInt("MyMultiLanguageID"), 2);
    EXPECT_FALSE(store.contains(GetParam().key));
    ASSERT_EQ(store.droppedEntries().size(), 1u);
    // Each dropped entry is described by a text that begins with the key in quotes.
    EXPECT_TRUE(store.droppedEntries()[0].starts_with(std::string("\"") + GetParam().key + "\""))
        << store.droppedEntries()[0];
    EXPECT_TRUE(log.contains(std::string("\"") + GetParam().key + "\"")) << "the log names the key";
    // Unlike a file that cannot be read at all, a bad value does not stop the store from saving.
    EXPECT_TRUE(store.saveProblem().empty());
    // The file as it was is kept beside it for a person; the file itself is untouched until the next save.
    ASSERT_TRUE(store.movedAside().has_value());
    // Here movedAside() names a copy: both it and the original still hold the same bytes. For a
    // wholly damaged file the original is gone from its place.
    EXPECT_EQ(test::readFile(*store.movedAside()), content);
    EXPECT_EQ(test::readFile(file()), content);

    store.setInt("phase", 8);
    ASSERT_TRUE(store.flush());
    const SettingsStore reread(file());
    // The save wrote only what the store had kept, so the bad entry is gone from the file and is
    // not reported again on the next start.
    EXPECT_TRUE(reread.droppedEntries().empty());
    EXPECT_EQ(reread.getInt("phase"), 8);
    EXPECT_EQ(reread.getInt("MyMultiLanguageID"), 2);
}

// Two rows need care in the parser. In "bad_value_deep_inside" the unreadable number sits in an
// array within a dict, and the whole top-level key "nested" is dropped, not just the inner
// element. In "key_without_value" the next element is another key, which must start its own entry
// and not be swallowed as the value of "lonely".
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBadEntry,
    testing::Values(BadEntryCase{"decimal_comma", "<key>Scale_Ratio</key><real>1,0</real>", "Scale_Ratio"},
                    BadEntryCase{"word_for_integer", "<key>TotalCoinsInGame</key><integer>one</integer>",
                                 "TotalCoinsInGame"},
                    BadEntryCase{"bad_date", "<key>born</key><date>yesterday</date>", "born"},
                    BadEntryCase{"bad_base64", "<key>blob</key><data>!!!</data>", "blob"},
                    BadEntryCase{"unknown_element", "<key>odd</key><number>3</number>", "odd"},
                    BadEntryCase{"bad_value_deep_inside",
                                 "<key>nested</key><dict><key>a</key><array><real>x</real></array></dict>",
                                 "nested"},
                    BadEntryCase{"key_without_value", "<key>lonely</key>", "lonely"}),
    [](const testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

// ---- Failed saves -----------------------------------------------------------------------------------------

TEST_F(Settings, AFailedSaveIsSaidOnceAndTriedAgainUntilItWorks) {
    dir.write("blocker", "a file where the data directory should be");
    SettingsStore store(dir / "blocker/settings.plist");
    // Created after the store, so the count below holds only lines from the flushes.
    test::LogCapture log;
    for (int i = 1; i <= 25; ++i) {
        // A new value each time, so there is always something to save and the last one, 25, can be
        // recognised on disk later.
        store.setInt("phase", i);
        EXPECT_FALSE(store.flush());
    }
    // Callers may flush often; one line per attempt would flood the log while the disk stays
    // blocked.
    EXPECT_EQ(log.lines().size(), 1u) << "one line for a run of failures";
    EXPECT_FALSE(store.saveProblem().empty());
    EXPECT_TRUE(store.dirty());

    // With the blocking file gone, the next flush can create the directory itself. No setter is
    // called in between, so the flush works from the dirty state the failures left behind.
    fs::remove(dir / "blocker");
    log.clear();
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.saveProblem().empty());
    EXPECT_EQ(SettingsStore(dir / "blocker/settings.plist").getInt("phase"), 25);
    EXPECT_TRUE(log.contains("saved again"));
}

TEST_F(Settings, AStoreThatDoesNotSaveNeitherWritesNorMovesTheFile) {
    dir.write("settings.plist", "damaged, but another copy of the game may be looking at it");
    test::LogCapture log;
    // The second argument is the reason for not saving. It puts the store into a mode that reads
    // but leaves the disk alone, and saveProblem() hands the text back unchanged.
    SettingsStore store(file(), "another copy of the game is using the folder");
    EXPECT_FALSE(store.movedAside().has_value());
    EXPECT_EQ(store.saveProblem(), "another copy of the game is using the folder");
    store.setInt("phase", 4);
    EXPECT_FALSE(store.flush());
    // This text is no property list, so a store that saves would have moved it aside. Here it has
    // to stay, because the other copy owns the file.
    EXPECT_EQ(test::readFile(file()), "damaged, but another copy of the game may be looking at it");
}

TEST_F(Settings, AStoreThatDoesNotSaveKeepsNoCopyOfAFileWithABadValue) {
    dir.write("settings.plist", "<plist><dict><key>phase</key><integer>4</integer>"
                                "<key>Scale_Ratio</key><real>1,0</real></dict></plist>");
    const SettingsStore store(file(), "another copy of the game is using the folder");
    // Reading works as usual in this mode: the good value is there and the bad one is reported as
    // dropped. Only the copy beside the file is left out.
    EXPECT_EQ(store.getInt("phase"), 4);
    EXPECT_EQ(store.droppedEntries().size(), 1u);
    EXPECT_FALSE(store.movedAside().has_value());
    EXPECT_TRUE(damagedFilesIn(dir.path()).empty());
}

// ---- Links ------------------------------------------------------------------------------------------------

TEST_F(Settings, ASymlinkedFileIsWrittenThroughToItsTarget) {
    fs::create_directories(dir / "real");
    dir.write("real/progress.plist", "<plist><dict><key>phase</key><integer>5</integer></dict></plist>");
    // The link text is relative, so it is resolved from the directory that holds the link and not
    // from the working directory of the process.
    fs::create_symlink("real/progress.plist", file());
    {
        SettingsStore store(file());
        EXPECT_EQ(store.getInt("phase"), 5);
        store.setInt("phase", 6);
        ASSERT_TRUE(store.flush());
    }
    // Renaming a new file onto the link's own path would replace the link with a regular file and
    // leave the real one at its old value. The save has to resolve the link first.
    EXPECT_TRUE(fs::is_symlink(file())) << "the link stays a link";
    EXPECT_EQ(SettingsStore(dir / "real/progress.plist").getInt("phase"), 6);

    // A link whose target does not exist yet: the first save makes the target.
    fs::create_symlink(dir / "real/later.plist", dir / "dangling.plist");
    // Opening through a link without a target counts as having no file yet, not as damage.
    SettingsStore fresh(dir / "dangling.plist");
    fresh.setInt("phase", 2);
    ASSERT_TRUE(fresh.flush());
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.plist"));
    EXPECT_EQ(SettingsStore(dir / "real/later.plist").getInt("phase"), 2);
}

TEST_F(Settings, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
    dir.write("victim", "not to be overwritten");
    // The names an earlier version used for its temporary file.
    for (const char* name : {"settings.plist.tmp", "settings.plist.tmp-1", "settings.plist.new"})
        fs::create_symlink(dir / "victim", dir / name);
    SettingsStore store(file());
    // Many saves, so that a temporary name which changes from one save to the next gets many
    // chances to hit one of the links.
    for (int i = 0; i < 20; ++i) {
        store.setInt("phase", i + 1);
        ASSERT_TRUE(store.flush());
    }
    // Opening a linked name for writing would have emptied this file and filled it with settings.
    EXPECT_EQ(test::readFile(dir / "victim"), "not to be overwritten");
    EXPECT_EQ(SettingsStore(file()).getInt("phase"), 20);
}

// ---- Two copies -------------------------------------------------------------------------------------------

TEST_F(Settings, TheDataDirectoryIsHeldByOneCopyAtATime) {
    // Held by pointer so that the test can release it midway with reset().
    auto first = std::make_unique<eng::DataDirectoryLock>(dir / "data");
    EXPECT_EQ(first->status(), eng::DataDirectoryLock::Status::Held);
    // The directory did not exist before; taking the lock creates it and the lock file inside.
    EXPECT_TRUE(fs::exists(dir / "data" / eng::kLockFileName));
    {
        // This second attempt comes from the same process. A lock owned by the process as a whole,
        // as fcntl record locks are, would let it through.
        const eng::DataDirectoryLock second(dir / "data");
        EXPECT_EQ(second.status(), eng::DataDirectoryLock::Status::HeldByAnother);
        EXPECT_NE(second.reason().find("another copy"), std::string::npos) << second.reason();
    }
    // Another process finds it held too.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const eng::DataDirectoryLock other(dir / "data");
        ::_exit(other.status() == eng::DataDirectoryLock::Status::HeldByAnother ? 0 : 1);
    }
    int status = 0;
    // Waiting here also ensures that the child, which inherited a copy of `first`, is gone before
    // the parent releases it and tries a third time.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.reset();
    const eng::DataDirectoryLock third(dir / "data");
    EXPECT_EQ(third.status(), eng::DataDirectoryLock::Status::Held);
}

TEST_F(Settings, StaleTemporaryFilesAreRemovedAndNothingElse) {
    dir.write("settings.plist", "<plist><dict/></plist>");
    dir.write("settings.plist.tmp", "left by a crash");
    dir.write("settings.plist.tmp-123-4-abcdef01", "left by a crash");
    dir.write("settings.plist.damaged-20240101T000000Z", "kept for a person");
    dir.write("notes.txt", "not ours");
    // The two are the plain ".tmp" name and the longer one with a suffix. The settings file and
    // the damaged copy share the start of the name but not the ".tmp" part, so they stay.
    EXPECT_EQ(eng::removeStaleTemporaryFiles(file()), 2);
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_TRUE(fs::exists(dir / "settings.plist.damaged-20240101T000000Z"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    EXPECT_FALSE(fs::exists(dir / "settings.plist.tmp"));
}

// ---- Location ---------------------------------------------------------------------------------------------

struct LocationCase {
    // Unset and empty are separate cases here, though both must fall back to the home directory.
    const char* xdg;  // nullptr: unset
    const char* home; // nullptr: unset
    std::string expected;
};

// The environment belongs to the whole process, so each test saves both variables before changing
// them and puts them back afterwards. Otherwise later tests in the same run would look for their
// files in these invented places.
class SettingsLocation : public testing::TestWithParam<LocationCase> {
  protected:
    void SetUp() override {
        save("XDG_DATA_HOME", xdg_);
        save("HOME", home_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    // A null value removes the variable. Setting it to an empty string instead would be a
    // different case in the table.
    static void set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    static void save(const char* name, std::optional<std::string>& slot) {
        // Copies the text, because the pointer from getenv may no longer be valid once the
        // variable is changed. An unset variable leaves the slot empty, and restore then unsets it
        // again.
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        set(name, slot ? slot->c_str() : nullptr);
    }
    std::optional<std::string> xdg_, home_;
};

TEST_P(SettingsLocation, FollowsTheXdgRules) {
    set("XDG_DATA_HOME", GetParam().xdg);
    set("HOME", GetParam().home);
    EXPECT_EQ(eng::defaultDataDirectory(), fs::path(GetParam().expected));
    EXPECT_EQ(eng::settingsFilePath(), fs::path(GetParam().expected) / "settings.plist");
}

// An absolute XDG_DATA_HOME is used with the game's folder added to it; in the other rows the
// result is .local/share below HOME, with the same folder added.
INSTANTIATE_TEST_SUITE_P(Table, SettingsLocation,
                         testing::Values(LocationCase{"/data/xdg", "/home/kid", "/data/xdg/brimlab"},
                                         LocationCase{nullptr, "/home/kid", "/home/kid/.local/share/brimlab"},
                                         LocationCase{"", "/home/kid", "/home/kid/.local/share/brimlab"},
                                         // A relative XDG_DATA_HOME is invalid and ignored.
                                         LocationCase{"relative/dir", "/home/kid",
                                                      "/home/kid/.local/share/brimlab"}),
                         [](const testing::TestParamInfo<LocationCase>& info) {
                             // The pointer is null in the unset row, so a word stands in for it in
                             // the test name.
                             return test::paramName(info.index, info.param.xdg ? info.param.xdg : "unset");
                         });

TEST(SettingsLocationOverride, DataDirOptionNamesTheFolder) {
    // A folder named explicitly is used as it is, with no game folder added below it, and the
    // space in it is kept.
    EXPECT_EQ(eng::settingsFilePath(fs::path("/tmp/some dir")), fs::path("/tmp/some dir/settings.plist"));
}

// ---- Crash safety -----------------------------------------------------------------------------------------

// The child rewrites every value on each flush, so that a file mixing two flushes would show: "n" and the
// numbers in "payload" always agree in a whole file.
std::string payloadFor(int n) {
    // Repeats n 2000 times, 16 to a line, which makes 125 lines. For n = 7 that is 4000 bytes, and
    // it grows with the digits, so a file cut short or put together from two saves cannot match
    // the expected text.
    std::string s;
    for (int i = 0; i < 2000; ++i)
        s += std::to_string(n) + (i % 16 == 15 ? "\n" : " ");
    return s;
}

// Runs in a child until it is killed. It leaves by itself only through _exit, with status 3 or 4,
// and the parent treats either as a failure.
[[noreturn]] void flushForever(const fs::path& file) {
    SettingsStore store(file);
    if (store.movedAside()) ::_exit(3); // the parent would see the damaged file anyway
    // Continues from the number on disk, so a new child never starts below the last completed
    // save. The parent relies on this when it checks that n does not fall between rounds.
    for (int n = store.getInt("n") + 1;; ++n) {
        store.setInt("n", n);
        store.setString("payload", payloadFor(n));
        store.setFloat("ratio", static_cast<float>(n) / 4.0f);
        store.setBool("odd", n % 2 == 1);
        if (!store.flush()) ::_exit(4);
    }
}

TEST_F(Settings, KillDuringFlushLoopNeverLeavesADamagedFile) {
    // A fixed seed gives the same delays on each run; where in a save the kill lands still depends
    // on the machine.
    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    int lastSeen = 0;
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Does not return, so the child never goes on into the parent's part of the loop.
        if (child == 0) flushForever(file());
        if (round == 0) {
            // However slow the disk, let one flush complete first, so that later rounds have an old file.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!fs::exists(file()) && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped it can write no more, so the file read below is final for this
        // round.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself with status " << WEXITSTATUS(status);

        ASSERT_TRUE(fs::exists(file())) << "no file after round " << round;
        // Parsed directly and not opened with a store, because a store would move a damaged file
        // aside and hide the very thing this test looks for.
        const eng::PlistParseResult parsed = eng::parsePlistChecked(test::readFile(file()));
        ASSERT_TRUE(parsed.ok()) << "round " << round << ": " << parsed.error;
        const int n = parsed.value["n"].asInt();
        // Equal is allowed: with a delay near zero the child may be killed before it completes a
        // save, and the file from the round before remains.
        ASSERT_GE(n, lastSeen) << "round " << round << " went back to an older file";
        // Recomputed from n, so a file with the number of one save and the payload of another
        // fails even though it parses.
        EXPECT_EQ(parsed.value["payload"].asString(), payloadFor(n)) << "round " << round;
        EXPECT_EQ(parsed.value["ratio"].asFloat(), static_cast<float>(n) / 4.0f);
        EXPECT_EQ(parsed.value["odd"].asBool(), n % 2 == 1);
        lastSeen = n;
    }
    EXPECT_GT(lastSeen, 0) << "no flush ever completed; the kills proved nothing";
    // Covers the children as well: each opened the file left by the kill before it, and none of
    // them found it damaged.
    EXPECT_TRUE(damagedFilesIn(dir.path()).empty());
}

// Two writers on one file (two copies of the game that got past the lock, or a lock the system does not
// keep): each has a temporary file of its own, so the file is always one writer's whole file.
TEST_F(Settings, TwoWritersKilledAtAnyMomentNeverLeaveADamagedFile) {
    std::mt19937 random(20250101);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    int completeRounds = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t children[2];
        // Both writers start from the same file and count on their own, so they often save the
        // same numbers over one another.
        for (pid_t& child : children) {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) flushForever(file());
        }
        if (round == 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!fs::exists(file()) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        // Both are killed before either is waited for, so one writer does not carry on alone while
        // the other is being reaped.
        for (pid_t child : children)
            ::kill(child, SIGKILL);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status))
                << "a writer stopped by itself with status " << WEXITSTATUS(status) << " in round " << round;
        }
        ASSERT_TRUE(fs::exists(file())) << "no file after round " << round;
        const eng::PlistParseResult parsed = eng::parsePlistChecked(test::readFile(file()));
        ASSERT_TRUE(parsed.ok()) << "round " << round << ": " << parsed.error;
        // Not compared with the round before: a writer that lags behind may replace a higher
        // number with its own lower one. Only the wholeness of the file is required.
        const int n = parsed.value["n"].asInt();
        ASSERT_EQ(parsed.value["payload"].asString(), payloadFor(n)) << "round " << round;
        // Adds 1 for a round that left a completed save. The check after the loop then shows that
        // the rounds tested real files.
        completeRounds += n > 0;
    }
    EXPECT_GT(completeRounds, 0);
    EXPECT_TRUE(damagedFilesIn(dir.path()).empty());
}

} // namespace

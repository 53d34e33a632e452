// What a child keeps whatever the settings file holds: a progress that is no whole number from 1 to 12, a
// language flag without its language, a choice of language saved in one go, and the notice shown while the
// progress cannot be saved.
#include "app/stored_values.h"
#include "engine/query.h"
#include "frontend_fixture.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"
#include "screens/SaveNotice.h"
#include "support/log_capture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using frontend::FrontEnd;
using frontend::localDate;

// Checks that damaged settings still give a usable progress and language, that a language choice
// is saved whole, and that a notice shows while saving fails. For a second launch the helper runs
// a first one, lets the test change the store, flushes it and opens it again, so the change has to
// pass through the file. The result is then read from the stored value, from the file and from the
// map, where an unlocked icon has full opacity. The notice tests swap in stores that cannot save.
class StoredProgressTest : public FrontEnd {
  protected:
    // A store as a second launch finds it: the first launch ran, then `prepare` left its mark.
    void secondLaunchWith(const std::function<void(eng::SettingsStore&)>& prepare) {
        launch(localDate(2023, 4, 29));
        prepare(*store);
        // The change must be on disk before the store is opened again, or the second launch would
        // not see it.
        ASSERT_TRUE(store->flush());
        openStore();
        launch(localDate(2023, 4, 30));
    }
    Levelscreen* openMap() {
        show(Levelscreen::scene());
        harness->advance(1.1f);
        return screen<Levelscreen>();
    }
    int brightIcons(Levelscreen* map) {
        int n = 0;
        for (int i = 1; i <= 12; ++i)
            n += map->icon(i)->opacity() == 255;
        return n;
    }
};

// `store` makes the change between the two launches, and `progress` is what must be read after the
// second.
struct ProgressCase {
    const char* name;
    std::function<void(eng::SettingsStore&)> store;
    int progress;
};

TEST_F(StoredProgressTest, AnyStoredPhaseReadsAsTheNearestValidProgressAndIsRepaired) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The inner lambda copies `v` because it runs after `real` has returned. Narrowing to float
    // keeps NaN and infinity, and 5.7 still cuts to 5.
    auto real = [](double v) { return [v](eng::SettingsStore& s) { s.setFloat("phase", float(v)); }; };
    // Numbers lose their fraction and are held within 1 to 12, so 99 and infinity give 12 and -5
    // gives 1. Text counts if it spells a number; words, NaN and a missing key give 1.
    const ProgressCase cases[] = {
        {"zero", [](eng::SettingsStore& s) { s.setInt("phase", 0); }, 1},
        {"negative", [](eng::SettingsStore& s) { s.setInt("phase", -5); }, 1},
        {"above_twelve", [](eng::SettingsStore& s) { s.setInt("phase", 99); }, 12},
        {"text_of_a_number", [](eng::SettingsStore& s) { s.setString("phase", " 4 "); }, 4},
        {"text_of_a_real", [](eng::SettingsStore& s) { s.setString("phase", "6.0"); }, 6},
        {"words", [](eng::SettingsStore& s) { s.setString("phase", "three"); }, 1},
        {"true", [](eng::SettingsStore& s) { s.setBool("phase", true); }, 1},
        {"false", [](eng::SettingsStore& s) { s.setBool("phase", false); }, 1},
        {"nan", real(nan), 1},
        {"real", real(5.7), 5},
        {"infinity", real(std::numeric_limits<double>::infinity()), 12},
        {"missing", [](eng::SettingsStore& s) { s.remove("phase"); }, 1},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Each case needs a real first launch, so the file of the case before has to go. With the
        // error code a failed removal does not throw.
        std::filesystem::remove(data / "settings.plist", ec);
        openStore();
        test::LogCapture log;
        secondLaunchWith(c.store);
        EXPECT_EQ(storedProgress(), c.progress);
        // Repaired on disk, as a whole number, so that the next start reads it as it is.
        const eng::SettingsStore onDisk(data / "settings.plist");
        const eng::PlistValue* stored = onDisk.values().find("phase");
        // Stops here if the key is absent, since the next checks dereference the pointer.
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(stored->isInteger());
        EXPECT_EQ(stored->asInt(), c.progress);
        EXPECT_EQ(brightIcons(openMap()), c.progress) << "the map unlocks what the progress allows";
    }
}

TEST_F(StoredProgressTest, AValidProgressIsLeftAsItIs) {
    secondLaunchWith([](eng::SettingsStore& s) { s.setInt("phase", 9); });
    // Counted after both launches, so that only a write by the read or the repair below can change
    // it.
    const std::uint64_t writes = store->fileWrites();
    EXPECT_EQ(storedProgress(), 9);
    repairStoredProgress();
    EXPECT_EQ(store->fileWrites(), writes);
    EXPECT_EQ(brightIcons(openMap()), 9);
}

TEST_F(StoredProgressTest, ALanguageFlagWithoutItsLanguageFallsBackToTheDevice) {
    setDeviceLanguageOverride("fr");
    // The flag says that a language was chosen, but the key that says which one is gone, so the
    // flag alone must not decide.
    secondLaunchWith([](eng::SettingsStore& s) {
        s.setBool("IsLocalAppLanguage", true);
        s.remove("MyMultiLanguageID");
    });
    harness->advance(1.1f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_EQ(LanguageID, 1) << "French, as the device says; not Chinese";
}

class LanguageChoiceTest : public FrontEnd {};

TEST_F(LanguageChoiceTest, TheChoiceIsOneSaveHoldingBothKeys) {
    launch(localDate(2023, 4, 29));
    harness->advance(3.6f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    harness->tap({945, 685});
    ASSERT_NE(screen<LanguageSelection>(), nullptr);
    // Taken once the overlay is open, so that saves made by the launch or by opening it are not
    // counted.
    const std::uint64_t writes = store->fileWrites();
    harness->tap({605, 594}); // German
    harness->step();
    EXPECT_EQ(store->fileWrites(), writes + 1) << "a stop between two saves would keep only half the choice";
    const eng::SettingsStore reread(data / "settings.plist");
    EXPECT_TRUE(reread.getBool("IsLocalAppLanguage"));
    EXPECT_EQ(reread.getInt("MyMultiLanguageID"), 2);
}

class SaveNoticeTest : public FrontEnd {
  protected:
    bool noticeShown() { return eng::textDrawn(harness->director().runningScene(), SaveNotice::kTextKey); }
};

TEST_F(SaveNoticeTest, ShownOnTheTitleAndTheMapOnlyWhileSavingFails) {
    // A file where the data folder should be: nothing can be saved.
    data.write("blocked", "not a folder");
    // The assignment below destroys the old store, so the engine must let go of its pointer first.
    eng::setSettings(nullptr);
    store = std::make_unique<eng::SettingsStore>(data / "blocked/settings.plist");
    eng::setSettings(store.get());
    test::LogCapture log;
    launch(localDate(2023, 4, 29));
    harness->advance(1.1f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_TRUE(noticeShown());
    show(Levelscreen::scene());
    harness->advance(1.1f);
    EXPECT_TRUE(noticeShown());
    // Still a single line after two screens have been opened on the same failing store.
    EXPECT_EQ(log.count("cannot save the settings"), 1u) << "said once in the log";

    // The folder can be made again: the next save works and the notice goes.
    std::filesystem::remove(data / "blocked");
    store->setInt("phase", 2);
    ASSERT_TRUE(store->flush());
    // The map stays open during this wait, so the notice has to vanish from a screen already
    // showing it.
    harness->advance(0.6f);
    EXPECT_FALSE(noticeShown());
    show(HelloWorld::scene());
    harness->step();
    EXPECT_FALSE(noticeShown());
}

TEST_F(SaveNoticeTest, ShownWhenTheStoreDoesNotSaveAtAll) {
    eng::setSettings(nullptr);
    // The second argument is the reason why this store does not save. The notice must show on the
    // first frame, without a launch having tried to write.
    store =
        std::make_unique<eng::SettingsStore>(data / "settings.plist", "another copy of the game is running");
    eng::setSettings(store.get());
    show(HelloWorld::scene());
    harness->step();
    EXPECT_TRUE(noticeShown());
}

TEST_F(SaveNoticeTest, HiddenWhileSavingWorks) {
    launch(localDate(2023, 4, 29));
    harness->advance(1.1f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_FALSE(noticeShown());
    show(Levelscreen::scene());
    harness->advance(1.1f);
    EXPECT_FALSE(noticeShown());
}

} // namespace

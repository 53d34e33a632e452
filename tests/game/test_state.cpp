// Game state: the date object, the first-launch defaults, the globals' start values and the host bridge's
// view scaling.
#include "app/first_launch.h"
#include "engine/action.h"
#include "frontend_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using frontend::FrontEnd;
using frontend::localDate;

// Checks the date object, the settings written on a first launch, the start values of the globals
// and the scaling of the running scene. Dates are built from a given year, month and day. The
// settings tests run the defaults against a store and read back its keys, values and order. Much
// of the tested state is global and outlasts a single call, so resetGlobals() is used to return to
// known values.
TEST(GameDateTest, DaysPerMonthFollowTheYearOfTheDate) {
    struct Case {
        int year;
        int days[12];
    };
    const Case cases[] = {
        {2023, {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
        {2024, {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
        // Every year divisible by 4 has a 29-day February here, centuries included.
        {2100, {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
    };
    for (const Case& c : cases) {
        // Only the year matters here: getNoofDays() takes the month as an argument, with 1 for
        // January, while getMonth() counts from 0.
        auto date = localDate(c.year, 6, 15);
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(date->getNoofDays(m), c.days[m - 1]) << c.year << "-" << m;
    }
}

TEST(GameDateTest, BreaksTheTimeIntoLocalFields) {
    // Puts timezoneOffset back to 2147483647, its value before any date has read the offset.
    resetGlobals();
    auto date = localDate(2024, 2, 29); // a Thursday
    EXPECT_EQ(date->getDay(), 29);
    EXPECT_EQ(date->getMonth(), 1);
    EXPECT_EQ(date->getYear(), 2024);
    EXPECT_EQ(date->getWeek(), 4);
    EXPECT_EQ(date->getHours(), 12);
    EXPECT_EQ(date->getUtcSeconds(), date->getEpochSeconds() - date->getTimezoneOffset());

    // 86400 seconds are one day, so 29 February becomes 1 March, month 2. The second argument is
    // in microseconds: 250000 adds 0.25 to getTime().
    date->setTime(date->getEpochSeconds() + 86400, 250000);
    EXPECT_EQ(date->getDay(), 1);
    EXPECT_EQ(date->getMonth(), 2);
    EXPECT_DOUBLE_EQ(date->getTime(), double(date->getEpochSeconds()) + 0.25);

    // The offset is read once and then shared through timezoneOffset.
    EXPECT_NE(timezoneOffset, 2147483647);
    // Taken before the offset changes: setTimezoneOffset() keeps the UTC instant and moves the
    // local seconds, which become utc + 3600.
    const int64_t utc = date->getUtcSeconds();
    date->setTimezoneOffset(3600);
    EXPECT_EQ(timezoneOffset, 3600);
    EXPECT_EQ(date->getEpochSeconds(), utc + 3600);
    resetGlobals();
}

class FirstLaunchTest : public FrontEnd {};

// The keys of a first launch, in the order they are first written.
std::vector<std::string> expectedKeyOrder(const std::vector<int>& dayKeys) {
    std::vector<std::string> keys;
    for (int i = 1; i <= 9; ++i)
        keys.push_back("Level_Status" + std::to_string(i));
    keys.push_back("phase");
    keys.push_back("RemainingGameToPlay");
    for (int i = 1; i <= 6; ++i)
        keys.push_back("RemainingMiniGameToPlay_" + std::to_string(i));
    for (const char* k : {"isGameLaunchFirstTime", "TotalCoinsInGame", "CurrentLevel", "RewardDate",
                          "RewardMonth", "RewardYear"})
        keys.push_back(k);
    for (int d : dayKeys)
        keys.push_back("isEnabled" + std::to_string(d));
    return keys;
}

TEST_F(FirstLaunchTest, DayKeysRunOnIntoTheNextMonth) {
    struct Case {
        int year, month, day;
        std::vector<int> dayKeys; // written with the values 0, 1, 2, 3, 4
    };
    // Five days in a row from the launch day. From 29 April, 29 and 30 still fit into the month's
    // 30 days, and the other three start again at 1.
    const Case cases[] = {
        {2023, 4, 29, {29, 30, 1, 2, 3}},  // a 30-day month
        {2024, 2, 27, {27, 28, 29, 1, 2}}, // February of a leap year
        {2023, 2, 27, {27, 28, 1, 2, 3}},    {2023, 12, 31, {31, 1, 2, 3, 4}},
        {2023, 1, 10, {10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        // The counter for wrapped days outlives a run. Without this reset the second case would go
        // on at 4 instead of 1.
        resetGlobals();
        store = std::make_unique<eng::SettingsStore>();
        eng::setSettings(store.get());
        // resetGlobals() already leaves 1 here, so another value is needed to show that the run
        // itself sets the phase.
        phase = 9;

        runFirstLaunchDefaults(*localDate(c.year, c.month, c.day));

        std::vector<std::string> keys;
        for (auto& [key, value] : store->values())
            keys.push_back(key);
        EXPECT_EQ(keys, expectedKeyOrder(c.dayKeys));
        // The fallback of -1 tells a missing key from the 0 stored for the first day.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(store->getInt("isEnabled" + std::to_string(c.dayKeys[size_t(k)]), -1), k);
        EXPECT_EQ(store->getInt("RewardDate"), c.day);
        EXPECT_EQ(store->getInt("RewardMonth"), c.month);
        EXPECT_EQ(store->getInt("RewardYear"), c.year);
        EXPECT_EQ(phase, 1);
    }
}

TEST_F(FirstLaunchTest, WritesTheStoredFormatToDisk) {
    runFirstLaunchDefaults(*localDate(2023, 4, 29));
    // Nothing here calls flush(), so the run itself has to bring the defaults to disk before this
    // second store reads them.
    eng::SettingsStore reread(data / "settings.plist");
    EXPECT_EQ(reread.values(), store->values());
    EXPECT_EQ(reread.getInt("phase"), 1);
    EXPECT_TRUE(reread.getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(reread.getInt("TotalCoinsInGame"), 50);
    EXPECT_EQ(reread.getInt("RemainingGameToPlay"), 6);
    EXPECT_EQ(reread.getInt("CurrentLevel"), 1);
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(reread.contains("Level_Status" + std::to_string(i)));
}

TEST_F(FirstLaunchTest, TheWrappedDayCounterLivesForTheProcess) {
    runFirstLaunchDefaults(*localDate(2023, 4, 29)); // uses wrapped days 1, 2, 3
    store = std::make_unique<eng::SettingsStore>();
    eng::setSettings(store.get());
    runFirstLaunchDefaults(*localDate(2023, 4, 30));
    std::vector<std::pair<std::string, int>> dayKeys;
    for (auto& [key, value] : store->values())
        if (key.starts_with("isEnabled")) dayKeys.emplace_back(key, value.asInt());
    // 30 April is the last day of its month, so four keys wrap. The first run used up 1 to 3, and
    // the counter goes on with 4 to 7.
    const std::vector<std::pair<std::string, int>> expected = {
        {"isEnabled30", 0}, {"isEnabled4", 1}, {"isEnabled5", 2}, {"isEnabled6", 3}, {"isEnabled7", 4}};
    EXPECT_EQ(dayKeys, expected);
}

TEST(GlobalsTest, ResetGivesTheProcessStartValues) {
    // Each global gets a value other than its start value, so one that the reset leaves out fails
    // below.
    phase = 7;
    is_Sound_on = 0;
    LanguageID = 4;
    isOpenConlusion = is_conclusion_screen = LevelScroll = multi_lang_open = isFromMainScreen = true;
    from_class = isPopup = IsScaleWithAnimation = true;
    ScalePixels = 3;
    timezoneOffset = 0;
    checkwinsize = isIphone5 = I5_Height = 1;
    POSX = POSY = 2;
    resetGlobals();
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(is_Sound_on, 1);
    EXPECT_EQ(LanguageID, 13);
    EXPECT_FALSE(isOpenConlusion || is_conclusion_screen || LevelScroll || multi_lang_open ||
                 isFromMainScreen);
    EXPECT_FALSE(from_class || isPopup || IsScaleWithAnimation);
    EXPECT_FLOAT_EQ(ScalePixels, 100);
    EXPECT_EQ(timezoneOffset, 2147483647);
    EXPECT_EQ(checkwinsize + isIphone5 + I5_Height, 0);
    EXPECT_FLOAT_EQ(POSX, 1);
    EXPECT_FLOAT_EQ(POSY, 1);
}

class ScaleMyViewTest : public FrontEnd {};

TEST_F(ScaleMyViewTest, ScalesTheRunningSceneTowardsTheBannerShare) {
    store->setBool("Ad_Gravity_Bottom", true);
    show(eng::Scene::create());
    harness->step();
    eng::Scene* scene = harness->scene();

    ScaleMyView("90");
    EXPECT_TRUE(IsScaleWithAnimation);
    // The number in the text plus one: 90 + 1 = 91. The stored ratio is one step further, (91 + 1)
    // / 100 = 0.92.
    EXPECT_FLOAT_EQ(ScalePixels, 91);
    // A bottom banner: the top edge stays where it is.
    EXPECT_EQ(scene->anchor(), (eng::Vec2{0.5f, 1}));
    EXPECT_FLOAT_EQ(store->getFloat("Scale_Ratio"), 0.92f);
    harness->advance(0.5f);
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->scaleY(), 0.92f);

    // The same share again changes nothing and stores nothing.
    store->setFloat("Scale_Ratio", 0.5f);
    // The 0.5 planted above would be overwritten if the unchanged share were stored again.
    ScaleMyView("90");
    EXPECT_EQ(scene->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(store->getFloat("Scale_Ratio"), 0.5f);

    store->setBool("Ad_Gravity_Bottom", false);
    // Text without a number counts as 0, which gives 0 + 1 = 1 and a ratio of (1 + 1) / 100 =
    // 0.02. With the banner not at the bottom, the bottom edge is the one that stays.
    ScaleMyView("not a number");
    EXPECT_EQ(scene->anchor(), (eng::Vec2{0.5f, 0}));
    EXPECT_FLOAT_EQ(ScalePixels, 1);
    EXPECT_FLOAT_EQ(store->getFloat("Scale_Ratio"), 0.02f);
}

TEST_F(ScaleMyViewTest, WithoutARunningSceneOnlyTheGlobalsChange) {
    ScaleMyView("50");
    EXPECT_FLOAT_EQ(ScalePixels, 51);
    EXPECT_FALSE(store->contains("Scale_Ratio"));
}

} // namespace

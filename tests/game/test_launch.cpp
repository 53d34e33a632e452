// Launch, splash, background and foreground: the application delegate on a headless engine.
#include "app/SplashScreen.h"
#include "frontend_fixture.h"
#include "screens/BrimlabLevel.h"
#include "screens/HelloWorld.h"
#include "screens/Levelscreen.h"

#include <gtest/gtest.h>

namespace {

using frontend::FrontEnd;
using frontend::localDate;
using Kind = eng::RecordingAudio::Kind;

class LaunchTest : public FrontEnd {};

TEST_F(LaunchTest, FirstLaunchTellsTheHostAndShowsTheSplashForOneSecond) {
    launch(localDate(2023, 4, 29));
    const std::vector<HostCall> expected = {
        {"setTrackerWithTrackingId", analyticsTrackingId()},
        {"call_multilang", "13"},
        {"hideMore", ""},
        {"mainScreenFalse", ""},
    };
    EXPECT_EQ(host.calls(), expected);
    EXPECT_TRUE(store->getBool("isGameLaunchFirstTime"));
    EXPECT_EQ(store->getInt("phase"), 1);
    EXPECT_FLOAT_EQ(store->getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(store->getBool("Ad_Gravity_Bottom"));
    EXPECT_FLOAT_EQ(harness->director().animationInterval(), 1.0f / 60);

    harness->step();
    ASSERT_NE(screen<SplashScreen>(), nullptr);
    EXPECT_TRUE(harness->shown("Splash_ipad_landscape@Normal.png"));
    // Touching the splash does not shorten it.
    harness->tap({512, 384});
    harness->advance(0.9f);
    EXPECT_NE(screen<SplashScreen>(), nullptr);
    harness->advance(0.1f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_EQ(screen<SplashScreen>(), nullptr);

    EXPECT_EQ(audio.currentMusic(), "main screen.mp3");
    EXPECT_TRUE(audio.musicLoops());
    // The splash starts the music silent; the title screen then sets 0.1.
    auto volumes = audio.eventsOf(Kind::SetMusicVolume);
    ASSERT_GE(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes.front().musicVolume, 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
}

TEST_F(LaunchTest, ASecondLaunchRewritesOnlyTheViewScaling) {
    launch(localDate(2023, 4, 29));
    store->setFloat("Scale_Ratio", 0.5f);
    store->setBool("Ad_Gravity_Bottom", false);
    store->setInt("phase", 7);
    ASSERT_TRUE(store->flush());
    eng::PlistDict before = store->values();

    openStore();
    launch(localDate(2024, 2, 28));

    eng::PlistDict after = store->values();
    ASSERT_EQ(after.size(), before.size());
    for (auto& [key, value] : before) {
        if (key == "Scale_Ratio" || key == "Ad_Gravity_Bottom") continue;
        ASSERT_NE(after.find(key), nullptr) << key;
        EXPECT_EQ(*after.find(key), value) << key;
    }
    EXPECT_FLOAT_EQ(store->getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(store->getBool("Ad_Gravity_Bottom"));
    // And it is on disk.
    eng::SettingsStore reread(data / "settings.plist");
    EXPECT_EQ(reread.values(), store->values());
}

TEST_F(LaunchTest, SettlesAProvisionalLanguage) {
    struct Case {
        const char* device;
        int chosen; // -1: the child has not chosen
        int languageId;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"en", -1, 13, {"13"}},
        {"zh", -1, 54, {"54"}},
        {"fr", -1, 19, {"19"}},
        // Not a language of the game: the provisional id is told, then English's device id is kept.
        {"pt", -1, 13, {"38"}},
        // A stored choice wins over every device language, and is told twice.
        {"zh", 1, 1, {"1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.chosen));
        host.clear();
        store = std::make_unique<eng::SettingsStore>();
        eng::setSettings(store.get());
        if (c.chosen >= 0) {
            store->setBool("IsLocalAppLanguage", true);
            store->setInt("MyMultiLanguageID", c.chosen);
        }
        setDeviceLanguageOverride(c.device);
        launch(localDate(2023, 6, 1));
        EXPECT_EQ(LanguageID, c.languageId);
        std::vector<std::string> told;
        for (auto& call : host.calls())
            if (call.method == "call_multilang") told.push_back(call.argument);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(LaunchTest, TheBackgroundFreezesAndSilencesTheGame) {
    launch(localDate(2023, 4, 29));
    harness->step();
    audio.playMusic("main screen.mp3", true);
    audio.playEffect("Tap sound.mp3");
    harness->background();
    EXPECT_FALSE(harness->director().isAnimating());
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_TRUE(audio.playingEffects().front().paused);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0);
    // No frames, so the splash's second does not run out.
    harness->advance(3);
    EXPECT_NE(screen<SplashScreen>(), nullptr);
    harness->foreground();
    harness->advance(1);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(LaunchTest, TheForegroundBringsBackWhatTheSoundSettingAllows) {
    struct Case {
        int soundOn;
        bool narration;
        bool resumed;
        float musicVolume;
    };
    const Case cases[] = {
        {1, false, true, 0.1f},
        // Music off: nothing resumes, but new effects and narrations are heard again.
        {0, false, false, 0.0f},
        // The popup's narration is the music: full volume even with the music off; it stays paused then.
        {0, true, false, 1.0f},
        {1, true, true, 1.0f},
    };
    launch(localDate(2023, 4, 29));
    harness->step();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.soundOn) + (c.narration ? " narration" : ""));
        is_Sound_on = c.soundOn;
        is_conclusion_screen = c.narration;
        audio.playMusic("Conclusion3.mp3", false);
        audio.playEffect("Tap sound.mp3");
        harness->background();
        size_t mark = audio.mark();
        harness->foreground();
        EXPECT_TRUE(harness->director().isAnimating());
        EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
        EXPECT_FLOAT_EQ(audio.musicVolume(), c.musicVolume);
        EXPECT_EQ(audio.musicPaused(), !c.resumed);
        EXPECT_EQ(audio.eventsOf(Kind::ResumeAllEffects, mark).size(), c.resumed ? 1u : 0u);
        audio.stopAllEffects();
    }
}

// The whole front-end with a mouse: splash, title, play, the map's intro scroll, experiment 1, its equipment,
// and on to the popup.
TEST_F(LaunchTest, WalksFromTheSplashToTheInstructionPopup) {
    bool popupOpenedForInstruction = false;
    registerPopupScene([&] {
        popupOpenedForInstruction = !isOpenConlusion;
        return eng::Scene::create();
    });
    launch(localDate(2023, 4, 29));
    harness->advance(1.1f);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    harness->advance(4.5f); // the play button has arrived
    harness->tap({512, 210});
    harness->advance(1.1f);
    auto* map = screen<Levelscreen>();
    ASSERT_NE(map, nullptr);
    harness->advance(3.1f); // intro scroll down to experiment 1
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, 0);
    harness->tap({260, 300});
    harness->advance(1.1f);
    ASSERT_NE(screen<BrimlabLevel>(), nullptr);
    EXPECT_EQ(phase, 1);
    harness->tap({950, 685});
    harness->step();
    EXPECT_TRUE(popupOpenedForInstruction);
    EXPECT_EQ(screen<BrimlabLevel>(), nullptr);
}

} // namespace

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/voices.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// An asset root with a default (English) set and a French set that lacks one narration.
class Voices : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = eng::assetSearchPath();
        eng::setAssetSearchPath({root.path()});
        root.write("take a beaker.mp3", "en");
        root.write("fill it with water.mp3", "en");
        root.write("Instruction1.mp3", "en");
        root.write("voices/fr/take a beaker.mp3", "fr");
        root.write("voices/fr/Instruction1.mp3", "fr");
        voices.onStart = [this](const eng::VoiceAudio::Started& s) { started.push_back(s); };
        voices.onStop = [this](unsigned id) { stops.push_back(id); };
    }
    void TearDown() override { eng::setAssetSearchPath(saved_); }

    test::TempDir root;
    test::LogCapture log;
    eng::RecordingAudio mixer;
    eng::VoiceAudio voices{&mixer};
    std::vector<eng::VoiceAudio::Started> started;
    std::vector<unsigned> stops;

  private:
    std::vector<std::filesystem::path> saved_;
};

TEST_F(Voices, TheLanguageSetFirstThenTheDefaultSetByTheNameTheGameAsks) {
    struct Case {
        const char* language;
        const char* file;
        const char* asset;
        const char* voice;
    };
    const Case cases[] = {
        {"fr", "take a beaker.mp3", "voices/fr/take a beaker.mp3", "fr"},
        {"fr", "fill it with water.mp3", "fill it with water.mp3", "en"}, // not in the French set
        {"en", "take a beaker.mp3", "take a beaker.mp3", "en"},
        {"", "take a beaker.mp3", "take a beaker.mp3", "en"},
        {"ja", "take a beaker.mp3", "take a beaker.mp3", "en"}, // no Japanese set at all
    };
    for (const Case& c : cases) {
        voices.setLanguage(c.language);
        mixer.clearEvents();
        const unsigned id = voices.playEffect(c.file);
        ASSERT_EQ(mixer.events().size(), 1u) << c.language << " " << c.file;
        EXPECT_EQ(mixer.events()[0].file, c.asset) << c.language << " " << c.file;
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started.back().file, c.file);
        EXPECT_EQ(started.back().voice, c.voice) << c.language << " " << c.file;
        EXPECT_EQ(started.back().id, id);
        EXPECT_NE(id, 0u);
    }
    // The popup speaks on the music channel: looked up the same way.
    voices.setLanguage("fr");
    voices.playMusic("Instruction1.mp3", false);
    EXPECT_EQ(mixer.currentMusic(), "voices/fr/Instruction1.mp3");
    EXPECT_EQ(started.back().id, eng::VoiceAudio::kMusic);
    EXPECT_EQ(started.back().voice, "fr");
}

TEST_F(Voices, ASoundInNoSetIsSilentAndLoggedOnce) {
    voices.setLanguage("fr");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(voices.playEffect("take a bekaer.mp3"), 0u);
    EXPECT_TRUE(mixer.events().empty()) << "nothing reaches the mixer";
    EXPECT_EQ(log.count("take a bekaer.mp3"), 1u);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_TRUE(started[0].asset.empty());
}

TEST_F(Voices, NamesThatLeaveTheRootAreNotLookedForInASet) {
    root.write("voices/secret.mp3", "x");
    voices.setLanguage("fr");
    // "voices/fr/../secret.mp3" would be inside the root, but the game's name itself is refused.
    EXPECT_EQ(voices.lookUp("../secret.mp3"), "");
}

TEST_F(Voices, StopsAreReportedWithTheirIds) {
    const unsigned id = voices.playEffect("take a beaker.mp3");
    voices.stopEffect(id);
    voices.stopAllEffects();
    voices.stopMusic();
    EXPECT_EQ(stops, (std::vector<unsigned>{id, 0u, eng::VoiceAudio::kMusic}));
    EXPECT_FALSE(mixer.isEffectPlaying("take a beaker.mp3"));
}

// Whatever the voice layer does not change reaches the mixer as it is: a layer in front of it that sets one
// narration's level (the parents' voice volume) is heard.
TEST_F(Voices, CallsItDoesNotChangeReachTheMixer) {
    const unsigned id = voices.playEffect("take a beaker.mp3");
    voices.setEffectGain(id, 0.25f);
    voices.setMusicVolume(0.1f);
    voices.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.effectGain(id), 0.25f);
    EXPECT_FLOAT_EQ(voices.musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(voices.effectsVolume(), 0.5f);
}

} // namespace

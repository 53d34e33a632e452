// The parents' voice settings on the narrator: the voice's language, captions and the voice volume, through
// the program's own chain (narrator, sound groups, mixer).
#include "app/narrator.h"
#include "app/parents.h"
#include "lab/SoundAction.h"
#include "lab_fixture.h"

#include <gtest/gtest.h>

namespace {

class ParentsVoice : public labtest::Lab {
  protected:
    ParentsVoice() {
        ParentCorner::get().reset();
        Narrator::get().reset();
        ParentCorner::get().load(data.path());
        // As the program builds it: the sound groups next to the mixer, the narrator's voice sets in front.
        ParentCorner::get().installAudio();
        Narrator::get().voices().setTarget(&eng::audio());
        eng::setAudio(&Narrator::get().voices());
        LanguageID = 1; // French
        auto scene = eng::Scene::create();
        speaker = eng::Node::create();
        scene->addChild(speaker);
        show(scene);
        step();
    }
    ~ParentsVoice() override {
        Narrator::get().setCaptions(false);
        Narrator::get().reset();
        ParentCorner::get().reset();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Narrator::get().beforeFrame();
            harness->step();
        }
        Narrator::get().beforeFrame();
    }
    // The id of the last effect started with this asset name.
    unsigned lastId(const std::string& asset) const {
        unsigned id = 0;
        for (auto& e : audio.eventsOf(eng::RecordingAudio::Kind::PlayEffect))
            if (e.file == asset) id = e.id;
        return id;
    }
    std::shared_ptr<eng::Node> speaker;
};

TEST_F(ParentsVoice, EnglishVoiceAndCaptionsFollowTheParentsSettings) {
    ASSERT_TRUE(ParentCorner::get().change("captions", "on"));
    speaker->runAction(SoundAction::create("take a beaker.mp3", 5));
    step(2);
    EXPECT_EQ(Narrator::get().lastVoice(), "fr");
    EXPECT_EQ(Narrator::get().captionShown(), "Prends un bécher.");
    ASSERT_TRUE(ParentCorner::get().change("voice_language", "english"));
    // The narrator takes the language before each frame.
    step();
    speaker->stopAllActions();
    speaker->runAction(SoundAction::create("take a beaker.mp3", 5));
    step(2);
    EXPECT_EQ(Narrator::get().lastVoice(), "en");
    EXPECT_NE(lastId("take a beaker.mp3"), 0u) << "the English asset, not voices/fr/";
    EXPECT_EQ(Narrator::get().captionShown(), Narrator::get().caption("en", "take a beaker.mp3")->text);
    ASSERT_TRUE(ParentCorner::get().change("captions", "off"));
    step();
    EXPECT_EQ(Narrator::get().captionShown(), "");
}

TEST_F(ParentsVoice, TheVoiceVolumeReachesANarrationFromALanguagesVoiceSet) {
    ASSERT_TRUE(ParentCorner::get().change("voice_volume", "30"));
    speaker->runAction(SoundAction::create("take a beaker.mp3", 5));
    eng::audio().playEffect("Tap sound.mp3");
    step(2);
    const unsigned voice = lastId("voices/fr/take a beaker.mp3");
    ASSERT_NE(voice, 0u);
    EXPECT_FLOAT_EQ(audio.effectGain(voice), 0.3f);
    EXPECT_FLOAT_EQ(audio.effectGain(lastId("Tap sound.mp3")), 1.0f);
    // The popup's spoken instruction on the music channel, at the game's 1.0.
    eng::audio().playMusic("Instruction1.mp3", false);
    eng::audio().setMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
}

} // namespace

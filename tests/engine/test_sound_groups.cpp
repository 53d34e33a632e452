// Sound groups: each kind of sound at its own share of the game's volume, reaching the engine behind.
#include "engine/sound_groups.h"

#include <gtest/gtest.h>

namespace {

using eng::SoundGroup;

class SoundGroupsTest : public testing::Test {
  protected:
    SoundGroupsTest() {
        groups.setTarget(&mixer);
        groups.setClassifier([](std::string_view file, bool music) {
            if (music) return file == "song.mp3" ? SoundGroup::Music : SoundGroup::Voice;
            return file.starts_with("say ") ? SoundGroup::Voice : SoundGroup::Effects;
        });
    }
    eng::RecordingAudio mixer;
    eng::SoundGroupAudio groups;
};

TEST_F(SoundGroupsTest, AtFullGainEveryCallPassesAsItIs) {
    groups.playMusic("song.mp3", true);
    groups.setMusicVolume(0.1f);
    const unsigned id = groups.playEffect("say hello.mp3");
    groups.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(mixer.effectGain(id), 1.0f);
    EXPECT_EQ(mixer.currentMusic(), "song.mp3");
    // No volume call of its own on the way.
    EXPECT_EQ(mixer.eventsOf(eng::RecordingAudio::Kind::SetMusicVolume).size(), 1u);
}

TEST_F(SoundGroupsTest, TheMusicChannelFollowsTheGroupOfWhatItPlays) {
    groups.setGain(SoundGroup::Music, 0.5f);
    groups.setGain(SoundGroup::Voice, 0.2f);
    groups.playMusic("song.mp3", true);
    groups.setMusicVolume(0.1f);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.05f);
    EXPECT_FLOAT_EQ(groups.musicVolume(), 0.05f);
    // The popup's narration on the music channel, at the game's 1.0: heard at the voice's share.
    groups.playMusic("Instruction1.mp3", false);
    groups.setMusicVolume(1.0f);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.2f);
    groups.playMusic("song.mp3", true);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.5f);
    // A gain change is heard at once.
    groups.setGain(SoundGroup::Music, 0.0f);
    EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.0f);
}

TEST_F(SoundGroupsTest, EffectsCarryTheirGroupsGainWhilePlaying) {
    groups.setGain(SoundGroup::Voice, 0.25f);
    const unsigned voice = groups.playEffect("say hello.mp3");
    const unsigned tap = groups.playEffect("tap.mp3");
    EXPECT_FLOAT_EQ(mixer.effectGain(voice), 0.25f);
    EXPECT_FLOAT_EQ(mixer.effectGain(tap), 1.0f);
    groups.setGain(SoundGroup::Voice, 0.75f);
    groups.setGain(SoundGroup::Effects, 0.5f);
    EXPECT_FLOAT_EQ(mixer.effectGain(voice), 0.75f);
    EXPECT_FLOAT_EQ(mixer.effectGain(tap), 0.5f);
    // What is heard of the effects is reported, as the game's volume times their share.
    groups.setEffectsVolume(0.8f);
    EXPECT_FLOAT_EQ(groups.effectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.8f);
    // A stopped effect is forgotten: a later gain change does not reach its id.
    groups.stopEffect(voice);
    groups.setGain(SoundGroup::Voice, 0.1f);
    EXPECT_FLOAT_EQ(mixer.effectGain(voice), 1.0f);
}

TEST_F(SoundGroupsTest, GainsAreClampedToZeroToOne) {
    for (float g : {-1.0f, 2.0f}) {
        groups.setGain(SoundGroup::Effects, g);
        EXPECT_FLOAT_EQ(groups.gain(SoundGroup::Effects), g < 0 ? 0.0f : 1.0f);
    }
}

} // namespace

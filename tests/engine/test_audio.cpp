/*
 * Checks two audio engines that share one set of calls: a recording one, which keeps a list of
 * events and plays nothing, and one that plays real files through SDL_mixer. The recording tests
 * make calls and read back the events and the state derived from them. The mixer tests use a
 * fixture that writes generated sounds to a temporary folder, points the asset search path at it
 * and opens an engine; they then check results through the engine, SDL_mixer's own queries and the
 * captured log. The installed engine, the search path and the mixer are process-wide, so tests
 * that change them must put them back.
 */
#include "engine/audio.h"
#include "engine/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <SDL_mixer.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <set>
#include <thread>

namespace {

using Kind = eng::RecordingAudio::Kind;

// ---- Recording backend ------------------------------------------------------------------------------------

struct Expected {
    // One row of the expected event list. The two volumes are those in force after the call, so a
    // volume change already shows its new value in its own row. Ids are assigned at run time and
    // have no column; they are compared separately.
    Kind kind;
    std::string file;
    bool loop;
    float music, effects;
};

TEST(RecordingAudio, RecordsEveryCallInOrderWithTheVolumesAfterIt) {
    eng::RecordingAudio a;
    a.playMusic("main screen.mp3", true);
    a.setMusicVolume(0.1f);
    a.setEffectsVolume(1.0f);
    const unsigned jingle = a.playEffect("Brimlab.mp3");
    a.pauseAllEffects();
    a.pauseMusic();
    a.setMusicVolume(0.0f);
    a.setEffectsVolume(0.0f);
    a.resumeAllEffects();
    a.resumeMusic();
    a.stopEffect(jingle);
    a.stopAllEffects();
    a.preloadEffect("Tap sound.mp3");
    a.preloadMusic("Instruction1.mp3");
    a.stopMusic();

    // Both volumes start at 1, as the first row shows. A stop by id records no file name, so that
    // row has an empty one and only its id tells which sound was meant.
    const std::vector<Expected> expected = {
        {Kind::PlayMusic, "main screen.mp3", true, 1.0f, 1.0f},
        {Kind::SetMusicVolume, "", false, 0.1f, 1.0f},
        {Kind::SetEffectsVolume, "", false, 0.1f, 1.0f},
        {Kind::PlayEffect, "Brimlab.mp3", false, 0.1f, 1.0f},
        {Kind::PauseAllEffects, "", false, 0.1f, 1.0f},
        {Kind::PauseMusic, "", false, 0.1f, 1.0f},
        {Kind::SetMusicVolume, "", false, 0.0f, 1.0f},
        {Kind::SetEffectsVolume, "", false, 0.0f, 0.0f},
        {Kind::ResumeAllEffects, "", false, 0.0f, 0.0f},
        {Kind::ResumeMusic, "", false, 0.0f, 0.0f},
        {Kind::StopEffect, "", false, 0.0f, 0.0f},
        {Kind::StopAllEffects, "", false, 0.0f, 0.0f},
        {Kind::PreloadEffect, "Tap sound.mp3", false, 0.0f, 0.0f},
        {Kind::PreloadMusic, "Instruction1.mp3", false, 0.0f, 0.0f},
        {Kind::StopMusic, "", false, 0.0f, 0.0f},
    };
    // Must be an ASSERT: with fewer events than rows, the loop below would index past the end of
    // the list.
    ASSERT_EQ(a.events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = a.events()[i];
        EXPECT_EQ(e.kind, expected[i].kind) << "event " << i;
        EXPECT_EQ(e.file, expected[i].file) << "event " << i;
        EXPECT_EQ(e.loop, expected[i].loop) << "event " << i;
        EXPECT_FLOAT_EQ(e.musicVolume, expected[i].music) << "event " << i;
        EXPECT_FLOAT_EQ(e.effectsVolume, expected[i].effects) << "event " << i;
    }
    // Counting from 0, event 3 is the PlayEffect and event 10 the StopEffect; both must carry the
    // id that playEffect returned.
    EXPECT_EQ(a.events()[3].id, jingle);
    EXPECT_EQ(a.events()[10].id, jingle);
}

TEST(RecordingAudio, TracksMusicState) {
    eng::RecordingAudio a;
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("Instruction3.mp3", false);
    EXPECT_EQ(a.currentMusic(), "Instruction3.mp3");
    EXPECT_FALSE(a.musicLoops());
    EXPECT_TRUE(a.isMusicPlaying());
    // Pausing makes isMusicPlaying false but keeps the file name, which is how a paused tune
    // differs from a stopped one, whose name becomes empty.
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_TRUE(a.musicPaused());
    EXPECT_EQ(a.currentMusic(), "Instruction3.mp3");
    a.playMusic("main screen.mp3", true); // a new play is not paused
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_TRUE(a.musicLoops());
    a.stopMusic();
    EXPECT_EQ(a.currentMusic(), "");
    a.resumeMusic(); // nothing to resume
    EXPECT_FALSE(a.isMusicPlaying());
}

TEST(RecordingAudio, TracksPlayingEffects) {
    eng::RecordingAudio a;
    const unsigned pour = a.playEffect("water pour in biker.mp3", false);
    const unsigned bubbles = a.playEffect("bubbles.mp3", true);
    const unsigned tap = a.playEffect("Tap sound.mp3");
    // Id 0 is kept for "nothing was played", so a successful play must never return it.
    EXPECT_NE(pour, 0u);
    EXPECT_EQ((std::set<unsigned>{pour, bubbles, tap}).size(), 3u);
    ASSERT_EQ(a.playingEffects().size(), 3u);
    // The list is in the order the effects were started, so index 1 is the looping bubbles.
    EXPECT_TRUE(a.playingEffects()[1].loop);

    a.finishEffect(tap);     // ends as if played through
    a.finishEffect(bubbles); // a loop never ends by itself
    a.stopEffect(pour);
    a.stopEffect(pour); // a second stop is harmless
    // Of the three, tap was finished and pour stopped; bubbles remains because finishing a looping
    // effect leaves it playing.
    ASSERT_EQ(a.playingEffects().size(), 1u);
    EXPECT_EQ(a.playingEffects()[0].file, "bubbles.mp3");
    EXPECT_TRUE(a.isEffectPlaying("bubbles.mp3"));

    a.pauseAllEffects();
    EXPECT_TRUE(a.playingEffects()[0].paused);
    a.resumeAllEffects();
    EXPECT_FALSE(a.playingEffects()[0].paused);
    a.stopAllEffects();
    EXPECT_TRUE(a.playingEffects().empty());
}

TEST(RecordingAudio, AnswersWhatWasPlayedSinceAMark) {
    eng::RecordingAudio a;
    a.playEffect("other button.mp3");
    a.playMusic("main screen.mp3", true);
    const std::size_t mark = a.mark();
    a.playEffect("particle.mp3");
    a.playMusic("Conclusion2.mp3", false);

    EXPECT_TRUE(a.playedSince("other button.mp3"));
    // The mark splits the history: the same query is true over all events and false from the mark
    // on, because this button was played before it.
    EXPECT_FALSE(a.playedSince("other button.mp3", mark));
    EXPECT_TRUE(a.effectPlayedSince("particle.mp3", mark));
    EXPECT_FALSE(a.musicPlayedSince("particle.mp3", mark));
    EXPECT_TRUE(a.musicPlayedSince("Conclusion2.mp3", mark));
    EXPECT_FALSE(a.effectPlayedSince("Conclusion2.mp3", mark));
    EXPECT_FALSE(a.playedSince("main screen.mp3", mark));
    // Two tunes were started in all, but only Conclusion2.mp3 after the mark, hence 2 and then 1.
    EXPECT_EQ(a.eventsOf(Kind::PlayMusic).size(), 2u);
    EXPECT_EQ(a.eventsOf(Kind::PlayMusic, mark).size(), 1u);
}

TEST(RecordingAudio, VolumesAreClampedToZeroToOne) {
    eng::RecordingAudio a;
    a.setMusicVolume(1.5f);
    EXPECT_EQ(a.musicVolume(), 1.0f);
    a.setMusicVolume(-0.5f);
    EXPECT_EQ(a.musicVolume(), 0.0f);
    // NaN compares false with both bounds, so a plain clamp would let it through. The volume
    // starts at 1, so reading 0 shows that NaN was turned into silence and not merely ignored.
    a.setEffectsVolume(std::nanf(""));
    EXPECT_EQ(a.effectsVolume(), 0.0f);
}

TEST(AudioAccessor, ReachesTheInstalledEngine) {
    eng::audio().playEffect("before.mp3"); // the default engine takes calls silently
    eng::RecordingAudio mine;
    eng::setAudio(&mine);
    eng::audio().playEffect("Tap sound.mp3");
    eng::audio().setMusicVolume(0.1f);
    // Null brings the default engine back. Only the two calls made between the two setAudio calls
    // may reach the recorder, so its count stays at 2.
    eng::setAudio(nullptr);
    eng::audio().playEffect("after.mp3");
    ASSERT_EQ(mine.events().size(), 2u);
    EXPECT_EQ(mine.events()[0].file, "Tap sound.mp3");
    EXPECT_NE(&eng::audio(), &mine);
}

// ---- SDL_mixer backend ------------------------------------------------------------------------------------

// A mono 16-bit PCM WAV file of a sine tone.
std::string wavTone(double seconds, double hz = 440.0) {
    // The sample count is truncated: 0.5 s gives 11025 samples, 0.05 s gives 1102 (from 1102.5).
    const int rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the byte order of the
    // machine running the test.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 36 bytes of remaining headers plus 2 per
    // sample. For 0.5 s that is 36 + 22050 = 22086.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    // The fields from here must agree with each other: 22050 frames per second, 44100 bytes per
    // second, 2 bytes per frame and 16 bits per sample.
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // The peak of 8000 is well inside the 16-bit range, so nothing clips. Negative samples go
    // through int16_t first, which keeps their two's complement bits when they are written as
    // unsigned.
    for (std::uint32_t i = 0; i < samples; ++i) {
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * hz * i / rate))));
    }
    return out;
}

class Mixer : public testing::Test {
  protected:
    // Runs once before the first test of the suite, so the driver is chosen before any SetUp opens
    // the device. The last argument, 0, leaves a driver already set in the environment in place.
    static void SetUpTestSuite() {
        // The tests run without a sound card, as CI does.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void SetUp() override {
        // Saved before anything that can fail, because TearDown runs even when SetUp ends in a
        // failed ASSERT and then restores this value.
        saved_ = eng::assetSearchPath();
        eng::setAssetSearchPath({root.path()});
        root.write("tone.wav", wavTone(0.5));
        root.write("short.wav", wavTone(0.05));
        // Named as the game names its files: the name says nothing about the content.
        root.write("tone.m4a", wavTone(0.5));
        root.write("tone.mp3", wavTone(0.5));
        // The fixed seed gives the same 4096 bytes on every run, so whether they can be decoded
        // does not vary.
        std::mt19937 random(7);
        std::string noise(4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        root.write("noise.mp3", noise);
        audio = std::make_unique<eng::SdlMixerAudio>();
        ASSERT_TRUE(audio->isOpen()) << "SDL_mixer could not open the dummy audio device";
    }
    void TearDown() override {
        // The engine goes first, while the search path and the sound files it was using are still
        // in place.
        audio.reset();
        eng::setAssetSearchPath(saved_);
    }

    // Waits (in real time: the dummy driver plays at the real rate) until the condition holds.
    template <typename F> static bool eventually(F condition, double seconds = 3.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last check after the deadline, so a condition that came true during the final 10 ms
        // sleep still counts.
        return condition();
    }

    test::TempDir root;
    test::LogCapture log;
    std::unique_ptr<eng::SdlMixerAudio> audio;

  private:
    std::vector<std::filesystem::path> saved_;
};

// A long session plays every sound of the game; the decoded ones kept for later stay within a budget, and the
// one playing is never let go.
TEST_F(Mixer, DecodedSoundsStayWithinTheirBudget) {
    const std::string tenSeconds = wavTone(10.0);
    // A ten-second sound counts as 10 * 44100 * 4 = 1,764,000 bytes decoded (two 16-bit channels
    // at 44100 Hz), not the smaller size of its mono file. The division gives how many whole
    // sounds fit in the budget; 12 more make sure it overflows.
    const int files = int(eng::SdlMixerAudio::kDecodedSoundBudget / (10 * 44100 * 4)) + 12;
    // Looped, so it cannot end by itself while the long files load, and started first, so it is
    // the sound used longest ago when room is needed.
    const unsigned playing = audio->playEffect("tone.wav", true);
    for (int i = 0; i < files; ++i) {
        const std::string name = "long" + std::to_string(i) + ".wav";
        root.write(name, tenSeconds);
        audio->preloadEffect(name);
    }
    // Allows two sounds above the budget. The lower bound on the next line rules out an engine
    // that meets the limit by keeping almost nothing.
    EXPECT_LE(audio->decodedSoundBytes(), eng::SdlMixerAudio::kDecodedSoundBudget + 2 * 10 * 44100 * 4);
    EXPECT_GT(audio->decodedSoundBytes(), eng::SdlMixerAudio::kDecodedSoundBudget / 2);
    EXPECT_TRUE(audio->isEffectPlaying(playing));
    // A sound let go is decoded again when it is next played.
    EXPECT_NE(audio->playEffect("long0.wav"), 0u);
}

// Opened on a worker: the volumes set while it opens are those heard, and the first sound played plays at
// once (the call waits for the device).
TEST_F(Mixer, OpenedOnAWorkerKeepsTheVolumesSetMeanwhileAndPlaysTheFirstSound) {
    // The old engine must be gone before the new one is built. Assignment alone would construct
    // the second while the first still held SDL_mixer's process-wide state.
    audio.reset();
    audio = std::make_unique<eng::SdlMixerAudio>(true);
    audio->setEffectsVolume(0.25f);
    audio->setMusicVolume(0.5f);
    // These calls may arrive before the device is open, and must be accepted without logging
    // anything.
    audio->stopAllEffects();
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    const unsigned id = audio->playEffect("tone.wav", true);
    ASSERT_NE(id, 0u) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(audio->isOpen());
    EXPECT_TRUE(audio->isEffectPlaying(id));
    // The low ten bits of an id are its mixer channel. Passing -1 as the volume only reads it: a
    // quarter of 128 is 32.
    EXPECT_EQ(Mix_Volume(int(id & 1023u), -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio->playMusic("tone.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    // The text after << is evaluated only when the check fails, and then the log has at least one
    // line, so front() is valid. The id check above can fail with an empty log, hence its test for
    // that.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(Mixer, EffectPlaysAndStopsById) {
    const unsigned id = audio->playEffect("tone.wav", true);
    ASSERT_NE(id, 0u) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->stopEffect(id);
    EXPECT_FALSE(audio->isEffectPlaying(id));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(Mixer, ShortEffectEndsByItselfAndItsIdGoesStale) {
    const unsigned first = audio->playEffect("short.wav");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(eventually([&] { return !audio->isEffectPlaying(first); }));
    // The next sound takes the freed channel; the old id must not stop it.
    const unsigned second = audio->playEffect("tone.wav", true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    audio->stopEffect(first);
    EXPECT_TRUE(audio->isEffectPlaying(second));
}

// Here the channel is freed by a stop and not by the sound ending. Since the low ten bits name
// only the channel, the higher bits must change with each use: 1029 and 2053 would both mean
// channel 5, yet be different sounds.
TEST_F(Mixer, StoppedIdDoesNotStopTheSoundThatReusedItsChannel) {
    const unsigned a = audio->playEffect("tone.wav", true);
    audio->stopEffect(a);
    const unsigned b = audio->playEffect("tone.wav", true);
    ASSERT_NE(b, 0u);
    audio->stopEffect(a);
    EXPECT_TRUE(audio->isEffectPlaying(b));
}

TEST_F(Mixer, ChannelsGrowWhenAllAreBusy) {
    std::set<unsigned> ids;
    for (int i = 0; i < 40; ++i)
        ids.insert(audio->playEffect("tone.wav", true));
    // Looped sounds all stay busy, so each needs its own channel. A single failed play would still
    // leave 40 distinct values, one of them 0, which is why 0 is ruled out separately.
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_FALSE(ids.contains(0u));
    EXPECT_GE(audio->channelCount(), 40);
    for (unsigned id : ids)
        EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->stopAllEffects();
    for (unsigned id : ids)
        EXPECT_FALSE(audio->isEffectPlaying(id));
}

TEST_F(Mixer, PauseAndResumeAllEffects) {
    const unsigned a = audio->playEffect("tone.wav", true);
    const unsigned b = audio->playEffect("tone.m4a", true);
    audio->pauseAllEffects();
    // With -1, Mix_Paused returns the number of paused channels, here a and b.
    EXPECT_EQ(Mix_Paused(-1), 2);
    // Paused effects keep their channels and ids.
    EXPECT_TRUE(audio->isEffectPlaying(a));
    const unsigned c = audio->playEffect("tone.wav", true);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio->isEffectPlaying(b));
}

TEST_F(Mixer, VolumesReachTheMixer) {
    const unsigned id = audio->playEffect("tone.wav", true);
    ASSERT_NE(id, 0u);
    audio->setEffectsVolume(0.5f);
    // With -1, Mix_Volume returns the average over all channels, so a channel left at another
    // level would shift the result.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2); // every channel, the playing one included
    audio->setMusicVolume(0.1f);
    // 0.1 * 128 = 12.8, which must round to 13; truncation would give 12. The engine still reports
    // the 0.1 it was given, not 13 / 128.
    EXPECT_EQ(Mix_VolumeMusic(-1), 13);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.1f);
    audio->setEffectsVolume(2.0f);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);
    // Channels allocated later get the current volume too.
    audio->setEffectsVolume(0.25f);
    for (int i = 0; i < 30; ++i)
        audio->playEffect("tone.wav", true);
    // The 30 new loops and the first make 31 sounds at once, more than 16 channels can hold, so
    // some channels were created after the volume was set.
    EXPECT_GT(audio->channelCount(), 16);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 4);
}

TEST_F(Mixer, MusicPlaysPausesResumesAndStops) {
    audio->playMusic("tone.m4a", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    audio->playMusic("tone.mp3", false); // replaces the first, paused or not
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(Mixer, MusicThatIsNotLoopedEnds) {
    audio->playMusic("short.wav", false);
    EXPECT_TRUE(eventually([&] { return !audio->isMusicPlaying(); }));
}

TEST_F(Mixer, MissingOrUndecodableFilesPlayNothingAndAreLoggedOnce) {
    for (int i = 0; i < 3; ++i) {
        // Repeated three times to show that every attempt fails in the same way while each file
        // name is logged only once.
        EXPECT_EQ(audio->playEffect("missing-sound.mp3"), 0u);
        EXPECT_EQ(audio->playEffect("noise.mp3"), 0u);
        audio->playMusic("missing-music.mp3", true);
        // playMusic returns no id, so the playing state is the only sign that it failed.
        EXPECT_FALSE(audio->isMusicPlaying());
    }
    audio->stopEffect(0); // the id of nothing stops nothing
    EXPECT_EQ(log.count("missing-sound.mp3"), 1u);
    EXPECT_EQ(log.count("noise.mp3"), 1u);
    EXPECT_EQ(log.count("missing-music.mp3"), 1u);
}

TEST_F(Mixer, MissingMusicStopsThePreviousMusic) {
    audio->playMusic("tone.wav", true);
    // A failed start still ends the old tune, so a missing file gives silence rather than the
    // previous scene's music.
    audio->playMusic("missing-too.mp3", true);
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(Mixer, Mp3ContentPlaysWhateverTheName) {
    // MP3 bytes made by the encoder the asset build uses.
    const std::filesystem::path wav = root.write("source.wav", wavTone(0.5));
    const std::string command =
        "lame --quiet '" + wav.string() + "' '" + (root / "voice.m4a").string() + "' 2>/dev/null";
    // Checked before the encoder is run, so a machine without lame skips the test instead of
    // failing it.
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const unsigned id = audio->playEffect("voice.m4a", true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    audio->playMusic("voice.m4a", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(Mixer, PreloadedEffectPlays) {
    audio->preloadEffect("tone.wav");
    audio->preloadMusic("tone.m4a");
    EXPECT_NE(audio->playEffect("tone.wav"), 0u);
    audio->playMusic("tone.m4a", false);
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(Mixer, DestroyedEngineIsUninstalled) {
    // Kept only to compare addresses; it must not be dereferenced once the engine is destroyed.
    const eng::AudioEngine* gone = audio.get();
    eng::setAudio(audio.get());
    audio.reset();
    EXPECT_NE(&eng::audio(), gone);
    eng::audio().playEffect("tone.wav"); // the silent default again, not a dangling engine
}

} // namespace

// At a scene change the sounds that only the scene that left used are let go; those heard or preloaded
// since the mark (the new scene's) and those playing stay.
TEST_F(Mixer, ASceneChangeLetsGoOfWhatOnlyTheLeavingSceneHeard) {
    // The three sounds last 1.0, 0.7 and 0.5 s, so their decoded sizes differ and the byte count
    // alone shows which one was released.
    root.write("old.wav", wavTone(1.0));
    root.write("new.wav", wavTone(0.7));
    audio->preloadEffect("old.wav");
    const std::size_t old = audio->decodedSoundBytes();
    ASSERT_GT(old, 0u);
    const unsigned playing = audio->playEffect("tone.wav", true);
    const std::size_t withTone = audio->decodedSoundBytes();
    // Taken after old.wav and the tone were used and before new.wav. By use alone the tone would
    // go as well; it stays only because it is playing.
    const std::uint64_t mark = audio->soundUses();
    audio->preloadEffect("new.wav");
    const std::size_t all = audio->decodedSoundBytes();
    audio->releaseSoundsUnusedSince(mark);
    EXPECT_EQ(audio->decodedSoundBytes(), all - old) << "old.wav goes; new.wav and the playing tone stay";
    EXPECT_GT(withTone, old);
    EXPECT_TRUE(audio->isEffectPlaying(playing));
    audio->stopEffect(playing);
    // With a mark taken now, no sound has been used since, so everything not playing is released,
    // new.wav included.
    audio->releaseSoundsUnusedSince(audio->soundUses());
    EXPECT_EQ(audio->decodedSoundBytes(), 0u) << "stopped, the tone goes too";
}

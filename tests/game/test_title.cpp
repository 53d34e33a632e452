// The title screen: its host calls, the title jingle, the sound and play buttons, and the Back key.
#include "frontend_fixture.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using frontend::FrontEnd;
using Kind = eng::RecordingAudio::Kind;

// Drives the title screen with taps, the Back key and passing time, and checks which calls reach
// the host and which sounds are played. A test opens the title, lets its entrance run, takes a
// mark and then looks only at what was recorded after it, so that the opening itself does not
// count. Waiting matters, because the title ignores some taps while it is busy and its buttons
// move with random effects. These two points serve both as tap targets and as the places where the
// buttons must come to rest.
constexpr eng::Vec2 kPlay{512, 210}, kSound{272, 230};

class TitleTest : public FrontEnd {
  protected:
    HelloWorld* open() {
        show(HelloWorld::scene());
        harness->step();
        return screen<HelloWorld>();
    }
    int jinglesSince(size_t mark) {
        int n = 0;
        for (auto& f : effectsPlayedSince(mark))
            n += f == "Brimlab.mp3";
        return n;
    }
};

TEST_F(TitleTest, CreationTellsTheHostAndPlaysTheJingle) {
    open();
    // The whole list is compared, so order and number of calls count too. The "10" sent to the
    // host is the same language as LanguageID below.
    const std::vector<HostCall> expected = {{"mainScreenTrue", ""},
                                            {"showMore", ""},
                                            {"call_multilang", "10"},
                                            {"sendScreen", "Brimlab_HelloWorld"}};
    EXPECT_EQ(host.calls(), expected);
    EXPECT_EQ(LanguageID, 10);
    EXPECT_EQ(jinglesSince(0), 1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    // No music of its own.
    EXPECT_TRUE(audio.eventsOf(Kind::PlayMusic).empty());
}

TEST_F(TitleTest, WithTheSoundOffTheMusicStaysSilent) {
    // Set before the title is opened, because the volume and the button image are checked right
    // after its creation.
    is_Sound_on = 0;
    open();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    EXPECT_NE(harness->sprite("Setting_SoundOff.png"), nullptr);
}

TEST_F(TitleTest, TheJinglePlaysAgainOnlyWhenTheTitleIsNotBusy) {
    open();
    harness->advance(2.5f); // the lower words have slid in; still busy
    const eng::Vec2 word{512, 420};
    size_t mark = audio.mark();
    harness->tap(word);
    EXPECT_EQ(jinglesSince(mark), 0);
    // Now 3.1 s after opening the title is free again. The next tap plays the jingle and makes it
    // busy anew, so the tap 1.0 s later adds nothing.
    harness->advance(0.6f);
    harness->tap(word);
    harness->advance(1.0f);
    harness->tap(word);
    EXPECT_EQ(jinglesSince(mark), 1);
    harness->advance(3.0f);
    harness->tap(word);
    EXPECT_EQ(jinglesSince(mark), 2);
    // Touching beside the title plays nothing.
    harness->advance(3.1f);
    // The wait before this tap is long enough for the title to be free, so the silence comes from
    // the place touched.
    harness->tap({100, 700});
    EXPECT_EQ(jinglesSince(mark), 2);
}

TEST_F(TitleTest, TheSoundButtonTogglesTheMusic) {
    HelloWorld* title = open();
    harness->advance(3.5f);
    size_t mark = audio.mark();
    harness->tap(kSound);
    EXPECT_EQ(is_Sound_on, 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    EXPECT_TRUE(effectsPlayedSince(mark).empty()) << "no click when turning the sound off";
    EXPECT_EQ(title->soundItem()->normalImage()->fileName(), "Setting_SoundOff.png");

    // Turning the sound on does click, and it also starts the looping music, which the title does
    // not play when it opens.
    harness->tap(kSound);
    EXPECT_EQ(is_Sound_on, 1);
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"other button.mp3"});
    EXPECT_EQ(audio.currentMusic(), "main screen.mp3");
    EXPECT_TRUE(audio.musicLoops());
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    EXPECT_EQ(title->soundItem()->selectedImage()->fileName(), "Setting_SoundOn.png");
}

TEST_F(TitleTest, PlayTappedTwiceChangesTheSceneOnce) {
    open();
    harness->advance(4.5f);
    size_t mark = audio.mark();
    size_t hostMark = host.mark();
    harness->tap(kPlay);
    harness->advance(0.3f);
    // The first tap has already started the change, but the map is not up yet. This second tap
    // must neither switch again nor repeat the sound.
    harness->tap(kPlay);
    EXPECT_EQ(sceneSwitchesWithin(2.0f), 1);
    ASSERT_NE(screen<Levelscreen>(), nullptr);
    int particles = 0;
    for (auto& f : effectsPlayedSince(mark))
        particles += f == "particle.mp3";
    // Once for the play button (the map's own sounds come later).
    EXPECT_EQ(particles, 1);
    EXPECT_FALSE(audio.eventsOf(Kind::StopAllEffects, mark).empty());
    // The title hides the promotion button before the map makes its own calls.
    auto calls = host.methods(hostMark);
    // The next checks index the first two calls, so a shorter list has to stop the test here.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "hideMore");
    EXPECT_EQ(calls[1], "showInterstitialAd");
    // The map was opened from the title: its intro scroll runs.
    EXPECT_LT(screen<Levelscreen>()->scrollLayer()->position().y, -1000);
}

// The map's spoken introduction, which it plays as it opens, is decoded when play is tapped, a second before.
TEST_F(TitleTest, PlayDecodesTheMapsIntroductionAhead) {
    open();
    harness->advance(4.5f);
    const size_t mark = audio.mark();
    harness->tap(kPlay);
    // The map does not exist yet, so the preload found below was asked for by the title.
    ASSERT_EQ(screen<Levelscreen>(), nullptr);
    std::vector<std::string> preloaded;
    for (auto& e : audio.eventsOf(Kind::PreloadEffect, mark))
        preloaded.push_back(e.file);
    EXPECT_EQ(preloaded, std::vector<std::string>{Levelscreen::kIntroductionSound});
    harness->advance(1.1f);
    ASSERT_NE(screen<Levelscreen>(), nullptr);
    const std::vector<std::string> played = effectsPlayedSince(mark);
    EXPECT_NE(std::find(played.begin(), played.end(), Levelscreen::kIntroductionSound), played.end());
}

TEST_F(TitleTest, TheButtonsSettleOnTheirPlacesWhateverTheRandomEffects) {
    // Between two rounds of effects (every 2 s, each over by 1.1 s) the buttons stand on their places.
    for (uint64_t seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before the title is created, so that a failing seed named in the trace gives the
        // same effects again.
        eng::random().seed(seed);
        HelloWorld* title = open();
        harness->advance(5.5f);
        EXPECT_EQ(title->soundItem()->position(), kSound);
        EXPECT_EQ(title->playItem()->position(), kPlay);
        // Moves on by one full round of 2 s, to the same quiet stretch after the next effects.
        harness->advance(2.0f);
        EXPECT_EQ(title->soundItem()->position(), kSound);
        EXPECT_EQ(title->playItem()->position(), kPlay);
    }
}

TEST_F(TitleTest, TheBackKeyAsksTheHostAndStaysOnTheTitle) {
    open();
    size_t mark = host.mark();
    harness->back();
    EXPECT_EQ(host.methods(mark), std::vector<std::string>{"getInstance"});
    // Gives a scene change started by the key time to show.
    harness->advance(1);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(TitleTest, TheBackKeyClosesAnOpenOverlayAtOnce) {
    HelloWorld* title = open();
    harness->advance(3.5f);
    harness->tap({945, 685});
    ASSERT_TRUE(multi_lang_open);
    ASSERT_NE(screen<LanguageSelection>(), nullptr);
    size_t mark = host.mark();
    harness->back();
    // No time has passed since the key, so the overlay must close without an animation.
    EXPECT_FALSE(multi_lang_open);
    EXPECT_FALSE(isPopup);
    EXPECT_EQ(host.methods(mark), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    EXPECT_EQ(screen<LanguageSelection>(), nullptr);
    // Compares addresses: the title below the overlay is still the same object, not a new one.
    EXPECT_EQ(screen<HelloWorld>(), title);
}

TEST_F(TitleTest, TheOverlayBlocksTheButtonsBelowIt) {
    open();
    harness->advance(4.5f);
    harness->tap({945, 685});
    ASSERT_TRUE(multi_lang_open);
    size_t mark = audio.mark();
    harness->tap(kPlay);
    harness->tap(kSound);
    EXPECT_EQ(is_Sound_on, 1);
    // A tap on play brings up the map within 1.1 s, so 1.5 s would reveal a switch that got
    // through.
    EXPECT_EQ(sceneSwitchesWithin(1.5f), 0);
    EXPECT_TRUE(effectsPlayedSince(mark).empty());
}

} // namespace

// The equipment screen: its picture and labels per experiment, the English sizes, going on to the popup, and
// the Back key.
#include "frontend_fixture.h"
#include "screens/BrimlabLevel.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <gtest/gtest.h>

namespace {

using frontend::FrontEnd;
using Kind = eng::RecordingAudio::Kind;

// Each test sets the globals the screen is built from, shows it through open, and compares what
// the screen and the recording host and audio report.
class EquipmentTest : public FrontEnd {
  protected:
    // The globals are set before the scene is made, because the screen takes its experiment and
    // language from them. Use the returned screen only until the next open, which shows another in
    // its place.
    BrimlabLevel* open(int experiment, int language) {
        phase = experiment;
        LanguageID = language;
        show(BrimlabLevel::scene());
        harness->step();
        return screen<BrimlabLevel>();
    }
    // One size per label, in label order, so comparing the lists also catches a missing or extra
    // label.
    static std::vector<float> sizes(BrimlabLevel* s) {
        std::vector<float> out;
        for (auto& l : s->itemLabels())
            out.push_back(l->fontSize());
        return out;
    }
};

TEST_F(EquipmentTest, EveryExperimentShowsItsPictureAndItsItems) {
    // Indexed by p - 1: experiment 2 reads counts[1] and expects 11 labels.
    const size_t counts[12] = {6, 11, 4, 5, 7, 6, 7, 4, 3, 7, 7, 2};
    for (int p = 1; p <= 12; ++p) {
        SCOPED_TRACE(p);
        BrimlabLevel* s = open(p, 1);
        ASSERT_NE(s->equipmentPicture(), nullptr);
        EXPECT_EQ(s->equipmentPicture()->fileName(), "export" + std::to_string(p) + ".png");
        EXPECT_EQ(s->equipmentPicture()->position(), (eng::Vec2{512, 384}));
        // A wrong count ends the test here, before the loop indexes the labels.
        ASSERT_EQ(s->itemLabels().size(), counts[p - 1]);
        // Labels and items are paired by index, so label i must be made from item i.
        auto items = BrimlabLevel::itemsOf(p);
        for (size_t i = 0; i < items.size(); ++i) {
            auto& label = s->itemLabels()[i];
            EXPECT_EQ(label->string(), TessikMultiLanguageString(items[i].key));
            EXPECT_EQ(label->spec().font, "Cambria");
            EXPECT_EQ(label->position(), (eng::Vec2{items[i].x, items[i].y}));
            EXPECT_EQ(label->color(), (eng::Color3{255, 255, 255}));
        }
        // The same text, #1 included, is expected for all twelve values of p; the number does not
        // follow the experiment.
        EXPECT_EQ(s->heading()->string(), "Equipments we use in this experiment #1");
        EXPECT_FLOAT_EQ(s->heading()->fontSize(), 33);
    }
}

TEST_F(EquipmentTest, EnglishUsesItsOwnFontSizes) {
    struct Case {
        int experiment;
        int language;
        std::vector<float> sizes;
    };
    // Language 10 is English. In experiment 11 the fourth label is 29 there but 18 in language 0,
    // while its first stays 30 in both.
    const Case cases[] = {
        {2, 10, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}},
        {2, 3, {40, 25, 35, 40, 40, 40, 40, 27, 40, 40, 40}},
        {11, 10, {30, 30, 30, 29, 28, 30, 30}},
        {11, 0, {30, 30, 30, 18, 18, 30, 30}},
        {7, 10, {40, 40, 40, 40, 40, 40, 40}},
        {7, 8, {40, 40, 30, 35, 40, 27, 35}},
        // The same in every language.
        {3, 10, {40, 40, 40, 40}},
        {3, 6, {40, 40, 40, 40}},
        {12, 10, {40, 40}},
        {12, 2, {40, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizes(open(c.experiment, c.language)), c.sizes) << c.experiment << " in " << c.language;
    }
}

TEST_F(EquipmentTest, CreationTellsTheHostAndSetsTheVolumes) {
    open(1, 10);
    // The whole list is compared, so an extra call or another order fails too.
    const std::vector<HostCall> expected = {{"mainScreenFalse", ""}, {"sendScreen", "Brimlab_BrimlabLevel"}};
    EXPECT_EQ(host.calls(), expected);
    EXPECT_TRUE(from_class);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    EXPECT_TRUE(audio.eventsOf(Kind::PlayMusic).empty()) << "the map's music goes on";

    // The sound setting mutes the music alone: the narrations of the experiment that follows are heard.
    is_Sound_on = 0;
    // Moved off 1.0 first, so that finding 1.0 again proves the second opening sets it and it is
    // not left from the first.
    audio.setEffectsVolume(0.5f);
    open(1, 10);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
}

TEST_F(EquipmentTest, AnUnknownExperimentHasOnlyTheHeadingAndNext) {
    // One past the last experiment: the picture is null here, so callers must check it before use.
    BrimlabLevel* s = open(13, 10);
    EXPECT_EQ(s->equipmentPicture(), nullptr);
    EXPECT_TRUE(s->itemLabels().empty());
    EXPECT_TRUE(harness->shown("next-privios.png"));
}

TEST_F(EquipmentTest, OnlyTheNextButtonGoesOnToTheInstruction) {
    int popups = 0;
    bool instructionMode = false;
    // Reads the flag at the moment the popup scene is asked for, which shows whether it was
    // already cleared by then.
    registerPopupScene([&] {
        ++popups;
        instructionMode = !isOpenConlusion;
        return eng::Scene::create();
    });
    // Starts true, so instructionMode can become true only if the tap clears the flag before the
    // popup is made.
    isOpenConlusion = true;
    BrimlabLevel* s = open(2, 10);
    // The arrow pulses.
    harness->advance(0.3f);
    EXPECT_NEAR(s->nextButton()->scale(), 1.1f, 0.02f);

    size_t mark = audio.mark();
    harness->tap({512, 384}); // the picture
    harness->tap({554, 528}); // a label
    EXPECT_EQ(popups, 0);
    EXPECT_TRUE(effectsPlayedSince(mark).empty());

    harness->tap({950, 685});
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(instructionMode);
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"Tap sound.mp3"});
    EXPECT_EQ(screen<BrimlabLevel>(), nullptr);
}

// No popup scene is registered in this test, so the tap has nowhere to go; the extra frame would
// reveal a late change of scene.
TEST_F(EquipmentTest, WithoutAPopupTheScreenStays) {
    open(4, 10);
    harness->tap({950, 685});
    harness->step();
    EXPECT_NE(screen<BrimlabLevel>(), nullptr);
    EXPECT_FALSE(isOpenConlusion);
}

TEST_F(EquipmentTest, TheBackKeyFadesToTheMap) {
    open(5, 10);
    size_t mark = audio.mark();
    harness->back();
    auto events = audio.events();
    // Guards the two reads at mark and mark + 1 below.
    ASSERT_GE(events.size(), mark + 2);
    // The stop must come before the button's sound, or it would cut that sound off too.
    EXPECT_EQ(events[mark].kind, Kind::StopAllEffects);
    EXPECT_EQ(events[mark + 1].kind, Kind::PlayEffect);
    EXPECT_EQ(events[mark + 1].file, "other button.mp3");
    // Still fading after 0.4 s and finished after 0.55 s, so the fade's end is held between the
    // two.
    harness->advance(0.4f);
    EXPECT_TRUE(harness->director().isFading());
    harness->advance(0.15f);
    EXPECT_FALSE(harness->director().isFading());
    EXPECT_NE(screen<Levelscreen>(), nullptr);
}

} // namespace

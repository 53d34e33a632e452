// The instruction and conclusion popup: its times per experiment, the narrations, the scene it goes to, the
// stored progress, and the Back key while it is shown.
#include "lab/PlayArea.h"
#include "lab_fixture.h"
#include "screens/ConclusionPopup.h"
#include "screens/LanguageSelection.h"

#include <gtest/gtest.h>

namespace {

using Kind = eng::RecordingAudio::Kind;

// Stands in for an experiment scene.
struct StubExperiment : eng::Layer {};

std::shared_ptr<eng::Scene> stubScene() {
    auto s = eng::Scene::create();
    s->addChild(std::make_shared<StubExperiment>());
    return s;
}

class Popup : public labtest::Lab {
  protected:
    void stubEveryExperiment() {
        for (int n = 1; n <= 12; ++n)
            registerExperimentScene(n, stubScene);
    }
    // An instruction popup as the equipment screen opens it.
    void openInstruction(int experiment) {
        phase = experiment;
        isOpenConlusion = false;
        show(makePopupScene());
    }
    // A conclusion popup on a lab stage, as a finished experiment opens it.
    ConclusionPopup* openConclusion(int experiment) {
        phase = experiment;
        isOpenConlusion = true;
        show(PlayArea::scene());
        harness->step();
        auto popup = ConclusionPopup::create();
        find<PlayArea>()->addChild(popup, 5000);
        popup->OpenConclusion(0);
        return popup.get();
    }
    // Seconds until the music `file` starts, counted in frames from now.
    float secondsUntilMusic(const std::string& file, float limit) {
        size_t mark = audio.mark();
        return secondsUntil([&] { return audio.musicPlayedSince(file, mark); }, limit);
    }
    bool leavingNow() { return harness->director().isFading() || sceneClass() != "PlayArea"; }
};

constexpr float kFrame = 1.0f / 60;

TEST_F(Popup, TheInstructionSpeaksAfter2_8SecondsAndOpensTheExperimentAfter9Or10_5) {
    stubEveryExperiment();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        openInstruction(n);
        char narration[32];
        std::snprintf(narration, sizeof narration, "Instruction%d.mp3", n);
        EXPECT_NEAR(secondsUntilMusic(narration, 4), 2.8f, 1.5f * kFrame);
        EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
        EXPECT_TRUE(is_conclusion_screen);
        // A tap anywhere changes nothing.
        harness->tap({512, 384});
        const float expected = (n == 3 ? 10.5f : 9.0f) - 2.8f - 2 * kFrame;
        EXPECT_NEAR(secondsUntil([&] { return sceneClass() == "StubExperiment"; }, 10), expected,
                    1.5f * kFrame);
        EXPECT_EQ(audio.currentMusic(), "main screen.mp3");
        EXPECT_TRUE(audio.musicLoops());
        EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
        EXPECT_FALSE(is_conclusion_screen);
        EXPECT_TRUE(isOpenConlusion) << "the next popup of this experiment is its conclusion";
    }
}

TEST_F(Popup, AnUnknownOrUnbuiltExperimentKeepsThePopup) {
    // Only the popup is registered here, so experiment 2 has no scene, as an experiment not built yet.
    clearSceneRegistry();
    registerConclusionPopup();
    for (int n : {0, 13, 2}) {
        SCOPED_TRACE(n);
        openInstruction(n);
        harness->advance(12);
        EXPECT_EQ(sceneClass(), "ConclusionPopup");
        EXPECT_EQ(audio.currentMusic(),
                  n == 2 ? "main screen.mp3" : "Instruction" + std::to_string(n) + ".mp3");
    }
}

TEST_F(Popup, TheConclusionEndsAfterTheExperimentsOwnTime) {
    const float seconds[12] = {10, 18, 12, 11, 16, 13, 10, 9, 13.5f, 11, 10, 10};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        store->setInt("phase", 12);
        openConclusion(n);
        EXPECT_NEAR(secondsUntilMusic("Conclusion" + std::to_string(n) + ".mp3", 3), 1.8f + kFrame,
                    1.5f * kFrame);
        EXPECT_NEAR(secondsUntil([&] { return leavingNow(); }, 20), seconds[n - 1] - 1.8f, 1.5f * kFrame);
        if (n == 12) {
            EXPECT_FALSE(harness->director().isFading());
            EXPECT_EQ(sceneClass(), "HelloWorld");
            EXPECT_EQ(phase, 1);
        } else {
            EXPECT_TRUE(harness->director().isFading()) << "a 1 s fade to the map";
            EXPECT_EQ(sceneClass(), "Levelscreen");
            EXPECT_EQ(phase, n + 1);
        }
        EXPECT_FALSE(is_conclusion_screen);
    }
}

TEST_F(Popup, OnlyTheConclusionIsDrawnSmallerOutsideTheFirstLanguage) {
    for (int language : {0, 10}) {
        LanguageID = language;
        ConclusionPopup* popup = openConclusion(1);
        harness->step(2);
        EXPECT_FLOAT_EQ(popup->label()->fontSize(), language == 0 ? 40 : 35);
        EXPECT_EQ(popup->label()->string(), TessikMultiLanguageString("Conclusion1"));
    }
    openInstruction(1);
    harness->advance(1.1f);
    EXPECT_FLOAT_EQ(find<ConclusionPopup>()->label()->fontSize(), 40);
}

// The built pictures' sizes; records the labels' texts handed on to be prepared ahead and those drawn.
class TextRecorder final : public eng::GraphicsBackend {
  public:
    std::shared_ptr<eng::Texture> texture(std::string_view name) override { return sized.texture(name); }
    std::shared_ptr<eng::Texture> text(const eng::LabelSpec& spec) override {
        drawn.push_back(spec);
        return sized.text(spec);
    }
    eng::Size textSize(const eng::LabelSpec& spec) override { return sized.text(spec)->size(); }
    void prepareText(const eng::LabelSpec& spec, bool drawnToo) override {
        if (drawnToo) prepared.push_back(spec);
    }
    labtest::AssetSizedGraphics sized;
    std::vector<eng::LabelSpec> drawn, prepared;
};

// The instruction popup has its own text and the conclusion's laid out and drawn ahead, as the labels that
// show them are then drawn, in every language's size and alignment.
TEST_F(Popup, TheInstructionPreparesItsTextAndTheConclusions) {
    for (int language : {10, 0, 8}) {
        SCOPED_TRACE(language);
        LanguageID = language;
        auto recorder = std::make_shared<TextRecorder>();
        harness.reset();
        harness = std::make_unique<eng::Harness>(recorder);
        openInstruction(3);
        harness->step();
        EXPECT_EQ(recorder->prepared.size(), 2u);
        EXPECT_TRUE(recorder->drawn.empty());
        eng::DrawList list;
        harness->advance(1.1f);
        harness->director().draw(list);
        ASSERT_EQ(recorder->drawn.size(), 1u);
        EXPECT_EQ(recorder->drawn[0].text, TessikMultiLanguageString("Instruction3"));
        EXPECT_EQ(recorder->drawn[0], recorder->prepared[0]);
        openConclusion(3);
        harness->step(2);
        harness->director().draw(list);
        ASSERT_EQ(recorder->drawn.size(), 2u);
        EXPECT_EQ(recorder->drawn[1].text, TessikMultiLanguageString("Conclusion3"));
        EXPECT_EQ(recorder->drawn[1], recorder->prepared[1]);
    }
}

TEST_F(Popup, ArabicTextStartsAtTheRightEdgeAndTheOthersAtTheLeft) {
    for (int language : {8, 0, 9, 10}) {
        LanguageID = language;
        ConclusionPopup* popup = openConclusion(1);
        harness->step(2);
        EXPECT_EQ(popup->label()->spec().align, language == 8 ? eng::TextAlign::Right : eng::TextAlign::Left)
            << language;
    }
}

TEST_F(Popup, TheStoredProgressNeverGoesDownAndNothingIsWrittenAfterTheLast) {
    struct Case {
        int stored, finished, storedAfter, phaseAfter;
    };
    const Case cases[] = {
        {1, 1, 2, 2},                      // first launch, first experiment
        {6, 2, 6, 3},                      // replaying an earlier experiment keeps the experiments reached
        {3, 3, 4, 4},                      // the newest one opens the next
        {11, 11, 12, 12}, {12, 12, 12, 1}, // after the last: back to the title, nothing written
        {7, 12, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished);
        store->setInt("phase", c.stored);
        store->flush();
        ConclusionPopup* popup = openConclusion(c.finished);
        popup->unLoadView();
        harness->step();
        EXPECT_EQ(phase, c.phaseAfter);
        EXPECT_EQ(store->getInt("phase"), c.storedAfter);
        EXPECT_FALSE(store->dirty()) << "flushed";
        eng::SettingsStore onDisk(data / "settings.plist");
        EXPECT_EQ(onDisk.getInt("phase"), c.storedAfter);
    }
}

TEST_F(Popup, TheBackKeyDuringTheInstructionLeavesForTheMapAndNothingFollows) {
    stubEveryExperiment();
    for (float at : {0.5f, 5.0f, 8.8f}) { // the last one lands in the fade before the experiment was due
        SCOPED_TRACE(at);
        openInstruction(1);
        harness->advance(at);
        size_t mark = audio.mark();
        harness->back();
        EXPECT_TRUE(harness->director().isFading());
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(Kind::StopAllEffects, mark).size(), 1u);
        harness->advance(0.5f);
        EXPECT_FALSE(harness->director().isFading());
        EXPECT_EQ(sceneClass(), "Levelscreen");
        harness->advance(10);
        EXPECT_EQ(sceneClass(), "Levelscreen");
        EXPECT_EQ(audio.eventsOf(Kind::PlayMusic, mark).size(), 1u) << "only the map's music";
        EXPECT_FALSE(audio.musicPlayedSince("Instruction1.mp3", mark));
    }
}

} // namespace

// The experiment selection screen: icons by progress, taps against drags, back, the overlay, and the map's
// start position.
#include "frontend_fixture.h"
#include "screens/BrimlabLevel.h"
#include "screens/EXZoomController.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using frontend::FrontEnd;
using Kind = eng::RecordingAudio::Kind;

// The tests build the map through open() and act on it as a player would. The particle sound
// stands as the sign that an icon was chosen, and the marks limit a count to what happened after
// them.
class MapTest : public FrontEnd {
  protected:
    // Both numbers must be in place before scene() builds the screen: the stored "phase" decides
    // which icons are bright, the global phase where the map starts. The default 1.1 s gets past
    // the first moments, in which the map does not move yet; a test that looks at those passes a
    // shorter settle.
    Levelscreen* open(int progress, int currentPhase = 1, float settle = 1.1f) {
        store->setInt("phase", progress);
        phase = currentPhase;
        show(Levelscreen::scene());
        harness->advance(settle);
        return screen<Levelscreen>();
    }
    // Where icon n is on the screen now.
    eng::Vec2 iconOnScreen(Levelscreen* map, int n) {
        // An icon's position is in the scroll layer's own coordinates, so it is converted through
        // the layer. The result holds until the map moves and must be asked for again after a
        // scroll.
        return map->scrollLayer()->convertToWorldSpace(map->icon(n)->position());
    }
    int particleSoundsSince(size_t mark) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& f : effectsPlayedSince(mark))
            n += f == "particle.mp3";
        return n;
    }
};

TEST_F(MapTest, CreationTellsTheHostAndStartsTheMusic) {
    open(1, 1, 0);
    // A settle of 0 leaves the screen as built, so one frame is stepped before looking at what it
    // sent and played.
    harness->step();
    // The whole list is compared, so a changed order fails as much as an additional call.
    const std::vector<HostCall> expected = {{"showInterstitialAd", ""},
                                            {"mainScreenFalse", ""},
                                            {"showMore", ""},
                                            {"sendScreen", "Brimlab_Levelscreen"}};
    EXPECT_EQ(host.calls(), expected);
    EXPECT_EQ(audio.currentMusic(), "main screen.mp3");
    EXPECT_TRUE(audio.musicLoops());
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.1f);
    // The blanks at both ends belong to the name that is asked for. Mark 0 counts from the start
    // of the recording, so no other effect may have played.
    EXPECT_EQ(effectsPlayedSince(0), std::vector<std::string>{" Introduction Sound "});
    EXPECT_EQ(audio.eventsOf(Kind::ResumeAllEffects).size(), 1u);
}

TEST_F(MapTest, WithTheSoundOffTheMusicIsSilentAndEffectsPause) {
    // Set before open(), because the volume and the pausing are checked as results of building the
    // screen.
    is_Sound_on = 0;
    open(1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(audio.eventsOf(Kind::PauseAllEffects).size(), 1u);
}

TEST_F(MapTest, IconsUpToTheStoredProgressAreBright) {
    // With progress 1 only icon 1 has opacity 255 and icons 2 to 12 have 150. Progress 20 lies
    // beyond the twelve icons and must simply leave them all bright.
    for (int progress : {1, 6, 12, 20}) {
        SCOPED_TRACE(progress);
        Levelscreen* map = open(progress);
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(map->icon(n)->opacity(), n <= progress ? 255 : 150) << "icon " << n;
        EXPECT_EQ(map->icon(10)->fileName(), "LEVEL_010.png");
    }
}

TEST_F(MapTest, OpensWithTheCurrentExperimentNearTheMiddle) {
    for (int p = 1; p <= 12; ++p) {
        Levelscreen* map = open(12, p);
        // The icon's centre must lie between y 284 and 484, around half of the window's 768
        // points. The layer's x stays 0 because the map moves up and down only.
        EXPECT_NEAR(iconOnScreen(map, p).y, 384, 100) << "phase " << p;
        EXPECT_EQ(map->scrollLayer()->position().x, 0);
    }
    // An unknown experiment leaves the map at its top.
    Levelscreen* map = open(12, 0);
    // Phase 0 belongs to no icon. The layer's y runs from negative values at the map's top up to 0
    // at its bottom, where experiment 1 is.
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, -3840);
}

TEST_F(MapTest, OnlyABrightIconOpensTheEquipmentScreen) {
    Levelscreen* map = open(1);
    // Both marks are taken before the tap on the dim icon, so the counts after the second tap also
    // prove that the first one left no sound and no host call.
    size_t mark = audio.mark(), hostMark = host.mark();
    harness->tap(iconOnScreen(map, 2));
    EXPECT_EQ(particleSoundsSince(mark), 0);
    // The wait of 1.5 s is longer than the second or so that a real choice needs to change the
    // scene.
    EXPECT_EQ(sceneSwitchesWithin(1.5f), 0);

    harness->tap(iconOnScreen(map, 1));
    EXPECT_EQ(particleSoundsSince(mark), 1);
    // The index counts from 0 while the icons count from 1, so icon 1 gives 0.
    EXPECT_EQ(map->chosenIndex(), 0);
    EXPECT_EQ(host.methods(hostMark), std::vector<std::string>{"hideMore"});
    // The item's parent is the menu that holds it. Disabling that menu and the map's touches keeps
    // a second choice from starting while the burst plays.
    EXPECT_FALSE(dynamic_cast<eng::Menu*>(map->languageItem()->parent())->isEnabled());
    EXPECT_FALSE(map->touchEnabled());
    // The burst is on the icon.
    EXPECT_EQ(map->lockParticles()->position(), map->icon(1)->position());
    EXPECT_TRUE(map->lockParticles()->isActive());
    // The change of scene falls between 0.9 s and 1.1 s after the tap, which leaves the burst time
    // to be seen.
    harness->advance(0.9f);
    EXPECT_NE(screen<Levelscreen>(), nullptr);
    harness->advance(0.2f);
    ASSERT_NE(screen<BrimlabLevel>(), nullptr);
    EXPECT_EQ(phase, 1);
}

TEST_F(MapTest, ABrightIconTappedTwiceIsChosenOnce) {
    // Progress 3 makes icons 2 and 3 both bright, so the second tap can be refused only because a
    // choice is already made.
    Levelscreen* map = open(3, 2);
    size_t mark = audio.mark();
    harness->tap(iconOnScreen(map, 2));
    harness->advance(0.2f);
    harness->tap(iconOnScreen(map, 3));
    EXPECT_EQ(particleSoundsSince(mark), 1);
    // Together with the 0.2 s above this covers 1.2 s, enough for the chosen scene to open. A
    // phase still at 2 shows that icon 3 did not replace the choice.
    EXPECT_EQ(sceneSwitchesWithin(1.0f), 1);
    EXPECT_EQ(phase, 2);
}

TEST_F(MapTest, ADragOfTwentyPointsOrMoreNeverChoosesAnIcon) {
    struct Case {
        float distance;
        bool chosen;
    };
    // 19 and 20 lie on either side of the limit, which itself counts as a drag. The map is opened
    // afresh for each distance, since a choice leaves it deaf to touches.
    for (Case c : {Case{0, true}, Case{19, true}, Case{20, false}, Case{60, false}}) {
        SCOPED_TRACE(c.distance);
        Levelscreen* map = open(12, 4);
        // The finger starts 10 points above the icon's centre and moves down: 19 points end 9
        // below it, still close to the icon, so the distance decides and not the place where the
        // finger lifts.
        eng::Vec2 from = iconOnScreen(map, 4) + eng::Vec2{0, 10};
        const float yBefore = map->scrollLayer()->position().y;
        size_t mark = audio.mark();
        harness->drag(from, from - eng::Vec2{0, c.distance}, 0.2f);
        EXPECT_EQ(particleSoundsSince(mark), c.chosen ? 1 : 0);
        if (!c.chosen) {
            // Experiment 4 sits away from the map's ends, so there is room to scroll. A finger
            // moving down lowers the layer's y.
            EXPECT_LT(map->scrollLayer()->position().y, yBefore) << "the drag scrolls the map";
        }
    }
}

TEST_F(MapTest, TheIntroScrollCannotBeDragged) {
    // The flag asks for the intro scroll, and building the screen clears it again, so a later
    // visit does not repeat the scroll.
    LevelScroll = true;
    Levelscreen* map = open(1, 1, 0);
    EXPECT_FALSE(LevelScroll);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, -3840);
    harness->advance(1.0f);
    harness->drag({500, 300}, {500, 500}, 0.5f);
    // The scroll alone moves the map: 1 + 30 + 1 frames of the drag after 60, of 180 in all.
    EXPECT_NEAR(map->scrollLayer()->position().y, -3840.0f * (1 - 92.0f / 180), 0.5f);
    EXPECT_FALSE(map->zoomController()->touchEnabled());
    // 1.5 s are 90 more frames, 182 in all, just past the scroll's 180. Touches are handed to the
    // zoom controller only once the scroll is over.
    harness->advance(1.5f);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, 0);
    EXPECT_TRUE(map->zoomController()->touchEnabled());
    // The map now rests at its upper bound of y 0, so only a downward drag can show that it moves
    // again.
    harness->drag({500, 500}, {500, 300}, 0.3f);
    EXPECT_LT(map->scrollLayer()->position().y, -10);
}

TEST_F(MapTest, TheBackButtonReturnsToTheTitle) {
    open(1);
    size_t mark = audio.mark();
    harness->tap({900, 709});
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"Tap sound.mp3"});
    // The field that holds an experiment's index also tells of leaving for the title, by this
    // special value.
    EXPECT_EQ(screen<Levelscreen>()->chosenIndex(), Levelscreen::kBackToTitle);
    // The button goes dead at the first tap, so a second one cannot start the change again.
    EXPECT_FALSE(screen<Levelscreen>()->backItem()->isEnabled());
    harness->advance(0.35f);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(MapTest, TheBackKeyFadesToTheTitle) {
    open(1);
    size_t mark = audio.mark();
    harness->back();
    // The sounds stop within the key press itself, whereas the fade shows only after the next
    // frame, hence the step that follows.
    EXPECT_EQ(audio.eventsOf(Kind::StopAllEffects, mark).size(), 1u);
    harness->step();
    EXPECT_TRUE(harness->director().isFading());
    harness->advance(0.1f);
    EXPECT_FALSE(harness->director().isFading());
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(MapTest, WhileTheOverlayIsOpenTheMapIgnoresTapsAndBackClosesIt) {
    Levelscreen* map = open(2);
    size_t hostMark = host.mark();
    harness->tap({750, 709});
    ASSERT_TRUE(multi_lang_open);
    EXPECT_EQ(host.methods(hostMark), (std::vector<std::string>{"hideMore", "hideMore", "mainScreenFalse"}));
    EXPECT_FALSE(isFromMainScreen);
    // Taken after the overlay has opened, so its own sounds do not count. The same mark serves the
    // last check, which therefore covers all the ignored taps too.
    size_t mark = audio.mark();
    // These are the places of the map's back and language buttons; neither may answer under the
    // overlay.
    harness->tap({900, 709});
    harness->tap({750, 709});
    EXPECT_TRUE(effectsPlayedSince(mark).empty());
    // A drag on the overlay's background does not reach the map (the placeholder picture covers only the
    // middle of the window).
    const float y = map->scrollLayer()->position().y;
    harness->drag({505, 400}, {505, 360}, 0.3f);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, y);
    harness->scroll(-3);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, y);

    hostMark = host.mark();
    harness->back();
    EXPECT_FALSE(multi_lang_open);
    EXPECT_EQ(host.methods(hostMark), std::vector<std::string>{"showMore"});
    EXPECT_EQ(screen<LanguageSelection>(), nullptr);
    // The same pointer shows that the back key closed just the overlay and did not leave or
    // rebuild the map.
    EXPECT_EQ(screen<Levelscreen>(), map);
    harness->tap(iconOnScreen(map, 1));
    EXPECT_EQ(particleSoundsSince(mark), 1);
}

TEST_F(MapTest, DecorationsShakeOneAtATime) {
    std::vector<eng::Sprite*> shaken;
    // The recorder takes the place of the built-in shake, so the decorations are noted but do not
    // move.
    registerShakeEffect([&](eng::Sprite* s) { shaken.push_back(s); });
    Levelscreen* map = open(1, 1, 0);
    harness->advance(5.1f);
    // Ten shakes in 5.1 s fit one each half second: the tenth comes at 5.0 s and an eleventh would
    // not come before 5.5 s.
    ASSERT_EQ(shaken.size(), 10u);
    // A set, since the same picture may be picked more than once.
    std::set<std::string> files;
    for (auto* s : shaken)
        files.insert(s->fileName());
    // Comparing the names as text works because their numbers have two digits, so alphabetical
    // order is numerical order.
    for (auto& f : files)
        EXPECT_TRUE(f >= "tool-01.png" && f <= "tool-09.png") << f;
    // The built-in shake ends where it began.
    clearSceneRegistry();
    // Without this the random shakes would go on and could move the decoration while its end
    // position is measured.
    map->unschedule("RandomEffects");
    eng::Sprite* deco = shaken.front();
    const eng::Vec2 at = deco->position();
    shakeEffect(deco);
    harness->advance(0.5f);
    EXPECT_EQ(deco->position(), at);
}

TEST_F(MapTest, TheMouseWheelScrollsWithinTheBounds) {
    // A settle of 0.5 s stops before the map may move, and the 0.6 s further down bring the total
    // to the usual 1.1 s. Experiment 6 leaves room for a wheel step.
    Levelscreen* map = open(12, 6, 0.5f);
    const float y = map->scrollLayer()->position().y;
    harness->scroll(1);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, y) << "not before the map may move";
    harness->advance(0.6f);
    harness->scroll(1);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, y - EXZoomController::kWheelStep);
    // Far more notches than the map is high, so the result is the bound itself.
    harness->scroll(-1000);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, 0);
}

TEST_F(MapTest, WithTheRealPicturesTheMapScrollsOverTheTilesHeight) {
    // Must come before open(), which loads the pictures.
    useRealPictures();
    Levelscreen* map = open(12, 12);
    const eng::Size tile = harness->sprite("LEVEL_SCREEN_bg0.png")->contentSize();
    // A placeholder is 64 points high, so a taller tile proves that the real picture was loaded.
    ASSERT_GT(tile.height, 64) << "the map picture was not built";
    // The bounds reach the tile's height plus 3302.4 points: the map's top is shown at y 768 - that.
    harness->scroll(-1000);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, 0);
    harness->scroll(1000);
    // A tile 1000 points high, for instance, would give 768 - 4302.4 = -3534.4.
    EXPECT_NEAR(map->scrollLayer()->position().y, 768 - (tile.height + 3302.4f), 0.01);
    // A map as wide as the window cannot be zoomed out.
    EXPECT_FLOAT_EQ(map->zoomController()->zoomOutLimit, std::max(1.0f, 768 / (tile.height + 3302.4f)));
    // The icon of experiment 1 is where a finger finds it.
    harness->scroll(-1000);
    size_t mark = audio.mark();
    harness->tap(iconOnScreen(map, 1));
    EXPECT_EQ(particleSoundsSince(mark), 1);
}

// Placeholder pictures and texts; records the labels' texts handed on to be prepared ahead and those made.
class TextRecorder final : public eng::GraphicsBackend {
  public:
    std::shared_ptr<eng::Texture> texture(std::string_view name) override {
        pictures.emplace_back(name);
        return std::make_shared<eng::Texture>(std::string(name), 64, 64);
    }
    // A label of size 20 gets a texture of 100 by 20 whatever its text, in line with textSize(),
    // so the layout does not depend on a font.
    std::shared_ptr<eng::Texture> text(const eng::LabelSpec& spec) override {
        drawn.push_back(spec);
        return std::make_shared<eng::Texture>(spec.text, int(spec.size) * 5, int(spec.size));
    }
    eng::Size textSize(const eng::LabelSpec& spec) override {
        measured.push_back(spec);
        return {spec.size * 5, spec.size};
    }
    // Keeps labels that will be drawn apart from those that are only measured, so the test can
    // check each kind against its own use.
    void prepareText(const eng::LabelSpec& spec, bool drawnToo) override {
        (drawnToo ? preparedDrawn : preparedMeasured).push_back(spec);
    }
    void preparePictures(const std::vector<std::string>& names) override {
        preparedPictures.insert(preparedPictures.end(), names.begin(), names.end());
    }
    void clear() {
        drawn.clear(), measured.clear(), preparedDrawn.clear(), preparedMeasured.clear();
        pictures.clear(), preparedPictures.clear();
    }
    std::vector<eng::LabelSpec> drawn, measured, preparedDrawn, preparedMeasured;
    std::vector<std::string> pictures, preparedPictures;
};

// Compares whole specs with their own equality: the right text prepared at another size does not
// count as prepared.
bool among(const std::vector<eng::LabelSpec>& specs, const eng::LabelSpec& spec) {
    return std::find(specs.begin(), specs.end(), spec) != specs.end();
}

// Choosing an experiment hands on the equipment screen's pictures and labels, as it will make and draw them
// in that language (English sizes included), a second before it opens: every picture it shows and label it
// measures or draws was prepared, drawn ones to be drawn, and nothing prepared goes unused.
TEST_F(MapTest, ChoosingAnExperimentPreparesTheEquipmentScreen) {
    struct Case {
        int experiment;
        int language;
    };
    for (const Case c : {Case{2, 10}, Case{2, 3}, Case{11, 10}, Case{1, 10}, Case{5, 0}}) {
        SCOPED_TRACE(testing::Message() << "experiment " << c.experiment << " in " << c.language);
        auto recorder = std::make_shared<TextRecorder>();
        // The old harness is destroyed before the new one is built; a plain assignment would let
        // both exist for a moment.
        harness.reset();
        harness = std::make_unique<eng::Harness>(recorder);
        LanguageID = c.language;
        Levelscreen* map = open(12, c.experiment);
        // Forgets what building the map asked for, so the lists start with the tap.
        recorder->clear();
        harness->tap(iconOnScreen(map, c.experiment));
        EXPECT_TRUE(recorder->drawn.empty() && recorder->measured.empty());
        ASSERT_FALSE(recorder->preparedDrawn.empty());
        // Pictures asked for up to here belong to the map. If there were 2, the equipment screen's
        // own begin at index 2.
        const size_t mapPictures = recorder->pictures.size();
        harness->advance(1.1f);
        ASSERT_NE(screen<BrimlabLevel>(), nullptr);
        const std::vector<std::string> shown(recorder->pictures.begin() + std::ptrdiff_t(mapPictures),
                                             recorder->pictures.end());
        // Equal vectors mean the same pictures in the same order, repeats included.
        EXPECT_EQ(shown, recorder->preparedPictures);
        eng::DrawList list;
        // A label's texture may be asked for as late as its first drawing, so the scene is drawn
        // once before the list is checked.
        harness->director().draw(list);
        // One label for each item and one more, each drawn once: eight items would give nine.
        ASSERT_EQ(recorder->drawn.size(), BrimlabLevel::itemsOf(c.experiment).size() + 1);
        for (const eng::LabelSpec& spec : recorder->drawn) {
            SCOPED_TRACE(spec.text);
            EXPECT_TRUE(among(recorder->preparedDrawn, spec)) << "drawn, not prepared";
        }
        for (const eng::LabelSpec& spec : recorder->measured) {
            SCOPED_TRACE(spec.text + " at " + std::to_string(spec.size));
            // A label that is drawn may be measured as well, so either list will do here.
            EXPECT_TRUE(among(recorder->preparedDrawn, spec) || among(recorder->preparedMeasured, spec))
                << "measured, not prepared";
        }
        // The other direction: work prepared in vain fails the test too.
        for (const eng::LabelSpec& spec : recorder->preparedDrawn)
            EXPECT_TRUE(among(recorder->drawn, spec)) << spec.text << " prepared, never drawn";
        for (const eng::LabelSpec& spec : recorder->preparedMeasured)
            EXPECT_TRUE(among(recorder->measured, spec)) << spec.text << " prepared, never measured";
    }
}

} // namespace

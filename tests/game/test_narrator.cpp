// The narration heard in the child's language: its caption, cut short with its sound, and heard again.
#include "app/narrator.h"
#include "engine/menu.h"
#include "lab/SoundAction.h"
#include "lab_fixture.h"

#include <gtest/gtest.h>

namespace {

// A screen that counts the touches that reach it, to show that the caption strip takes none away.
struct Counter : eng::Layer {
    int began = 0, ended = 0;
    // Without touches enabled the layer would receive none, and its counters would prove nothing.
    Counter() { setTouchEnabled(true); }
    void onTouchesBegan(const std::vector<eng::Touch*>&) override { ++began; }
    void onTouchesEnded(const std::vector<eng::Touch*>&) override { ++ended; }
};

// The narrator stands between the game and the recording audio: sounds asked for through
// eng::audio() pass through it, and the tests read from the recorder which file was really played.
class Narration : public labtest::Lab {
  protected:
    Narration() {
        // The narrator is a single object that outlives a test, so it is reset first. Then the
        // recorder becomes its target, and only then is it installed as the game's audio, before
        // any sound can be asked for.
        Narrator::get().reset();
        Narrator::get().voices().setTarget(&audio);
        eng::setAudio(&Narrator::get().voices());
        LanguageID = 1; // French
        auto scene = eng::Scene::create();
        auto c = std::make_shared<Counter>();
        counter = c.get();
        scene->addChild(c);
        speaker = eng::Node::create();
        scene->addChild(speaker);
        show(scene);
        step();
    }
    ~Narration() override {
        // Captions are switched off again because another test relies on their being off at the
        // start.
        Narrator::get().setCaptions(false);
        Narrator::get().reset();
    }
    // One frame of the program: the narrator looks before the frame is stepped.
    void step(int frames = 1) {
        // The narrator looks before each frame and once more after the last, so it also notices
        // what that frame began: step(12) makes 12 frames and 13 looks.
        for (int i = 0; i < frames; ++i) {
            Narrator::get().beforeFrame();
            harness->step();
        }
        Narrator::get().beforeFrame();
    }
    float spokenSeconds(const char* file) {
        const Narrator::Caption* c = Narrator::get().caption("fr", file);
        // 0 stands for a file without a caption; the tests compare the length so that such a gap
        // fails instead of passing unnoticed.
        return c ? c->seconds : 0;
    }
    size_t played(const std::string& asset) const { return plays(asset); }

    Counter* counter = nullptr;
    std::shared_ptr<eng::Node> speaker;
};

TEST_F(Narration, TheCaptionShowsForAsLongAsItsNarrationIsSpoken) {
    Narrator::get().setCaptions(true);
    const float seconds = spokenSeconds("take a beaker.mp3");
    ASSERT_GT(seconds, 0.3f) << "the built caption table gives the spoken length";
    // The action lasts 5 s, longer than the words, so the caption's end can be told apart from the
    // action's.
    speaker->runAction(SoundAction::create("take a beaker.mp3", 5));
    step(2);
    // The game asks for the plain name; the recorder sees the path of the French voice.
    EXPECT_EQ(played("voices/fr/take a beaker.mp3"), 1u);
    EXPECT_EQ(Narrator::get().lastVoice(), "fr");
    EXPECT_EQ(Narrator::get().captionShown(), "Prends un bécher.");
    EXPECT_TRUE(eng::textDrawn(harness->director().runningScene(), "Prends un bécher."));
    // For words of 2.1 s this makes about 120 frames, 122 with the two before, still short of the
    // 126 that the words last. The next 12 frames go past their end.
    step(int((seconds - 0.1f) * 60));
    EXPECT_EQ(Narrator::get().captionShown(), "Prends un bécher.");
    step(12);
    EXPECT_EQ(Narrator::get().captionShown(), "") << "gone when the words end, though the action runs on";
}

TEST_F(Narration, ACaptionGoesWithItsSoundWhenItIsCutShort) {
    Narrator::get().setCaptions(true);
    struct Case {
        const char* how;
        std::function<void()> cut;
    };
    // The first case cuts nothing by hand: the action's own end after 0.25 s has to stop the sound
    // and take the caption with it.
    const Case cases[] = {
        {"a SoundAction shorter than the words", [] {}},
        {"every effect stopped", [] { eng::audio().stopAllEffects(); }},
    };
    for (const Case& c : cases) {
        speaker->runAction(SoundAction::create("now take 1 cabbage.mp3", 0.25f));
        step(2);
        ASSERT_EQ(Narrator::get().captionShown(), "Maintenant, prends un chou.") << c.how;
        c.cut();
        // 15 frames, 17 with the two before, are about 0.28 s and so reach past the action's end.
        step(int(0.25f * 60));
        EXPECT_EQ(Narrator::get().captionShown(), "") << c.how;
        // Makes sure that the words are longer than the action; otherwise the caption might have
        // gone simply because they were over.
        EXPECT_LT(0.25f, spokenSeconds("now take 1 cabbage.mp3"));
    }
}

TEST_F(Narration, EffectsAreNotNarrations) {
    Narrator::get().setCaptions(true);
    eng::audio().playEffect("take a jug.mp3");
    step();
    // A plain effect after the narration must replace neither the file to be repeated nor the
    // caption on show.
    eng::audio().playEffect("Tap sound.mp3");
    step();
    EXPECT_EQ(Narrator::get().lastFile(), "take a jug.mp3");
    EXPECT_EQ(Narrator::get().captionShown(), "Prends une carafe.");
}

TEST_F(Narration, HearingItAgainPlaysTheSameFileOnceButNotWhileAToolIsCarried) {
    eng::audio().playEffect("take a jug.mp3");
    // Two seconds pass first, so the repeat is asked for well after the narration began.
    step(120);
    EXPECT_TRUE(Narrator::get().repeat());
    step();
    EXPECT_EQ(played("voices/fr/take a jug.mp3"), 2u);

    // A finger held down stands for a tool being carried. Both the key and the direct call are
    // refused, and the count after the finger lifts shows that a refused repeat is not made up
    // later.
    harness->down({500, 500});
    Narrator::get().onKey('r');
    EXPECT_FALSE(Narrator::get().repeat());
    harness->up({500, 500});
    EXPECT_EQ(played("voices/fr/take a jug.mp3"), 2u);

    Narrator::get().onKey('r');
    EXPECT_EQ(played("voices/fr/take a jug.mp3"), 3u) << "the key R";
}

TEST_F(Narration, CaptionsAreOffUntilTheKeyCAndATapOnTheStripRepeatsWithoutTakingTheTouch) {
    eng::audio().playEffect("take a jug.mp3");
    step();
    EXPECT_EQ(Narrator::get().captionShown(), "") << "off by default";
    EXPECT_FALSE(eng::textDrawn(harness->director().runningScene(), "Prends une carafe."));
    // The narration began while captions were off, yet its caption appears as soon as they are
    // switched on.
    Narrator::get().onKey('c');
    step();
    EXPECT_EQ(Narrator::get().captionShown(), "Prends une carafe.");

    // The count is compared with its value before the tap, so earlier touches do not matter.
    const int began = counter->began;
    // y 30 lies within the strip at the bottom edge, so one tap does two things: it repeats the
    // narration and still reaches the layer below.
    harness->tap({512, 30});
    step();
    EXPECT_EQ(played("voices/fr/take a jug.mp3"), 2u);
    EXPECT_EQ(counter->began, began + 1) << "the screen under the strip still gets the touch";
    harness->tap({512, 400});
    step();
    EXPECT_EQ(played("voices/fr/take a jug.mp3"), 2u) << "a tap above the strip repeats nothing";

    Narrator::get().onKey('c');
    step();
    EXPECT_EQ(Narrator::get().captionShown(), "");
}

TEST_F(Narration, TheStripMovesToTheTopWhenAButtonLiesUnderTheBottomBand) {
    Narrator::get().setCaptions(true);
    auto item = eng::MenuItemImage::create("Touch-72.png", "Touch-72.png", [](eng::MenuItem*) {});
    item->setPosition(900, 40);
    auto menu = eng::Menu::createWithItems(item);
    // With the menu at the origin, the item's position and bounding box can be read as places on
    // the screen, as the overlap check below needs.
    menu->setPosition(0, 0);
    harness->director().runningScene()->addChild(menu);
    step();
    eng::audio().playEffect("take a jug.mp3");
    step();
    eng::Node* strip = eng::findByName(harness->director().runningScene(), "caption-strip");
    ASSERT_NE(strip, nullptr);
    // Above 600 of 768 points means the strip is at the top. With no button there yet, it keeps
    // the full width of 1024.
    EXPECT_GT(strip->position().y, 600.0f);
    EXPECT_EQ(strip->contentSize().width, 1024.0f);

    // Buttons along both edges: the widest stretch free of them (here the top's, right of its button).
    auto top = eng::MenuItemImage::create("Touch-72.png", "Touch-72.png", [](eng::MenuItem*) {});
    top->setPosition(100, 730);
    auto topMenu = eng::Menu::createWithItems(top);
    topMenu->setPosition(0, 0);
    harness->director().runningScene()->addChild(topMenu);
    step();
    // The narration is played anew after each change of the buttons, so the strip is checked for a
    // caption that begins with the new layout.
    eng::audio().playEffect("take a jug.mp3");
    step();
    const eng::Rect band{strip->position().x, strip->position().y, strip->contentSize().width,
                         strip->contentSize().height};
    for (eng::MenuItem* button :
         {static_cast<eng::MenuItem*>(item.get()), static_cast<eng::MenuItem*>(top.get())}) {
        const eng::Rect b = button->boundingBox();
        // Two rectangles overlap only if they do so both across and upwards; edges that merely
        // touch do not count.
        const bool overlap =
            band.origin.x < b.origin.x + b.size.width && b.origin.x < band.origin.x + band.size.width &&
            band.origin.y < b.origin.y + b.size.height && b.origin.y < band.origin.y + band.size.height;
        EXPECT_FALSE(overlap) << "the strip covers a button at " << b.origin.x << ", " << b.origin.y;
    }
    // Both buttons use the same picture, so their centres decide: the top has up to 1024 - 100 =
    // 924 points free on the right, the bottom up to 900 on the left. The top is wider.
    EXPECT_GT(strip->position().y, 600.0f);
    EXPECT_GT(band.size.width, 800.0f);
    EXPECT_EQ(Narrator::get().captionShown(), "Prends une carafe.");
    // Disabled buttons stay in the scene but no longer claim their place, so the strip returns to
    // the bottom edge.
    top->setEnabled(false);
    item->setEnabled(false);
    eng::audio().playEffect("take a jug.mp3");
    step();
    EXPECT_EQ(strip->position().y, 0.0f);
    // A button over the whole screen (the popup's, which takes any tap) is no tool the strip must avoid.
    auto background = eng::MenuItemImage::create("Touch-72.png", "Touch-72.png", [](eng::MenuItem*) {});
    // Stretches the picture to the whole window: one of 64 by 64 would be scaled by 16 and 12. The
    // anchor at its lower left corner makes it cover the screen from the origin.
    background->setScale(1024.0f / background->contentSize().width,
                         768.0f / background->contentSize().height);
    background->setAnchor({0, 0});
    auto whole = eng::Menu::createWithItems(background);
    whole->setPosition(0, 0);
    harness->director().runningScene()->addChild(whole);
    step();
    eng::audio().playEffect("take a jug.mp3");
    step();
    EXPECT_EQ(strip->position().y, 0.0f);
}

} // namespace

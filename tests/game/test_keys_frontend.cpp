// Keys and one switch on the screens around the experiments: which buttons the highlight visits on each
// screen and in what order, that Return on each is heard and seen exactly as a finger's tap on it (the same
// sounds in the same frames, the same change of scene in the same frame), Space as one switch, locked icons
// skipped, the map scrolled to a highlighted icon only once it may move, and nothing shown before a key.
#include "frontend_fixture.h"
#include "lab/KeyFocus.h"
#include "screens/BrimlabLevel.h"
#include "screens/ConclusionPopup.h"
#include "screens/EXZoomController.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using eng::Key;
using eng::Rect;
using eng::Vec2;
using frontend::FrontEnd;

bool near(Vec2 a, Vec2 b, float by = 2) {
    return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by;
}

Vec2 mid(const Rect& r) {
    return {r.midX(), r.midY()};
}

// One screen, opened and left until its buttons have come in.
struct ScreenCase {
    const char* name;
    int progress; // the stored progress
    int current;  // the experiment `phase` names
    std::function<std::shared_ptr<eng::Scene>()> scene;
    float settle;
    // Input given on the screen before the keys are used (the language overlay opened by a tap, say).
    std::function<void(eng::Harness&)> before;
    // Where the highlight goes, in order, from its first place (design points of the items' middles).
    std::vector<Vec2> visits;
};

// What followed an input: every sound event with its frame, the frames that switched scenes and what the
// running screen is, and the globals a button changes.
struct Outcome {
    std::vector<std::string> heard;
    std::vector<int> switches;
    std::string screen;
    std::string state;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Outcome& out) {
    o << out.screen << " [" << out.state << "] switches";
    for (int f : out.switches)
        o << ' ' << f;
    for (const std::string& h : out.heard)
        o << "\n  " << h;
    return o;
}

class KeysFrontEnd : public FrontEnd {
  protected:
    void SetUp() override { KeyFocus::forgetKeys(); }
    void TearDown() override { KeyFocus::forgetKeys(); }

    // A fresh engine and fresh globals, the screen of `c` shown and settled.
    void openCase(const ScreenCase& c) {
        harness.reset();
        resetGlobals();
        KeyFocus::forgetKeys();
        clearSceneRegistry();
        registerConclusionPopup();
        // A language chosen by an earlier run is not remembered.
        eng::setSettings(nullptr);
        std::filesystem::remove(data / "settings.plist");
        openStore();
        store->setInt("phase", c.progress);
        phase = c.current;
        eng::random().seed(7);
        harness = std::make_unique<eng::Harness>();
        show(c.scene());
        harness->advance(c.settle);
        if (c.before) c.before(*harness);
    }

    KeyFocus* focus() const { return harness->find<KeyFocus>(); }

    std::vector<Vec2> visitOrder(size_t n) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < n; ++i) {
            harness->press(Key::Tab);
            if (!focus() || !focus()->highlighted()) break;
            out.push_back(mid(*focus()->highlighted()));
        }
        return out;
    }

    // Steps `seconds` frame by frame and says what was heard and seen.
    Outcome follow(float seconds) {
        Outcome out;
        const int frames = int(seconds / eng::Harness::kFrame + 0.5f);
        for (int f = 0; f < frames; ++f) {
            const size_t before = audio.events().size();
            harness->step();
            for (size_t e = before; e < audio.events().size(); ++e)
                out.heard.push_back(std::to_string(f) + " " + std::to_string(int(audio.events()[e].kind)) +
                                    " " + audio.events()[e].file);
            if (harness->director().sceneSwitchedLastFrame()) out.switches.push_back(f);
        }
        const eng::Scene* s = harness->scene();
        out.screen = s && !s->children().empty() ? typeid(*s->children().front()).name() : "none";
        std::ostringstream st;
        st << "sound " << is_Sound_on << " lang " << LanguageID << " open " << multi_lang_open << " phase "
           << phase;
        out.state = st.str();
        return out;
    }

    // The item of `c` at `point`, pressed with Return after the Tabs that bring the highlight to it (a
    // finger's run waits the same frames, then taps the same point).
    enum class By { Finger, Keys, Nothing };
    Outcome pressItem(const ScreenCase& c, size_t index, By by) {
        openCase(c);
        const size_t tabs = index + 1; // the first Tab only shows the highlight
        if (by == By::Nothing) {
            harness->step(int(tabs) + 2);
        } else if (by == By::Keys) {
            for (size_t i = 0; i < tabs; ++i)
                harness->press(Key::Tab);
            EXPECT_TRUE(focus()->highlighted() && near(mid(*focus()->highlighted()), c.visits[index]))
                << c.name << " item " << index;
            harness->director().queueKey(Key::Return, true);
            harness->director().queueKey(Key::Return, false);
            harness->step();
            harness->step();
        } else {
            harness->step(int(tabs));
            harness->tap(c.visits[index], 1);
        }
        return follow(2.5f);
    }
};

const std::vector<ScreenCase>& screens() {
    static const std::vector<ScreenCase> cases = {
        {"title",
         1,
         1,
         [] { return HelloWorld::scene(); },
         4.5f,
         nullptr,
         // play first, then the language button, then round to the sound button
         {{512, 210}, {945, 685}, {272, 230}}},
        {"language overlay over the title",
         1,
         1,
         [] { return HelloWorld::scene(); },
         4.5f,
         [](eng::Harness& h) {
             h.tap({945, 685});
             h.advance(0.3f);
         },
         // English (the current language) first, the close button, then round through the ids
         {{605, 201},
          {880, 675},
          {269, 594},
          {440, 594},
          {605, 594},
          {765, 594},
          {269, 393},
          {440, 393},
          {605, 393},
          {765, 393},
          {269, 201},
          {440, 201}}},
        // Icon 1 is nearest the middle; then icon 2, the language and back buttons (icon 3 is locked). The
        // map is not movable yet, so nothing scrolls.
        {"map, experiments 1 and 2 open",
         2,
         1,
         [] { return Levelscreen::scene(); },
         0.5f,
         nullptr,
         {{260, 300}, {740, 610}, {750, 709}, {900, 709}}},
        {"equipment screen", 1, 1, [] { return BrimlabLevel::scene(); }, 0.5f, nullptr, {{950, 685}}},
    };
    return cases;
}

TEST_F(KeysFrontEnd, TheHighlightVisitsWhatCanBeUsedInOrderAndRoundAgain) {
    for (const ScreenCase& c : screens()) {
        openCase(c);
        ASSERT_NE(focus(), nullptr) << c.name;
        EXPECT_FALSE(focus()->highlighted()) << c.name << ": nothing shows before a key";
        const std::vector<Vec2> seen = visitOrder(c.visits.size() + 1);
        ASSERT_EQ(seen.size(), c.visits.size() + 1) << c.name;
        for (size_t i = 0; i < c.visits.size(); ++i)
            EXPECT_TRUE(near(seen[i], c.visits[i], 40))
                << c.name << " visit " << i << ": " << seen[i].x << "," << seen[i].y;
        EXPECT_TRUE(near(seen.back(), c.visits.front(), 40)) << c.name << ": round again";
    }
}

TEST_F(KeysFrontEnd, ReturnOnEachButtonIsHeardAndSeenAsAFingersTap) {
    for (const ScreenCase& c : screens())
        for (size_t i = 0; i < c.visits.size(); ++i) {
            const Outcome tapped = pressItem(c, i, By::Finger);
            const Outcome keyed = pressItem(c, i, By::Keys);
            EXPECT_EQ(keyed, tapped) << c.name << " item " << i;
            EXPECT_NE(tapped, pressItem(c, i, By::Nothing))
                << c.name << " item " << i << ": the tap does something";
        }
}

} // namespace

namespace {

// One switch: Space pressed briefly moves the highlight, Space held 0.6 s presses it; Left goes back.
TEST_F(KeysFrontEnd, OneSwitchMovesWithAShortPressAndActsWhenHeld) {
    openCase(screens().front()); // the title
    harness->press(Key::Space);
    ASSERT_TRUE(focus()->highlighted());
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {512, 210}, 40)) << "shown on play";
    harness->key(Key::Space, true);
    harness->advance(0.3f);
    harness->key(Key::Space, false);
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {945, 685}, 40)) << "a short press moves on";
    harness->press(Key::Left);
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {512, 210}, 40)) << "Left goes back";

    const size_t mark = audio.mark();
    harness->key(Key::Space, true);
    harness->advance(0.55f);
    EXPECT_TRUE(effectsPlayedSince(mark).empty()) << "not yet held long enough";
    harness->advance(0.1f);
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"particle.mp3"}) << "held: play is pressed";
    harness->key(Key::Space, false);
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {272, 230}, 40))
        << "the release acts no more, and play, pressed, is no longer visited";
    harness->advance(1.0f);
    EXPECT_NE(screen<Levelscreen>(), nullptr);
}

// A highlighted icon out of view scrolls the map to it, once the map may be moved; before that only the
// icons in view are visited.
TEST_F(KeysFrontEnd, TheMapScrollsToTheHighlightedIconOnceItMayMove) {
    ScreenCase early{"map", 6, 1, [] { return Levelscreen::scene(); }, 0.5f, nullptr, {}};
    openCase(early);
    const Levelscreen* map = screen<Levelscreen>();
    harness->press(Key::Tab);
    harness->press(Key::Up);
    harness->press(Key::Up);
    ASSERT_TRUE(focus()->highlighted());
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {750, 709}, 40))
        << "icon 3 is out of view: the language button";
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, 0) << "the map stays";

    ScreenCase movable = early;
    movable.settle = 1.1f;
    openCase(movable);
    map = screen<Levelscreen>();
    harness->press(Key::Tab);
    for (int n = 2; n <= 6; ++n) {
        harness->press(Key::Up);
        const Vec2 icon = map->scrollLayer()->convertToWorldSpace(map->icon(n)->position());
        EXPECT_TRUE(near(mid(*focus()->highlighted()), icon)) << "icon " << n;
        EXPECT_GE(icon.y, 60) << "icon " << n << " in view";
        EXPECT_LE(icon.y, 620) << "icon " << n << " in view";
    }
    harness->press(Key::Up);
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {750, 709}, 40)) << "icon 7 is locked";
    harness->press(Key::Down);
    harness->press(Key::Return);
    harness->advance(1.1f);
    ASSERT_NE(screen<BrimlabLevel>(), nullptr);
    EXPECT_EQ(phase, 6);
}

// The instruction popup has nothing to press: keys change nothing of it, and the experiment comes on time.
TEST_F(KeysFrontEnd, TheInstructionPopupHasNothingToPress) {
    ScreenCase popup{"popup", 1, 1, [] { return ConclusionPopup::scene(); }, 0.5f, nullptr, {}};
    openCase(popup);
    const Outcome left = follow(10);
    openCase(popup);
    for (Key k : {Key::Tab, Key::Return, Key::Space, Key::Up})
        harness->press(k);
    EXPECT_EQ(focus(), nullptr);
    harness->director().queueKey(Key::Return, true);
    const Outcome pressed = follow(10 - 4 * eng::Harness::kFrame);
    EXPECT_EQ(pressed.switches.size(), left.switches.size());
    EXPECT_EQ(pressed.screen, left.screen);
}

} // namespace

namespace {

// A highlight that fell on another button while play was still coming in goes to play when it comes, and
// Return then presses play: a press does not pin the highlight to what stood in for it.
TEST_F(KeysFrontEnd, TheTitlesHighlightGoesToPlayWhenItComes) {
    ScreenCase title = screens().front();
    title.settle = 2.6f; // the sound button is in, play is still below the screen
    openCase(title);
    harness->press(Key::Tab);
    ASSERT_TRUE(focus()->highlighted());
    EXPECT_NEAR(mid(*focus()->highlighted()).x, 272, 40)
        << "play is not there yet: the sound button, coming in";
    harness->press(Key::Return);
    harness->advance(1.9f);
    ASSERT_TRUE(focus()->highlighted());
    EXPECT_TRUE(near(mid(*focus()->highlighted()), {512, 210}, 40)) << "play has come";
    const size_t mark = audio.mark();
    harness->press(Key::Return);
    harness->step();
    EXPECT_EQ(effectsPlayedSince(mark), std::vector<std::string>{"particle.mp3"});
}

} // namespace

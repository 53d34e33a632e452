// Touch dispatch: priorities, claiming, swallowing, menus and the Back key.
#include "engine/harness.h"
#include "engine/menu.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Writes one line per event, its name first, into a log shared with the other recorders, so a
// single vector comparison checks both who was called and in what order. `log` is borrowed and has
// no default: it must be set before the layer can receive anything.
struct Recorder : Layer {
    std::vector<std::string>* log;
    std::string name;
    // The answer given to a began touch. With false the layer still logs "began", but gets no
    // "moved" or "ended" for that touch.
    bool claim = true;
    bool onTouchBegan(Touch&) override {
        log->push_back(name + ":began");
        return claim;
    }
    void onTouchMoved(Touch&) override { log->push_back(name + ":moved"); }
    void onTouchEnded(Touch&) override { log->push_back(name + ":ended"); }
    void onTouchesBegan(const std::vector<Touch*>&) override { log->push_back(name + ":all-began"); }
    void onTouchesEnded(const std::vector<Touch*>&) override { log->push_back(name + ":all-ended"); }
    void onBackKey() override { log->push_back(name + ":back"); }
    void onScroll(float notches) override {
        // The cast to int drops the decimals `std::to_string` would print for a float, so two
        // notches read "scroll 2".
        log->push_back(name + ":scroll " + std::to_string(int(notches)));
    }
    void onKey(Key key, bool pressed) override {
        // The key is logged by its enum value, so the expected strings in the key test depend on
        // the order of `Key`: Tab is 0 and Return is 1.
        log->push_back(name + ":key " + std::to_string(int(key)) + (pressed ? " down" : " up"));
    }
};

// Drops the moves of touch 0 and puts its own touch 5 in their place; keeps a log of what it was asked.
struct MoveSwapper : InputFilter {
    std::vector<std::string>* log;
    bool admit(TouchPhase phase, int id, Vec2 p) override {
        // Logged before the decision, so a dropped touch leaves a line too. Phases appear as
        // numbers: 0 began, 1 moved, 2 ended.
        log->push_back("filter:" + std::to_string(int(phase)) + " " + std::to_string(id));
        if (phase != TouchPhase::Moved || id != 0) return true;
        // Queued from inside the filter call. The test relies on this touch being dispatched
        // without coming back through `admit`, as no "filter:0 5" line is expected.
        Director::get().queueTouch(TouchPhase::Began, 5, p, false);
        return false;
    }
};

struct TouchTest : ::testing::Test {
    Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::vector<std::string> log;
    void SetUp() override { h.run(scene); }
    // Adds a layer that is offered touches one at a time. Handlers of equal priority are served in
    // the order they were registered, so the order of these calls in a test is part of its set-up.
    std::shared_ptr<Recorder> single(std::string name, int priority, bool swallow, bool claim = true) {
        auto r = std::make_shared<Recorder>();
        r->log = &log, r->name = std::move(name), r->claim = claim;
        r->setTouchMode(Layer::TouchMode::OneByOne, priority, swallow);
        r->setTouchEnabled(true);
        scene->addChild(r);
        return r;
    }
    // Leaves the touch mode at its default, in which touches arrive as a list and after the
    // one-by-one handlers. `claim` has no effect on such a layer.
    std::shared_ptr<Recorder> allAtOnce(std::string name) {
        auto r = std::make_shared<Recorder>();
        r->log = &log, r->name = std::move(name);
        r->setTouchEnabled(true);
        scene->addChild(r);
        return r;
    }
};

TEST_F(TouchTest, LowerPriorityFirstAndASwallowingClaimHidesTheTouchFromLaterHandlers) {
    // Registered first on purpose: only the priorities, -5 before 10, can put "early" ahead.
    auto late = single("late", 10, false);
    auto early = single("early", -5, true);
    auto all = allAtOnce("layer");
    h.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"early:began", "early:ended"}));
}

TEST_F(TouchTest, ClaimWithoutSwallowLetsTheTouchGoOnAndEqualPrioritiesKeepRegistrationOrder) {
    auto a = single("a", 0, false);
    // Refuses the touch, so it appears once in the log, while "a" follows the touch to its end.
    auto b = single("b", 0, false, false);
    auto all = allAtOnce("layer");
    h.down({1, 1});
    // `Recorder` overrides no list handler for moves, so the only line from this call is the one
    // from "a".
    h.move({2, 2});
    h.up({2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "layer:all-began", "a:moved", "a:ended",
                                             "layer:all-ended"}));
}

TEST_F(TouchTest, MenuActivatesOnReleaseOverTheItemOnly) {
    int fired = 0;
    auto item = MenuItemImage::create("btn.png", "btn.png", [&](MenuItem*) { ++fired; });
    auto menu = Menu::createWithItems(item);
    // The menu's origin works out at (512, 384): 512 - 412 = 100 and 384 - 284 = 100.
    item->setPosition(-412, -284); // window point (100, 100); placeholder pictures are 64 x 64
    scene->addChild(menu);
    auto all = allAtOnce("layer");
    h.down({100, 100});
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(item->isSelected());
    h.up({100, 100});
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(log.empty()) << "the menu swallows its touches";
    h.down({100, 100});
    // Moves 200 pixels away on both axes, well off a 64-pixel picture, so the release must not
    // count as a click.
    h.move({300, 300});
    h.up({300, 300});
    EXPECT_EQ(fired, 1);
}

TEST_F(TouchTest, MenuInsideAnInvisibleParentOrDisabledIgnoresTouches) {
    int fired = 0;
    auto parent = Node::create();
    auto item = MenuItemImage::create("btn.png", "", [&](MenuItem*) { ++fired; });
    auto menu = Menu::createWithItems(item);
    parent->addChild(menu);
    scene->addChild(parent);
    auto all = allAtOnce("layer");
    parent->setVisible(false);
    h.tap({512, 384});
    // Disabled before the parent is shown again, so the second tap meets a visible menu and tests
    // the disabled state alone.
    menu->setEnabled(false);
    parent->setVisible(true);
    h.tap({512, 384});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"layer:all-began", "layer:all-ended", "layer:all-began",
                                             "layer:all-ended"}));
    // The same tap now fires, which proves the point does lie on the item and the earlier taps
    // failed because of the menu's state, not a missed position.
    menu->setEnabled(true);
    h.tap({512, 384});
    EXPECT_EQ(fired, 1);
}

TEST_F(TouchTest, MultiTouchIdsAreTrackedSeparately) {
    struct Ids : Layer {
        std::vector<int> began, ended;
        // Looking at the first touch is enough, as each harness call below changes one finger.
        void onTouchesBegan(const std::vector<Touch*>& t) override { began.push_back(t[0]->id); }
        void onTouchesEnded(const std::vector<Touch*>& t) override { ended.push_back(t[0]->id); }
    };
    auto l = std::make_shared<Ids>();
    l->setTouchEnabled(true);
    scene->addChild(l);
    h.down({1, 1}, 0);
    h.down({9, 9}, 1);
    // Lifted in the reverse order of pressing, so mixed-up ids would show as {0, 1} instead of {1,
    // 0}.
    h.up({9, 9}, 1);
    h.up({1, 1}, 0);
    EXPECT_EQ(l->began, (std::vector<int>{0, 1}));
    EXPECT_EQ(l->ended, (std::vector<int>{1, 0}));
}

TEST_F(TouchTest, BackKeyReachesOnlyRunningLayersThatEnabledIt) {
    auto a = allAtOnce("a");
    auto b = allAtOnce("b");
    auto off = allAtOnce("off");
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    // The test still holds `b`, so its silence comes from having left the scene, not from having
    // been destroyed.
    b->removeFromParent();
    h.back();
    EXPECT_EQ(log, (std::vector<std::string>{"a:back"}));
}

} // namespace

namespace {

TEST_F(TouchTest, WheelReachesRunningLayersThatEnabledItButNotDuringAFade) {
    auto a = allAtOnce("a");
    auto off = allAtOnce("off");
    a->setScrollEnabled(true);
    h.scroll(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:scroll 2"}));
    h.director().replaceScene(Scene::create(), 0.5f);
    // One step into a fade of half a second, so the next scroll arrives while it is still running.
    h.step();
    h.scroll(1);
    EXPECT_EQ(log.size(), 1u) << "the old scene is leaving and touches are off during the fade";
}

} // namespace

TEST_F(TouchTest, TheInputFilterSeesEveryTouchBeforeDispatchAndItsOwnTouchesPassItBy) {
    auto all = allAtOnce("layer");
    MoveSwapper filter;
    filter.log = &log;
    h.director().setInputFilter(&filter);
    h.down({1, 1});
    h.move({2, 2});
    h.up({2, 2});
    // "filter:1 0" is the dropped move, and the "all-began" after it belongs to touch 5. The
    // release of touch 0 is then asked about and passed on as usual.
    EXPECT_EQ(log, (std::vector<std::string>{"filter:0 0", "layer:all-began", "filter:1 0", "layer:all-began",
                                             "filter:2 0", "layer:all-ended"}))
        << "the move was dropped, and the filter's own touch began in the same frame without being asked";
    log.clear();
    // The director was given the address of a local, so the filter is taken out before that local
    // goes out of scope.
    h.director().setInputFilter(nullptr);
    h.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"layer:all-began", "layer:all-ended"}));
}

TEST_F(TouchTest, KeysGoDownAndUpToTheLayersThatTakeTheBackKey) {
    auto keys = single("keys", 0, false);
    keys->setKeypadEnabled(true);
    // Registered like "keys" but without the keypad enabled; it must add nothing to the log.
    auto deaf = single("deaf", 0, false);
    h.key(Key::Tab, true);
    h.key(Key::Tab, false);
    h.press(Key::Return);
    EXPECT_EQ(log, (std::vector<std::string>{"keys:key 0 down", "keys:key 0 up", "keys:key 1 down",
                                             "keys:key 1 up"}));
}

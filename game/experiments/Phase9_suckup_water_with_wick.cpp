#include "experiments/Phase9_suckup_water_with_wick.h"

#include "engine/audio.h"
#include "lab/steps.h"
#include "screens/LanguageSelection.h"

using namespace eng;
using lab::atKeepX;

using Self = Phase9_suckup_water_with_wick;

namespace {

// The day label waits above the top edge and drops in to read.
constexpr Vec2 kLabelAway{512, 1030};
constexpr Vec2 kLabelShown{512, 730};
constexpr float kDayGap = 3.2f;

struct Day {
    const char* key;   // of the string table
    const char* sound; // its voice, 0.7 s into the step for 1.54 s
    float emptyBottle; // water levels, in per cent
    float redBottle;
};
constexpr Day kDays[] = {
    {"After Day :-1", "AFTER DAY 1.mp3", 10, 90},
    {"After Day :-2", "AFTER DAY 2.mp3", 30, 60},
    {"After Day :-3", "AFTER DAY 3.mp3", 50, 50},
    {"After Week", "AFTER A WEEK.mp3", 100, 0},
};

} // namespace

void Self::PlayArea_Create() {
    // Nothing here subtracts I5_Height; only the tray buttons do.
    const float s = designScale();
    emptyBottle_ = addSprite(
        nullptr, 10, "Phase9_suckup_water_with_wick_move_bottle.png",
        {.pos = atKeepX(443, 193), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    redBottle_ = addSprite(
        nullptr, 10, "Phase9_suckup_water_with_wick_move_bottle.png",
        {.pos = atKeepX(625, 193), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    wick_ = addSprite(
        nullptr, 9, "Phase9_suckup_water_with_wick_paper towel (1).png",
        {.pos = atKeepX(544, 558), .anchor = {0.5f, 0.9f}, .scaleX = s, .scaleY = s, .visible = false});
    // Red water in each bottle, rising from the bottom: the full one at 100 %, the empty one at 0 %.
    const auto water = [](Sprite& bottle, float percent) {
        return lab::fillBar({.picture = "Phase9_suckup_water_with_wick_red-water1.png",
                             .from = lab::Fill::kFromBottom,
                             .percent = percent,
                             .parent = &bottle,
                             .pos = {bottle.contentSize().width / 2, bottle.contentSize().height / 2}});
    };
    redWater_ = water(*redBottle_, 100);
    emptyWater_ = water(*emptyBottle_, 0);

    // The size stays 40 whatever the window.
    dayLabel_ = Label::create(TessikMultiLanguageString("After Week"), "Prototype", 40);
    dayLabel_->setColor({0, 0, 0});
    dayLabel_->setPosition(atKeepX(kLabelAway.x, kLabelAway.y));
    addChild(dayLabel_);
}

void Self::Button_Create() {
    // No tool makes the opacity test: a button on screen and enabled responds even when it is not current.
    buildTray({
        {.name = "empty bottle",
         .button = "Phase9_suckup_water_with_wick_empty.png",
         .drag = "Phase9_suckup_water_with_wick_move_bottle.png",
         .pickUp = atKeepX(81, 389),
         .target = atKeepX(440, 197),
         .onlyWhenLive = false,
         .place = PlaceDrop{.show = {emptyBottle_.get()},
                            .burst = {.kind = DropBurst::kScene, .node = emptyBottle_.get()},
                            .slide = {TraySlide::kAfter, 1}},
         .then = [this] { narrateStep(2); }},
        {.name = "red water bottle",
         .button = "Phase9_suckup_water_with_wick_red-water-bottle.png",
         .drag = "Phase9_suckup_water_with_wick_move_bottle_1.png",
         .pickUp = atKeepX(92, 350),
         .target = atKeepX(631, 209),
         .onlyWhenLive = false,
         .place = PlaceDrop{.show = {redBottle_.get()},
                            .burst = {.kind = DropBurst::kScene, .node = redBottle_.get()},
                            .slide = {TraySlide::kAfter, 1.5f}},
         .then = [this] { narrateStep(3); }},
        {.name = "paper towel",
         .button = "Phase9_suckup_water_with_wick_paper-towel.png",
         .drag = "Phase9_suckup_water_with_wick_paper towel (1).png",
         .pickUp = atKeepX(118, 429),
         .target = atKeepX(539, 564),
         .dragAnchor = {0.5f, 0.9f},
         .onlyWhenLive = false,
         // No tray slide after the towel: the days begin instead.
         .place = PlaceDrop{.show = {wick_.get()}, .burst = {.kind = DropBurst::kScene, .node = wick_.get()}},
         .then = [this] { towelPlaced(); },
         // The napkin sound answers only a towel that comes back.
         .returned = [this] { sound_SFX(2); }},
    });
}

void Self::Begin() {
    setNarrations({
        {.index = -1, .file = "take a plastic bottle.mp3"},
        {.index = 1, .file = "take a plastic bottle.mp3"},
        {.index = 2, .file = "take another plastic bottle with red color.mp3"},
        {.index = 3, .file = "now  take a wick and place it in both the bottles.mp3"},
        {.index = 4, .file = "leave it for some hours.mp3"},
        {.index = 5, .file = "you'll see water getting transfered in another bottle.mp3"},
    });
    setSoundEffects({{1, "tap.mp3"},
                     {2, "paper napkin put on bottle.mp3"},
                     {3, "drag.mp3"},
                     {4, "home button sound.mp3"}});

    openAppreciation();
    setSoundIndex(-1);
    // The first narration plays at once, while the tray is still sliding in.
    sound_APPRECIATION();
    FirstAllObjectsDown();
}

// --- steps

void Self::narrateStep(int soundIndex) {
    setSoundIndex(soundIndex);
    sound_APPRECIATION();
}

void Self::towelPlaced() {
    after("DAYS_LEBEL_1", 8, [this] { DAYS_LEBEL_1(); });
    wick_->runAction(Animate::create(
        Animation::numbered("Phase9_suckup_water_with_wick_paper towel (%d).png", 1, 7, 0.7f)));
    narrateStep(4);
}

// --- the days

bool Self::showDay(int day) {
    // A scene on its way out (the Back key) starts no new day.
    if (lab::isLeaving(this)) return false;
    const Day& d = kDays[day];
    dayLabel_->setString(TessikMultiLanguageString(d.key));
    runOnScene(seq(wait(0.7f), say(d.sound, 1.54f)));
    dayLabel_->runAction(seq(Ease::elasticOut(MoveTo::create(1, atKeepX(kLabelShown.x, kLabelShown.y)), 3),
                             wait(1), MoveTo::create(1, atKeepX(kLabelAway.x, kLabelAway.y))));
    emptyWater_->setPercentage(d.emptyBottle);
    redWater_->setPercentage(d.redBottle);
    return true;
}

void Self::DAYS_LEBEL_1() {
    if (showDay(0)) after("DAYS_LABEL_2", kDayGap, [this] { DAYS_LABEL_2(); });
}

void Self::DAYS_LABEL_2() {
    if (showDay(1)) after("DAYS_LABEL_3", kDayGap, [this] { DAYS_LABEL_3(); });
}

void Self::DAYS_LABEL_3() {
    if (showDay(2)) after("DAYS_AFTER_WEEK", kDayGap, [this] { DAYS_AFTER_WEEK(); });
}

void Self::DAYS_AFTER_WEEK() {
    if (!showDay(3)) return;
    finish({.burstDelay = 5, .popupDelay = 5});
    setSoundIndex(5);
    after("sound_APPRECIATION", 2, [this] {
        if (!lab::isLeaving(this)) sound_APPRECIATION();
    });
}

/*
 * Builds the equipment screen for the experiment in the global `phase` and leads on from it.
 * prepare() can run ahead with an experiment number, and init() then makes the same picture and
 * labels through the same helpers, pictureOf() and itemsOf(). Other globals shape the layout: POSX
 * and POSY scale design points, checkwinsize picks the picture set and a sideways shift, and
 * LanguageID the label sizes. A press on the next arrow replaces the scene with the instruction
 * popup, and the Back key returns to the level screen.
 */
#include "screens/BrimlabLevel.h"

#include "app/globals.h"
#include "app/host.h"
#include "app/motion.h"
#include "app/scene_factory.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <cstdio>

using namespace eng;

namespace {

constexpr const char* kFont = "Cambria";
constexpr int kEnglish = 10;
// The heading's key and size: made by init() and prepared ahead by prepare().
constexpr const char* kHeading = "Equipments we use in this experiment";
constexpr int kHeadingSize = 33;

// Experiment 3 gives export3.png, or export_iphone5_3.png when checkwinsize is 1. The longest int
// makes 30 characters, so the buffer of 40 is enough.
std::string pictureOf(int experiment) {
    char file[40];
    if (checkwinsize != 1)
        std::snprintf(file, sizeof file, "export%d.png", experiment);
    else
        std::snprintf(file, sizeof file, "export_iphone5_%d.png", experiment);
    return file;
}

// Key, size, x, y, English size (0: unchanged).
const std::vector<BrimlabLevel::Item> kItems[12] = {
    {{"Beaker", 40, 343, 498, 0},
     {"Selifan Paper", 40, 825, 498, 40},
     {"Jug", 40, 313, 300, 0},
     {"Rubber Band", 40, 810, 300, 0},
     {"Paper", 40, 337, 127, 0},
     {"Tooth Pick", 40, 770, 127, 0}},
    {{"Ammonia", 40, 241, 528, 30},
     {"Wood Board", 25, 554, 528, 30},
     {"Hot Water", 35, 890, 528, 30},
     {"Cabbage", 40, 249, 395, 30},
     {"Sieve", 40, 544, 395, 30},
     {"Vinegar", 40, 877, 326, 30},
     {"Jar", 40, 229, 270, 30},
     {"Sodium Bicarbonate", 27, 586, 246, 30},
     {"Knife", 40, 227, 116, 30},
     {"Lemon", 40, 553, 116, 30},
     {"Pan", 40, 887, 116, 30}},
    {{"Glass", 40, 389, 439, 0},
     {"Paper", 40, 796, 439, 0},
     {"Jug", 40, 389, 200, 0},
     {"Pencil", 40, 796, 200, 0}},
    {{"Glass", 40, 304, 474, 30},
     {"Card Board", 40, 640, 474, 30},
     {"Jug", 40, 931, 346, 30},
     {"Green Food colour", 18, 278, 210, 30},
     {"Vegetable Oil", 35, 680, 210, 30}},
    {{"Jug", 40, 250, 528, 33},
     {"funnel", 40, 653, 528, 33},
     {"Red Food colour", 21, 288, 338, 33},
     {"Vegetable Oil", 21, 618, 338, 33},
     {"Torch Light", 25, 900, 338, 33},
     {"Alka Seltzer", 21, 310, 145, 33},
     {"Plastic Bottle", 30, 650, 145, 33}},
    {{"Jug", 40, 300, 528, 36},
     {"Glass Bowl", 40, 750, 528, 36},
     {"Yellow Food colour", 23, 340, 338, 36},
     {"Spoon", 40, 700, 338, 36},
     {"UV Light", 35, 330, 145, 36},
     {"Jelly Marbles", 40, 750, 145, 36}},
    {{"Table", 40, 300, 528, 0},
     {"Glue", 40, 653, 528, 0},
     {"Glass Jar", 30, 350, 338, 40},
     {"Jug", 35, 670, 338, 40},
     {"Straw", 40, 900, 338, 0},
     {"Plastic Bottle", 27, 350, 145, 40},
     {"Screw Driver", 35, 710, 145, 40}},
    {{"Dirty Water Glass", 30, 370, 460, 35},
     {"Empty Glass", 40, 770, 460, 35},
     {"Box", 40, 350, 200, 35},
     {"Paper Towel", 30, 810, 200, 35}},
    {{"Empty Bottle", 35, 430, 460, 40},
     {"Red Water Bottle", 30, 820, 370, 40},
     {"Paper Towel", 35, 480, 175, 40}},
    {{"Glass Bowl", 30, 348, 518, 33},
     {"Sugar Syrup", 25, 632, 401, 33},
     {"Grapes", 30, 913, 401, 33},
     {"Jug", 30, 300, 311, 33},
     {"Vegetable Oil", 21, 640, 197, 33},
     {"Tomato", 30, 904, 197, 33},
     {"Bolt", 30, 300, 131, 33}},
    {{"Glass Bowl", 30, 320, 518, 0},
     {"Duct Tape", 30, 670, 518, 0},
     {"Jug", 30, 318, 338, 0},
     {"Black Paper", 18, 654, 338, 29},
     {"white Paper", 18, 930, 338, 28},
     {"Mirror", 30, 314, 137, 0},
     {"Torch", 30, 650, 137, 0}},
    {{"Water Jug", 40, 610, 434, 0}, {"Glass", 40, 550, 150, 0}},
};

} // namespace

// Phases count from 1 and the table from 0, so phase 12 reads kItems[11]. For other values the
// range check prevents a read outside the array, and the screen gets no item labels.
std::vector<BrimlabLevel::Item> BrimlabLevel::itemsOf(int phase) {
    if (phase < 1 || phase > 12) return {};
    return kItems[phase - 1];
}

// Each spec repeats the key, font and size that init() uses, so a change to one belongs in the
// other as well. The number comes as an argument; `phase` is not read here.
void BrimlabLevel::prepare(int experiment) {
    std::vector<std::string> pictures = {"next-privios.png"};
    if (experiment >= 1 && experiment <= 12) pictures.insert(pictures.begin(), pictureOf(experiment));
    Director::get().graphics().preparePictures(pictures);
    Label::prepare({TessikMultiLanguageString(kHeading), kFont, kHeadingSize, {}, TextAlign::Center});
    for (const Item& item : itemsOf(experiment)) {
        LabelSpec spec{TessikMultiLanguageString(item.key), kFont, item.size, {}, TextAlign::Center};
        // Two sizes are prepared only when init() will really change the size. In English, Ammonia
        // is measured at 40 and drawn at 30, while Selifan Paper (40 and 40) and Beaker (0) are
        // prepared once at 40.
        if (LanguageID == kEnglish && item.englishSize > 0 && item.englishSize != item.size) {
            // init() makes it at its own size, which measures it there, then draws it at the English one.
            Label::prepare(spec, false);
            spec.size = item.englishSize;
        }
        Label::prepare(spec);
    }
}

std::shared_ptr<BrimlabLevel> BrimlabLevel::create() {
    auto layer = std::make_shared<BrimlabLevel>();
    layer->init();
    return layer;
}

std::shared_ptr<Scene> BrimlabLevel::scene() {
    auto s = Scene::create();
    s->addChild(create());
    return s;
}

bool BrimlabLevel::init() {
    from_class = true;
    TessikPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    const float u = designScale();

    // Outside 1 to 12 picture_ stays null, and so does equipmentPicture(), while the arrow and
    // heading are made all the same.
    if (phase >= 1 && phase <= 12) {
        picture_ = Sprite::create(pictureOf(phase));
        if (checkwinsize != 1) picture_->setScale(POSX, POSY);
        picture_->setPosition(512 * POSX, 384 * POSY);
        addChild(picture_);
    }

    next_ = Sprite::create("next-privios.png");
    next_->setPosition((checkwinsize == 1 ? 1000 : 950) * POSX, 685 * POSY);
    next_->setScale(u);
    addChild(next_);
    // One pulse takes 0.6 s, from u up to 1.1 * u and back. Both ends are multiples of u because
    // ScaleTo sets an absolute scale; plain 1.1 and 1 would lose the design scale.
    next_->runAction(decorative(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.1f * u), ScaleTo::create(0.3f, u)))));

    heading_ = Label::create(TessikMultiLanguageString(kHeading), kFont, kHeadingSize);
    heading_->setPosition(512 * POSX, 700 * POSY);
    heading_->setScale(POSX, POSY);
    heading_->setColor({255, 255, 255});
    addChild(heading_);

    const std::vector<Item> items = itemsOf(phase);
    for (const Item& item : items) {
        auto label = Label::create(TessikMultiLanguageString(item.key), kFont, item.size);
        label->setPosition(item.x * POSX, item.y * POSY);
        label->setScale(POSX, POSY);
        label->setColor({255, 255, 255});
        addChild(label);
        labels_.push_back(label);
    }
    // labels_ holds one label per item in the same order, so the index i pairs them. A size of 0
    // leaves the label as created; Cabbage goes from 40 to 30.
    if (LanguageID == kEnglish) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].englishSize > 0) labels_[i]->setFontSize(items[i].englishSize);
    }

    // Moves the whole layer with its children 44 to the right. onTouchesBegan() takes the same 44
    // off again, so the two numbers have to change together.
    if (checkwinsize == 1) setPosition(position() + Vec2{44, 0});

    // The sound setting mutes the music only: narrations and sound effects are the child's instructions and
    // stay at full volume.
    AudioEngine& audio = eng::audio();
    audio.setMusicVolume(is_Sound_on ? 0.1f : 0);
    audio.setEffectsVolume(1.0f);

    GoogleAnalytics::sendScreen("Brimlab_BrimlabLevel");
    // Keys and one switch: a highlight on the next button, pressed as a finger does.
    addChild(KeyFocus::create([this](std::vector<FocusItem>& out) { focusItems(out); }), KeyFocus::kZ);
    return true;
}

void BrimlabLevel::focusItems(std::vector<FocusItem>& out) const {
    // A press turns touches off, so the highlight goes too and the keys cannot press the arrow
    // again during the change of scene.
    if (!touchEnabled()) return;
    if (auto box = shownBoxOf(next_.get()))
        out.push_back({*box, {box->midX(), box->midY()}, next_.get(), true});
}

void BrimlabLevel::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = touches.front()->location;
    // The arrow's box is in the layer's coordinates, and the layer sits 44 to the right: a touch
    // at x 1000 is at 956 in the layer.
    if (checkwinsize == 1) touchPoint_.x -= 44;
    if (!next_->boundingBox().contains(touchPoint_)) return;

    const float u = designScale();
    // Turned off at the first hit, so a second tap cannot start another scene change.
    setTouchEnabled(false);
    next_->runAction(decorative(Sequence::create(ScaleTo::create(0.5f, 0.9f * u),
                                                 ScaleTo::create(0.5f, 1.1f * u), ScaleTo::create(0.5f, u)),
                                ScaleTo::create(0, u)));
    isOpenConlusion = false;
    eng::audio().playEffect("Tap sound.mp3");
    // The popup reads isOpenConlusion when it is made, so it is made only now.
    if (auto popup = makePopupScene())
        Director::get().replaceScene(std::move(popup));
    else
        log::warnOnce("no-popup", "no instruction popup is registered; the equipment screen stays");
}

void BrimlabLevel::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = touches.front()->location;
}
void BrimlabLevel::onTouchesEnded(const std::vector<Touch*>& touches) {
    onTouchesMoved(touches);
}

void BrimlabLevel::onBackKey() {
    // Silenced first: after playEffect() this would cut off the button's own sound too.
    eng::audio().stopAllEffects();
    eng::audio().playEffect("other button.mp3");
    Director::get().replaceScene(Levelscreen::scene(), 0.5f);
}

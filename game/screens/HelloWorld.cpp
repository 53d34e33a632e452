/*
 * Builds the title layer, animates it, and turns taps, keys and timers into sounds or a change of
 * screen. scene() makes a new layer, and init() settles LanguageID before adding pictures, because
 * their file names are built from that id. addTitleImage() notes where a picture rests before an
 * entrance moves it away, and Settle_Decorations() relies on those notes to put the pictures back.
 * The buttons are held back by multi_lang_open, which is shared with the language overlay, by
 * playPressed_ and by the weak pointer parents_.
 */
#include "screens/HelloWorld.h"

#include "app/device_language.h"
#include "app/globals.h"
#include "app/host.h"
#include "app/motion.h"
#include "app/parents.h"
#include "app/stored_values.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/touch.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"
#include "screens/ParentsGate.h"
#include "screens/ParentsScreen.h"
#include "screens/SaveNotice.h"

#include <cstdio>
#include <string>

using namespace eng;

namespace {

// The title pictures: word n (2 to 4) of the game's title in a language, and the seven letters of the English
// second word.
std::string titleWordFile(int languageId, int word) {
    // Two ints of up to 11 characters each and the fixed text need at most 34 bytes with the
    // terminator, so no id is cut off.
    char file[40];
    std::snprintf(file, sizeof file, "Title_%d_%d.png", languageId, word);
    return file;
}
std::string englishLetterFile(int letter) {
    char file[40];
    std::snprintf(file, sizeof file, "Title_10_Letter%d.png", letter);
    return file;
}

// Sequence(a, b, ...) with the unique_ptr conversions spelled once.
template <class... A> ActionPtr seq(A&&... a) {
    return Sequence::create(std::forward<A>(a)...);
}
ActionPtr delay(float s) {
    return DelayTime::create(s);
}
ActionPtr scaleTo(float d, float sx, float sy) {
    return ScaleTo::create(d, sx, sy);
}
ActionPtr forever(ActionPtr a) {
    return RepeatForever::create(std::move(a));
}

} // namespace

std::shared_ptr<HelloWorld> HelloWorld::create() {
    auto layer = std::make_shared<HelloWorld>();
    layer->init();
    return layer;
}

// Each source is tested for presence, not for its value, so a held or chosen id of 0 counts.
// LanguageID is not touched here; init() and prepare() assign the result.
int HelloWorld::languageToShow() {
    if (const std::optional<int> locked = ParentCorner::get().lockedLanguageId()) return *locked;
    if (std::optional<int> chosen = storedLanguageChoice()) return *chosen;
    return languageIdForDeviceId(deviceLanguageId());
}

std::vector<std::string> HelloWorld::picturesOf(int languageId) {
    std::vector<std::string> files;
    // Must split the ids the way init() does. Ids 0 to 9 give three word pictures; any other id
    // gives words 3 and 4 of the English title and seven letters, nine in all.
    if (languageId >= 0 && languageId <= 9) {
        for (int word = 2; word <= 4; ++word)
            files.push_back(titleWordFile(languageId, word));
    } else {
        files = {titleWordFile(kEnglishLanguageId, 3), titleWordFile(kEnglishLanguageId, 4)};
        for (int letter = 1; letter <= 7; ++letter)
            files.push_back(englishLetterFile(letter));
    }
    // These names repeat the ones init() and addButtons() load, under the same isIphone5 and
    // is_Sound_on tests. A picture renamed only there would no longer be prepared ahead.
    const char* rest[] = {isIphone5 == 1 ? "MainScreen_bg_Iphone5.png" : "MainScreen_bg_Ipad.png",
                          "MainScreen_Egg.png",
                          "liqued1.png",
                          "liqued.png",
                          is_Sound_on == 1 ? "Setting_SoundOn.png" : "Setting_SoundOff.png",
                          "Setting_Play.png",
                          "Setting_MultiLanguage.png"};
    files.insert(files.end(), std::begin(rest), std::end(rest));
    return files;
}

void HelloWorld::prepare() {
    // What the title holds already (its backdrop and buttons, decoded ahead from the plan) is skipped; its
    // words in that language seldom are, and come first. The notice is measured, not drawn, unless a save
    // fails.
    const int saved = LanguageID;
    // LanguageID is switched only while the preparation is started, so that text looked up through
    // it is in the coming title's language, and is then put back. The title's own init() makes the
    // lasting change.
    LanguageID = languageToShow();
    Director::get().graphics().preparePictures(picturesOf(LanguageID));
    Label::prepare(SaveNotice::labelSpec(), false);
    LanguageID = saved;
}

std::shared_ptr<Scene> HelloWorld::scene() {
    auto s = Scene::create();
    s->addChild(create());
    return s;
}

bool HelloWorld::init() {
    playPressed_ = false;
    isPopup = false;
    isFromMainScreen = false;
    TessikPromotion_ShowHomeScreenPopup(true);
    TessikPromotion_ShowMoreButton();
    AudioEngine& audio = eng::audio();
    audio.setMusicVolume(0.1f);

    // The jingle played below counts as the first one, so taps on the title do nothing for the
    // first 3 s.
    startTitleTimer();
    setTouchEnabled(true);
    setKeypadEnabled(true);

    // Whatever music plays goes on; only its volume follows the sound setting.
    audio.playEffect("Brimlab.mp3");
    audio.setEffectsVolume(1.0f);
    if (is_Sound_on == 1) {
        audio.setMusicVolume(0.1f);
        audio.setEffectsVolume(1.0f);
    } else {
        audio.setMusicVolume(0);
    }

    if (isIphone5 == 1) {
        background_ = Sprite::create("MainScreen_bg_Iphone5.png");
    } else {
        background_ = Sprite::create("MainScreen_bg_Ipad.png");
        background_->setScale(POSX, POSY);
    }
    background_->setPosition(512 * POSX, 384 * POSY);
    addChild(background_);
    auto decoration = [this](const char* file, float x, float y) {
        auto s = Sprite::create(file);
        s->setScale(POSX, POSY);
        s->setPosition(x * POSX, y * POSY);
        addChild(s);
        return s;
    };
    egg_ = decoration("MainScreen_Egg.png", 150, 100);
    liquid1_ = decoration("liqued1.png", 850, 20);
    liquid2_ = decoration("liqued.png", 1000, 650);

    // Kept for later: the language menu can be hidden only after addButtons() has made it.
    const std::optional<int> locked = ParentCorner::get().lockedLanguageId();
    // Must come before the title and the buttons are built, since titleWordFile() is called with
    // this id and the choice between the two titles depends on it.
    LanguageID = languageToShow();
    demoClass::My_LanguageCodeIs(LanguageID);

    if (LanguageID >= 0 && LanguageID <= 9)
        addWordTitle();
    else
        addEnglishTitle();
    addButtons();
    // Below the language overlay, above everything else.
    addChild(SaveNotice::create(), 900);
    // A language held by the grown-ups leaves the child no language button.
    if (locked) languageMenu_->setVisible(false);
    // Read once, when the title is made. With the setting off gate_ stays null, so callers of
    // gate() must allow for that.
    if (ParentCorner::get().settings().parentsGate) {
        gate_ = ParentsGate::create([this] { Open_Parents(); },
                                    [this] { return multi_lang_open || !parents_.expired(); });
        addChild(gate_, 900);
    }

    // Keys and one switch move a highlight over the buttons and press them as a finger does.
    addChild(KeyFocus::create([this](std::vector<FocusItem>& out) { focusItems(out); }), KeyFocus::kZ);

    schedule(
        "Button_Effects", [this](float) { Button_Effects(); }, 2.0f);
    // Moves the layer with everything in it, so the coordinates above need no separate case for
    // this window.
    if (isIphone5 == 1) setPosition(position() + Vec2{44, 0});
    GoogleAnalytics::sendScreen("Brimlab_HelloWorld");
    // After a language choice multi_lang_open is still set when this title appears. Until this
    // timer clears it, the sound, play and language buttons return at once and focusItems() offers
    // none of them.
    scheduleOnce(
        "EnableAllButtons", [this] { EnableAllButtons(); }, 2.0f);
    return true;
}

void HelloWorld::startTitleTimer() {
    // Callers start this only in init() or when titleBusy_ is false, so two timers never overlap.
    // The action runs on the layer, not on a picture, so Settle_Decorations() does not cut it
    // short and leave the flag set.
    titleBusy_ = true;
    runAction(seq(delay(3), CallFunc::create([this] { Title_on(); })));
}

std::shared_ptr<Sprite> HelloWorld::addTitleImage(const std::string& file, Vec2 at) {
    auto s = Sprite::create(file);
    s->setPosition(at.x * POSX, at.y * POSY);
    s->setScale(POSX, POSY);
    addChild(s);
    titleImages_.push_back(s);
    // Entry i here belongs to titleImages_[i], and Settle_Decorations() walks both lists by one
    // index, so they must grow together. The place is noted now because callers move the picture
    // off to the side right afterwards.
    titleRest_.push_back({s->position(), POSX, POSY});
    return s;
}

// The third and fourth words slide in from the sides after 2 s and then breathe.
static void animateLowerWords(Sprite* third, Sprite* fourth) {
    // The resting places are read before the words are moved. With x at 512 * POSX, the third word
    // starts at -488 * POSX and the fourth at 1512 * POSX.
    Vec2 p3 = third->position(), p4 = fourth->position();
    third->setPosition(p3.x - 1000 * POSX, p3.y);
    fourth->setPosition(p4.x + 1000 * POSX, p4.y);
    // Only the width changes, down to 0.9 and back. Pauses of 2 s and 3 s make rounds of 6 s and 7
    // s, so the two words drift out of step. The slide itself stays outside decorative(), because
    // without it the words would never reach their places.
    auto breathe = [](float pause) {
        return decorative(forever(seq(delay(pause), scaleTo(2, 0.9f * POSX, POSY), scaleTo(2, POSX, POSY))));
    };
    third->runAction(seq(delay(2), Ease::backOut(MoveTo::create(0.5f, p3)), breathe(2)));
    fourth->runAction(seq(delay(2), Ease::backOut(MoveTo::create(0.5f, p4)), breathe(3)));
}

void HelloWorld::addWordTitle() {
    auto second = addTitleImage(titleWordFile(LanguageID, 2), {512, 550});
    // addTitleImage() noted full scale, but this word rests smaller. back() is this word's entry
    // only until the next picture is added.
    titleRest_.back().sx = 0.8f * POSX;
    titleRest_.back().sy = 0.7f * POSY;
    second->setScale(0);
    // Grows from nothing in two bounces, at its resting scale after 0.5 + 0.2 + 0.5 = 1.2 s. The
    // loop then starts and ends at that same scale, so it repeats without a jump.
    second->runAction(
        seq(Ease::elasticOut(ScaleTo::create(0.5f, 0.4f * POSX, 0.3f * POSY), 1.0f), delay(0.2f),
            Ease::elasticOut(ScaleTo::create(0.5f, 0.8f * POSX, 0.7f * POSY), 1.0f),
            decorative(forever(seq(delay(2), scaleTo(3, 0.9f * POSX, 0.8f * POSY),
                                   scaleTo(3, 0.8f * POSX, 0.7f * POSY), scaleTo(3, 0.9f * POSX, 0.8f * POSY),
                                   scaleTo(3, 0.8f * POSX, 0.7f * POSY))))));
    auto third = addTitleImage(titleWordFile(LanguageID, 3), {512, 420});
    auto fourth = addTitleImage(titleWordFile(LanguageID, 4), {512, 340});
    animateLowerWords(third.get(), fourth.get());
}

void HelloWorld::addEnglishTitle() {
    // Ids above 10 show the English title too.
    auto third = addTitleImage(titleWordFile(kEnglishLanguageId, 3), {512, 420});
    auto fourth = addTitleImage(titleWordFile(kEnglishLanguageId, 4), {512, 340});
    animateLowerWords(third.get(), fourth.get());

    const float xs[7] = {92, 252, 392, 512, 672, 812, 952};
    std::shared_ptr<Sprite> letter[7];
    for (int k = 0; k < 7; ++k)
        letter[k] = addTitleImage(englishLetterFile(k + 1), {xs[k], 550});

    // Letters 1-3 come from the left, 5-7 from the right, the outer ones last.
    auto slideIn = [](Sprite* s, float side, float after) {
        // Calling this moves the letter at once; only the way back is in the returned action. It
        // must therefore be called while the letter is at rest. Letter 1 rests at 92 * POSX and
        // with side -1 starts at -908 * POSX.
        Vec2 p = s->position();
        s->setPosition(p.x + side * 1000 * POSX, p.y);
        return seq(delay(after), Ease::elasticOut(MoveTo::create(0.2f, p)));
    };
    // The angles are absolute, so the letter swings between the same two tilts and does not drift.
    auto rock = [](float first) {
        return decorative(forever(seq(RotateTo::create(0.5f, first), RotateTo::create(0.5f, -first))));
    };
    // Growing and shrinking take 3 + 3 s, as long as the rotation beside them, so both end
    // together and a round lasts 9 s with its pause.
    auto spinAndGrow = [](float degrees) {
        return decorative(forever(
            seq(delay(3), Spawn::create(RotateTo::create(6, degrees),
                                        seq(scaleTo(3, 1.2f * POSX, 1.2f * POSY), scaleTo(3, POSX, POSY))))));
    };

    letter[0]->runAction(seq(
        slideIn(letter[0].get(), -1, 1.6f),
        decorative(forever(seq(delay(1), scaleTo(2, 1.1f * POSX, 1.1f * POSY), scaleTo(2, POSX, POSY))))));
    letter[1]->runAction(seq(slideIn(letter[1].get(), -1, 1.3f),
                             decorative(forever(seq(delay(2), JumpBy::create(5, {0, 0}, 20 * POSY, 1))))));
    letter[2]->runAction(seq(slideIn(letter[2].get(), -1, 1.0f), rock(5)));
    // The middle letter does not slide. It grows in place for 1 s, just until its neighbours,
    // letters 3 and 5, set off.
    letter[3]->setScale(0);
    letter[3]->runAction(seq(Ease::elasticOut(ScaleTo::create(1, POSX, POSY)), spinAndGrow(720)));
    letter[4]->runAction(seq(slideIn(letter[4].get(), 1, 1.0f),
                             decorative(forever(seq(delay(2), JumpBy::create(0.5f, {0, 0}, 10 * POSY, 2))))));
    letter[5]->runAction(seq(slideIn(letter[5].get(), 1, 1.3f), spinAndGrow(-720)));
    letter[6]->runAction(seq(slideIn(letter[6].get(), 1, 1.6f), rock(-5)));
}

void HelloWorld::addButtons() {
    // One factor for both axes keeps the buttons in proportion, whereas the title pictures are
    // stretched by POSX and POSY separately.
    const float u = designScale();
    auto button = [](const char* file, MenuItem::Callback cb) {
        return MenuItemImage::create(file, file, cb);
    };

    soundItem_ = button(is_Sound_on == 1 ? "Setting_SoundOn.png" : "Setting_SoundOff.png",
                        [this](MenuItem*) { Call_Sound(); });
    soundItem_->setScale(u);
    Vec2 soundAt{272 * POSX, 230 * POSY};
    // Waits 1000 * POSY below its place, out of view, until the entrance brings it up. The pending
    // action also makes Button_Effects() pass it over.
    soundItem_->setPosition(soundAt.x, soundAt.y - 1000 * POSY);
    soundItem_->runAction(seq(delay(2), Ease::bounceOut(MoveTo::create(1, soundAt))));
    soundMenu_ = Menu::createWithItems(soundItem_);
    // With the menu at the origin, the item's position is in the layer's own coordinates.
    soundMenu_->setPosition(0, 0);
    addChild(soundMenu_);

    playItem_ = button("Setting_Play.png", [this](MenuItem*) { Call_PlayAction(); });
    playItem_->setScale(u);
    Vec2 playAt{512 * POSX, 210 * POSY};
    playItem_->setPosition(playAt.x, playAt.y - 1000 * POSY);
    playItem_->runAction(seq(delay(3), Ease::elasticOut(MoveTo::create(1, playAt))));
    playMenu_ = Menu::createWithItems(playItem_);
    playMenu_->setPosition(0, 0);
    addChild(playMenu_);

    languageItem_ = button("Setting_MultiLanguage.png", [this](MenuItem*) { Call_MultiLanguage(); });
    languageItem_->setScale(1.5f * u);
    languageItem_->setPosition(945 * POSX, 685 * POSY);
    // Makes a new sequence at each call, because an action is owned by the one sequence it is
    // moved into.
    auto pulse = [u] { return seq(scaleTo(0.2f, 1.4f * u, 1.4f * u), scaleTo(0.2f, 1.2f * u, 1.2f * u)); };
    languageItem_->runAction(decorative(forever(seq(delay(2), pulse(), delay(2), pulse(), pulse()))));
    languageMenu_ = Menu::createWithItems(languageItem_);
    languageMenu_->setPosition(0, 0);
    addChild(languageMenu_);
}

void HelloWorld::Button_Effects() {
    const float u = designScale();
    // One draw serves both buttons, but effect() is called separately for each, as an action
    // cannot be shared.
    const int k = eng::random().uniformInt(0, 5);
    auto effect = [&]() -> ActionPtr {
        switch (k) {
        case 0:
        case 1:
            return seq(scaleTo(0.2f, 1.1f * u, 1.1f * u), scaleTo(0.2f, u, u));
        case 2:
        case 3:
            return JumpBy::create(0.5f, {0, 0}, 20, 1);
        case 4:
            return RotateBy::create(0.5f, 360);
        default:
            return RotateBy::create(0.5f, -360);
        }
    };
    // The play button always waits 0.4 s, so this decides which button goes first: 0.2 s puts
    // sound ahead, 0.6 s behind. Draws 0 and 1, like 2 and 3, differ only in that. The longest
    // wait and effect take 1.1 s, so they end before the next 2 s round.
    const float soundDelay = (k == 1 || k == 3 || k == 4) ? 0.6f : 0.2f;
    // An item still on its way in (or shaking) sits this round out: a jump that began during the entrance
    // would end after it, back at the low point where it began, and leave the button off its place.
    if (soundItem_->numberOfRunningActions() == 0)
        soundItem_->runAction(seq(delay(soundDelay), decorative(effect())));
    if (playItem_->numberOfRunningActions() == 0)
        playItem_->runAction(seq(delay(0.4f), decorative(effect())));
}

void HelloWorld::Title_on() {
    titleBusy_ = false;
}

void HelloWorld::EnableAllButtons() {
    multi_lang_open = false;
    isPopup = false;
}

void HelloWorld::Call_Sound() {
    if (multi_lang_open) return;
    AudioEngine& audio = eng::audio();
    if (is_Sound_on == 1) {
        is_Sound_on = 0;
        soundItem_->setNormalImage("Setting_SoundOff.png");
        soundItem_->setSelectedImage("Setting_SoundOff.png");
        // The music is muted, not stopped. Switching the sound on again stops it and starts it
        // afresh.
        audio.setMusicVolume(0);
    } else {
        is_Sound_on = 1;
        audio.playEffect("other button.mp3");
        soundItem_->setNormalImage("Setting_SoundOn.png");
        soundItem_->setSelectedImage("Setting_SoundOn.png");
        audio.stopMusic();
        audio.playMusic("main screen.mp3", true);
        audio.setMusicVolume(0.1f);
    }
}

void HelloWorld::Call_PlayAction() {
    // playPressed_ stays set for the rest of this layer's life, so repeated presses cannot
    // schedule a second change of screen.
    if (multi_lang_open || playPressed_) return;
    eng::audio().playEffect("particle.mp3");
    // The map opens in a second with its spoken introduction: decoded now, in a frame with time to spare,
    // instead of in the map's first.
    eng::audio().preloadEffect(Levelscreen::kIntroductionSound);
    const float d = eng::random().uniform(0.01f, 0.02f);
    const Vec2 at = playItem_->position();
    // Each of the five shakes takes 0.11 to 0.12 s and returns to the starting point, so the
    // button is still again after at most 0.6 s, before the map opens at 1 s.
    playItem_->runAction(decorative(Repeat::create(
        seq(delay(d), MoveTo::create(0.05f, {at.x + 10 * POSX, at.y}), MoveTo::create(0.05f, at)), 5)));
    playPressed_ = true;
    scheduleOnce(
        "Open_Level", [this] { Open_Level(); }, 1.0f);
}

void HelloWorld::Open_Level() {
    LevelScroll = true;
    eng::audio().stopAllEffects();
    TessikPromotion_HideMoreButton();
    Director::get().replaceScene(Levelscreen::scene());
}

void HelloWorld::Open_Parents() {
    eng::audio().playEffect("other button.mp3");
    // Compared again on closing, so the title is settled only if reduced motion was switched on
    // during this visit. Switching it off does not restart stopped animations; they return with
    // the next title.
    const bool reducedBefore = reducedMotion();
    auto screen = ParentsScreen::create();
    screen->setOnClose([this, reducedBefore] {
        if (!reducedBefore && reducedMotion()) Settle_Decorations();
    });
    // Held weakly, as the child list keeps the screen alive. Once it is gone, expired() turns true
    // and the language button and the keys work again.
    parents_ = screen;
    addChild(screen, 2000);
}

void HelloWorld::Settle_Decorations() {
    for (size_t i = 0; i < titleImages_.size(); ++i) {
        Sprite& s = *titleImages_[i];
        // Stopped first, since a running action would overwrite the values set below. This may
        // also cut off an entrance, which is why the position is restored too.
        s.stopAllActions();
        s.setRotation(0);
        s.setPosition(titleRest_[i].at);
        s.setScale(titleRest_[i].sx, titleRest_[i].sy);
    }
    const float u = designScale();
    languageItem_->stopAllActions();
    languageItem_->setScale(1.5f * u);
    // The sound and play buttons keep any entrance still running; their random effects are waits from now on.
    for (MenuItemImage* item : {soundItem_.get(), playItem_.get()}) {
        // A busy item is left alone: its random effects end at the scale, angle and place they
        // started from.
        if (item->numberOfRunningActions() == 0) {
            item->setRotation(0);
            item->setScale(u);
        }
    }
}

void HelloWorld::Call_MultiLanguage() {
    if (multi_lang_open || !parents_.expired()) return;
    eng::audio().playEffect("other button.mp3");
    TessikPromotion_ShowHomeScreenPopup(false);
    multi_lang_open = true;
    // Tells the overlay's close button to switch the home screen popup back on.
    isFromMainScreen = true;
    isPopup = true;
    auto overlay = LanguageSelection::create();
    multi_hello = overlay;
    addChild(overlay, 1000);
}

void HelloWorld::focusItems(std::vector<FocusItem>& out) const {
    if (!parents_.expired()) return;
    if (multi_lang_open) {
        // If the flag is left over from a language choice and no overlay exists, the cast gives
        // null and the list stays empty.
        if (auto overlay = std::dynamic_pointer_cast<LanguageSelection>(multi_hello.lock()))
            overlay->focusItems(out);
        return;
    }
    if (auto item = usableItem(soundMenu_.get(), soundItem_.get())) out.push_back(*item);
    // Left out once pressed, matching the early return in Call_PlayAction().
    if (auto item = playPressed_ ? std::nullopt : usableItem(playMenu_.get(), playItem_.get())) {
        item->preferred = true;
        out.push_back(*item);
    }
    if (auto item = usableItem(languageMenu_.get(), languageItem_.get())) out.push_back(*item);
}

void HelloWorld::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertTouchToNodeSpace(*touches.front());
    if (isIphone5 == 1) touchPoint_.x -= 44;
    if (multi_lang_open || titleBusy_) return;
    // Tests the boxes as they are at this moment of the animation. The first hit returns, so
    // overlapping pictures start one jingle.
    for (auto& image : titleImages_) {
        if (image->visible() && image->boundingBox().contains(touchPoint_)) {
            eng::audio().playEffect("Brimlab.mp3");
            startTitleTimer();
            return;
        }
    }
}

void HelloWorld::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(*touches.front());
}
void HelloWorld::onTouchesEnded(const std::vector<Touch*>& touches) {
    onTouchesMoved(touches);
}

void HelloWorld::onBackKey() {
    if (multi_lang_open) {
        TessikPromotion_ShowHomeScreenPopup(true);
        // Unlike the close button, which clears the flag 2 s later, the back key frees the title's
        // buttons at once and removes the overlay instead of moving it away.
        multi_lang_open = false;
        isPopup = false;
        TessikPromotion_ShowMoreButton();
        if (auto overlay = multi_hello.lock()) overlay->removeFromParent();
        return;
    }
    // The host is asked for its main activity; the game itself stays on the title screen.
    demoClass::getInstance();
}

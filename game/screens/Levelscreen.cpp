/*
 * Builds the scrolling experiment map and turns taps on it into a change of scene. init() lays out
 * the map layer with its tiles, icons and decorations, then the zoom controller, the fixed buttons
 * and the key focus; later steps read positions set by earlier ones. A tap on a bright icon or the
 * back item stores a choice in chosen_ and schedules Navigation(), which reads it after a short
 * delay and replaces the scene. The global multi_lang_open holds back taps, buttons and navigation
 * while the language overlay is up. Dragging the map waits for ZoomEnabled().
 */
#include "screens/Levelscreen.h"

#include "app/globals.h"
#include "app/host.h"
#include "app/motion.h"
#include "app/parents.h"
#include "app/scene_factory.h"
#include "app/stored_values.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/touch.h"
#include "screens/BrimlabLevel.h"
#include "screens/EXZoomController.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/SaveNotice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace eng;

namespace {

// The map's y for each experiment, bringing its icon near the middle of the screen.
constexpr float kMapYForPhase[12] = {0,     -201,  -542,  -871,  -1172, -1469,
                                     -1789, -2083, -2404, -2689, -3045, -3277};

// Design coordinates of the icons' zig-zag: two columns, with heights counted from
// iconBaseHeight_. Experiment 3 is at x 260, y 300 + 620 = 920.
constexpr float kIconX[12] = {260, 740, 260, 740, 260, 740, 260, 740, 260, 740, 260, 740};
constexpr float kIconDy[12] = {0, 310, 620, 930, 1240, 1550, 1860, 2170, 2480, 2790, 3100, 3400};

// Taps move less than this (window points); anything longer is a drag of the map.
constexpr float kTapDistance = 20;

// Out of sight, for pictures that are not placed and for the particles until a burst.
constexpr Vec2 kOutOfSight{512, 768000};

// The format must hold one int conversion, and names are cut at 47 characters. A zero written
// before %d is literal, so "LEVEL_0%d.png" with 10 gives "LEVEL_010.png", not "LEVEL_10.png".
std::string numbered(const char* format, int n) {
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

} // namespace

std::shared_ptr<Levelscreen> Levelscreen::create() {
    auto layer = std::make_shared<Levelscreen>();
    layer->init();
    return layer;
}

std::shared_ptr<Scene> Levelscreen::scene() {
    auto s = Scene::create();
    s->addChild(create());
    return s;
}

// Icons must be placed before addDecorations(), the map layer must exist before the zoom
// controller that moves it, and LevelScroll is read twice before the new value counts.
bool Levelscreen::init() {
    Director& director = Director::get();
    const Size win = director.winSize();
    const float u = designScale();

    demoClass::ShowFullScreenAd();
    TessikPromotion_ShowHomeScreenPopup(false);
    isFromMainScreen = false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    TessikPromotion_ShowMoreButton();

    schedule(
        "RandomEffects", [this](float) { RandomEffects(); }, 0.5f);

    backdrop_ = Sprite::create("LEVEL_SCREEN_bg0.png");
    backdrop_->setScale(2 * POSX, 2 * POSY);
    backdrop_->setPosition(384 * POSX, 512 * POSY);
    addChild(backdrop_);

    scrollLayer_ = LayerColor::create(Color4{255, 255, 255, 255}, 1024 * POSX, 4608 * POSY);
    addChild(scrollLayer_, 1);
    // Starts at the top of the map: 4608 - 768 = 3840 points up, or one screen less when isIphone5
    // is 1. AutoScroll() moves from here; otherwise the position for phase replaces it.
    scrollLayer_->setPosition(0, (isIphone5 == 1 ? -3072 : -3840) * POSY);

    // Without the intro scroll the map opens at the current experiment: phase 3 takes entry 2, y
    // -542. A phase outside 1 to 12 keeps the position set above, so the table is not read out of
    // bounds.
    if (LevelScroll)
        AutoScroll();
    else if (phase >= 1 && phase <= 12)
        scrollLayer_->setPosition(0, kMapYForPhase[phase - 1] * POSY);

    for (int i = 0; i < 6; ++i) {
        // This branch keeps the picture's own scale and steps by 766 unscaled points; the other
        // scales both the picture and its step of 768.
        if (checkwinsize == 1) {
            tiles_[i] = Sprite::create("iphone-bg.png");
            tiles_[i]->setPosition(512 * POSX, 766.0f * float(i));
        } else {
            tiles_[i] = Sprite::create("LEVEL_SCREEN_bg0.png");
            tiles_[i]->setScale(POSX, POSY);
            tiles_[i]->setPosition(512 * POSX, 768.0f * float(i) * POSY);
        }
        scrollLayer_->addChild(tiles_[i], 2);
    }

    for (int n = 1; n <= 12; ++n) {
        auto icon = Sprite::create(numbered("LEVEL_0%d.png", n));
        icon->setScale(POSX, POSY);
        // Opacity is also the lock state: onTouchesEnded() and focusItems() accept an icon only at
        // exactly 255, so fading an open icon would make it unusable.
        icon->setOpacity(150);
        scrollLayer_->addChild(icon, 2);
        icons_[n - 1] = icon;
    }
    // Every experiment open when the grown-ups ask for it; the stored progress stays the child's.
    const int progress = ParentCorner::get().settings().unlockAll ? 12 : storedProgress();
    // The second bound keeps a stored progress above 12 inside icons_; zero or less leaves every
    // icon dim.
    for (int n = 1; n <= progress && n <= 12; ++n)
        icons_[n - 1]->setOpacity(255);
    iconBaseHeight_ = 300;
    for (int n = 1; n <= 12; ++n)
        icons_[n - 1]->setPosition(kIconX[n - 1] * POSX, (iconBaseHeight_ + kIconDy[n - 1]) * POSY);

    addDecorations();

    // The controller is given a raw pointer to the map; scrollLayer_ keeps that layer alive
    // alongside it.
    zoom_ = EXZoomController::controllerWithNode(scrollLayer_.get());
    zoom_->setWindowRect(Rect{0, 0, win.width, checkwinsize == 1 ? win.height - 180 : win.height});
    const Size tile = tiles_[0]->contentSize();
    zoom_->setBoundingRect(Rect{0, 0, tile.width * POSX, tile.height * POSY + 3302.4f * POSY});
    zoom_->zoomOutLimit = zoom_->getOptimalZoomOutLimit();
    addChild(zoom_);
    // Off until ZoomEnabled() runs, so a drag cannot interfere with the intro scroll. focusItems()
    // reads the same flag and leaves out icons outside the view until then.
    zoom_->setTouchEnabled(false);

    // The flag is used up here, so the next opening goes straight to the current experiment. The 3
    // s delay matches the length of AutoScroll(); without a scroll the map is released after 1 s.
    if (LevelScroll) {
        LevelScroll = false;
        scheduleOnce(
            "ZoomEnabled", [this] { ZoomEnabled(); }, 3.0f);
    } else {
        scheduleOnce(
            "ZoomEnabled", [this] { ZoomEnabled(); }, 1.0f);
    }

    // Parked far away and stopped until onTouchesEnded() moves it to the chosen icon. Being a
    // child of the map, it can take an icon's position unchanged and scrolls along with it.
    lockParticles_ = ParticleSystem::create("Z_Fernhollow_locks.plist");
    lockParticles_->setScale(POSX, POSY);
    lockParticles_->setPosition(10000, 1000000);
    lockParticles_->stopSystem();
    scrollLayer_->addChild(lockParticles_, 10000);

    backItem_ = MenuItemImage::create("LevelScreen_back.png", "LevelScreen_back.png",
                                      [this](MenuItem* item) { BackAction(item); });
    backItem_->setScale(u);
    backItem_->setPosition(900 * POSX, 709 * POSY);
    // BackAction() ignores an item with any other tag.
    backItem_->setTag(kBackTag);
    backMenu_ = Menu::createWithItems(backItem_);
    backMenu_->setPosition(0, 0);
    addChild(backMenu_, 1000);

    languagePlate_ = Sprite::create("plat.png");
    languagePlate_->setScale(u * 0.8f);
    languagePlate_->setPosition(755 * POSX, 709 * POSY);
    addChild(languagePlate_, 400);
    languageItem_ = MenuItemImage::create("Setting_MultiLanguage.png", "Setting_MultiLanguage.png",
                                          [this](MenuItem*) { Call_MultiLanguage(); });
    languageItem_->setScale(u * 1.5f);
    languageItem_->setPosition(750 * POSX, 709 * POSY);
    languageMenu_ = Menu::createWithItems(languageItem_);
    languageMenu_->setPosition(0, 0);
    addChild(languageMenu_, 500);
    // A language held by the grown-ups: no language button, nor its plate.
    if (ParentCorner::get().lockedLanguageId()) {
        languageMenu_->setVisible(false);
        languagePlate_->setVisible(false);
    }

    // Below the language overlay and the back button, above the map.
    addChild(SaveNotice::create(), 900);
    // Keys and one switch move a highlight over the bright icons and the buttons and tap them as a finger
    // does; a highlighted icon out of view scrolls the map.
    auto keys = KeyFocus::create([this](std::vector<FocusItem>& out) { focusItems(out); });
    keys->onFocus = [this](const FocusItem& item) { scrollIntoView(item); };
    addChild(keys, KeyFocus::kZ);
    // The gate has to be open before sound_APPRECIATION() is called, and -1 is the one index for
    // which that method plays something.
    appreciationOpen_ = true;
    scheduleOnce(
        "enable_appreciation", [this] { enable_appreciation(); }, 1.0f);
    soundIndex_ = -1;
    sound_APPRECIATION();

    if (isIphone5 == 1) setPosition(position() + Vec2{44, 0});

    AudioEngine& audio = eng::audio();
    // With sound off the music is still started, at volume 0. The introduction was requested
    // earlier, so the pause below comes after it.
    audio.stopMusic();
    audio.playMusic("main screen.mp3", true);
    if (is_Sound_on == 1) {
        audio.setMusicVolume(0.1f);
        audio.resumeAllEffects();
    } else {
        audio.pauseAllEffects();
        audio.setMusicVolume(0);
    }

    GoogleAnalytics::sendScreen("Brimlab_Levelscreen");
    return true;
}

// Reads the icons' positions, so they must be final. Everything starts out of sight, and the
// second group reuses pictures 1 to 4 of the first.
void Levelscreen::addDecorations() {
    for (int n = 1; n <= 9; ++n) {
        decorations_[n - 1] = Sprite::create(numbered("tool-0%d.png", n));
        decorations_[n - 1]->setScale(POSX, POSY);
        decorations_[n - 1]->setPosition(kOutOfSight);
        scrollLayer_->addChild(decorations_[n - 1], 2);
    }
    for (int n = 1; n <= 4; ++n) {
        moreDecorations_[n - 1] = Sprite::create(numbered("tool-0%d.png", n));
        moreDecorations_[n - 1]->setScale(POSX, POSY);
        moreDecorations_[n - 1]->setPosition(kOutOfSight);
        scrollLayer_->addChild(moreDecorations_[n - 1], 2);
    }
    // Takes a 1-based icon number and a design offset. Only the offset is scaled, because the
    // icon's position already is: nextTo(3, 0, 280) gives design point (260, 1200).
    auto nextTo = [this](int icon, float dx, float dy) {
        return icons_[icon - 1]->position() + Vec2{dx * POSX, dy * POSY};
    };
    decorations_[0]->setPosition(783 * POSX, 85 * POSY);
    decorations_[1]->setPosition(1022 * POSX, 251 * POSY);
    decorations_[2]->setPosition(146 * POSX, 610 * POSY);
    decorations_[3]->setPosition(nextTo(3, 0, 280));
    decorations_[4]->setPosition(nextTo(4, 80, 320));
    decorations_[5]->setPosition(nextTo(5, -10, 320));
    decorations_[6]->setPosition(nextTo(6, 190, 320));
    decorations_[7]->setPosition(nextTo(7, -200, 320));
    decorations_[8]->setPosition(nextTo(9, -200, 320));
    // Only the height follows icon 12: 300 + 3400 + 320 = 4020 in design points, at a fixed x.
    moreDecorations_[0]->setPosition(350 * POSX, icons_[11]->position().y + 320 * POSY);
    moreDecorations_[0]->setRotation(180);
    // The second one of this group is never placed.
    moreDecorations_[2]->setPosition(nextTo(8, 0, 320));
    moreDecorations_[3]->setPosition(nextTo(10, 0, 320));
}

// Ends at y 0, the same place kMapYForPhase gives experiment 1. A change of duration needs the
// matching ZoomEnabled() delay in init() changed too.
void Levelscreen::AutoScroll() {
    scrollLayer_->runAction(MoveTo::create(3, {0, 0}));
}

void Levelscreen::ZoomEnabled() {
    zoom_->setTouchEnabled(true);
    setTouchEnabled(true);
}

void Levelscreen::RandomEffects() {
    // Values 0 to 8 pick from decorations_ and 9 upwards from moreDecorations_; 11 gives index 2,
    // inside its four entries.
    const int k = eng::random().uniformInt(0, 11);
    shakeEffect(k < 9 ? decorations_[k].get() : moreDecorations_[k - 9].get());
}

void Levelscreen::sound_APPRECIATION() {
    // A request within a second of the last accepted one is dropped, not queued. The gate closes
    // even when soundIndex_ is not -1 and nothing plays.
    if (!appreciationOpen_) return;
    appreciationOpen_ = false;
    scheduleOnce(
        "enable_appreciation", [this] { enable_appreciation(); }, 1.0f);
    if (soundIndex_ == -1) eng::audio().playEffect(kIntroductionSound);
}

void Levelscreen::enable_appreciation() {
    appreciationOpen_ = true;
}

Vec2 Levelscreen::screenPoint(const Touch& t) const {
    Vec2 p = convertTouchToNodeSpace(t);
    if (isIphone5 == 1) p.x -= 44;
    return p;
}

void Levelscreen::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // Both points start equal, so a touch that never moves measures a distance of 0. Only the
    // first touch of the set is followed.
    touchPoint_ = touchStart_ = screenPoint(*touches.front());
}

void Levelscreen::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = screenPoint(*touches.front());
}

void Levelscreen::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = screenPoint(*touches.front());
    // Only the start and end are compared, so a drag that comes back to its start still counts as
    // a tap. From (300, 400) to (312, 416) is exactly 20 and is not one.
    if (multi_lang_open || touchPoint_.distance(touchStart_) >= kTapDistance) return;
    const float u = designScale();
    for (int n = 1; n <= 12; ++n) {
        Sprite* icon = icons_[n - 1].get();
        // The touch goes through world space into the map's own space, where the icons' boxes are,
        // so the test holds at any scroll or zoom. With the map at y -542, unscaled, a touch at
        // world y 400 becomes 942, near icon 3's centre at 920.
        const Vec2 onMap = scrollLayer_->convertToNodeSpace(convertToWorldSpace(touchPoint_));
        if (!icon->boundingBox().contains(onMap) || icon->opacity() != 255) continue;
        // The language button has to be off for the coming second: Navigation() returns without
        // leaving when the overlay is open, and the choice would be lost.
        languageMenu_->setEnabled(false);
        TessikPromotion_HideMoreButton();
        setTouchEnabled(false);
        icon->runAction(
            decorative(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, POSX, POSY))));
        // Stored from 0; Navigation() adds the 1 back, so experiment 3 is kept as 2.
        chosen_ = n - 1;
        // The equipment screen opens in a second: its picture and labels are made ready meanwhile.
        BrimlabLevel::prepare(n);
        eng::audio().playEffect("particle.mp3");
        scheduleOnce(
            "Navigation", [this] { Navigation(); }, 1.0f);
        lockParticles_->setPosition(icon->position());
        lockParticles_->resetSystem();
        // Touches are off now: the same tap cannot choose a second icon.
        return;
    }
}

namespace {

// The band of the window where an icon's middle is clear of the buttons along the top; a map that may move
// brings a highlighted icon further in, into the band where its frame is clear of them too.
constexpr float kViewLow = 60, kViewHigh = 620, kClearLow = 180, kClearHigh = 540;

// The defaults are the band where an icon can be used; scrollIntoView() passes the narrower one. A
// middle at y 600 is in view but outside 180 to 540, so highlighting it still scrolls the map.
bool inView(const FocusItem& item, float low = kViewLow, float high = kViewHigh) {
    return item.point.y >= low && item.point.y <= high && item.point.x >= 0 &&
           item.point.x <= Director::kDesignWidth;
}

} // namespace

void Levelscreen::focusItems(std::vector<FocusItem>& out) const {
    // While the overlay is open only its own items are offered. If it is already gone, or is of
    // another type, nothing is added.
    if (multi_lang_open) {
        if (auto overlay = std::dynamic_pointer_cast<LanguageSelection>(multi_Level.lock()))
            overlay->focusItems(out);
        return;
    }
    // Touches go off once an icon is chosen, which keeps the keys from choosing another during the
    // wait.
    if (!touchEnabled()) return;
    const bool movable = zoom_->touchEnabled();
    // The list may already hold entries; the search for the nearest icon starts after them.
    const size_t firstIcon = out.size();
    for (const auto& icon : icons_) {
        if (icon->opacity() != 255) continue;
        // Both corners are taken to world space, so the box follows the map's scroll and zoom; min
        // and abs keep it well formed if the corners swap sides.
        const Vec2 a = icon->convertToWorldSpace({0, 0});
        const Vec2 b = icon->convertToWorldSpace({icon->contentSize().width, icon->contentSize().height});
        const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        const FocusItem item{box, {box.midX(), box.midY()}, icon.get()};
        if (movable || inView(item)) out.push_back(item);
    }
    // The strict comparison below lets the lower experiment win a tie.
    float nearest = 1e9f;
    FocusItem* preferred = nullptr;
    for (size_t i = firstIcon; i < out.size(); ++i)
        if (const float d = std::abs(out[i].point.y - Director::kDesignHeight / 2); d < nearest) {
            nearest = d;
            preferred = &out[i];
        }
    // This must come before the push_back calls below: they may reallocate the list and leave the
    // pointer dangling.
    if (preferred) preferred->preferred = true;
    if (auto item = usableItem(languageMenu_.get(), languageItem_.get())) out.push_back(*item);
    if (auto item = usableItem(backMenu_.get(), backItem_.get())) out.push_back(*item);
}

void Levelscreen::scrollIntoView(const FocusItem& item) {
    // The highlighted item is recognised by its pointer, so focusing the language or back button
    // leaves the map alone.
    const bool icon = std::any_of(std::begin(icons_), std::end(icons_),
                                  [&](const std::shared_ptr<Sprite>& s) { return s.get() == item.what; });
    if (!icon || inView(item, kClearLow, kClearHigh) || multi_lang_open || !zoom_->touchEnabled()) return;
    // The icon to the middle of the screen, as far as the map's bounds allow.
    zoom_->updatePosition(scrollLayer_->position() + Vec2{0, Director::kDesignHeight / 2 - item.point.y});
}

// Takes the choice from chosen_: 13 cannot clash with the icon indices 0 to 11. An open overlay
// drops the request; it is not tried again later.
void Levelscreen::Navigation() {
    if (multi_lang_open) return;
    if (chosen_ == kBackToTitle) {
        Director::get().replaceScene(HelloWorld::scene());
        return;
    }
    phase = chosen_ + 1;
    Director::get().replaceScene(BrimlabLevel::scene());
}

void Levelscreen::BackAction(MenuItem* item) {
    if (multi_lang_open || item->tag() != kBackTag) return;
    const float u = designScale();
    // The shrink and return take 0.4 s but Navigation() is due after 0.3 s, so the scene is
    // replaced before the item is back at full size.
    backItem_->runAction(
        decorative(Sequence::create(ScaleTo::create(0.2f, 0.8f * u), ScaleTo::create(0.2f, u))));
    // Stops a second press from scheduling the exit again.
    backItem_->setEnabled(false);
    chosen_ = kBackToTitle;
    eng::audio().playEffect("Tap sound.mp3");
    scheduleOnce(
        "Navigation", [this] { Navigation(); }, 0.3f);
}

// The first press closes an open overlay, the next one leaves. Leaving is immediate and does not
// go through chosen_ or Navigation().
void Levelscreen::onBackKey() {
    if (multi_lang_open) {
        multi_lang_open = false;
        isPopup = false;
        TessikPromotion_ShowMoreButton();
        if (auto overlay = multi_Level.lock()) overlay->removeFromParent();
        return;
    }
    eng::audio().stopAllEffects();
    Director::get().replaceScene(HelloWorld::scene(), 0.1f);
}

void Levelscreen::Call_MultiLanguage() {
    // Together with the flag set below, this keeps a second press from stacking another overlay.
    if (multi_lang_open) return;
    eng::audio().playEffect("other button.mp3");
    TessikPromotion_HideMoreButton();
    multi_lang_open = true;
    isPopup = true;
    isFromMainScreen = false;
    auto overlay = LanguageSelection::create();
    // multi_Level does not own the overlay: the child list keeps it alive, so lock() gives null
    // once it has been removed and released.
    multi_Level = overlay;
    addChild(overlay, 1000);
}

/*
 * Builds a column of four buttons, each in its own menu, and runs their taps. The gear flips the
 * open state: the other three start at scale 0 with touch off, grow when it opens and shrink when
 * it closes, and take touches only once the opening hop is over. The sound button switches a
 * global flag that a newly built overlay reads again, so the choice carries over between scenes.
 * The menu button leaves for the level screen after a short delay.
 */
#include "lab/SettingButtons.h"

#include "app/globals.h"
#include "app/host.h"
#include "app/motion.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "screens/Levelscreen.h"

using namespace eng;

namespace {
// The column's x, placed just outside the canvas; the layer's horizontal scale brings it to about x 982.
constexpr float kColumnX = 1100;

// Zero displacement means the jump ends where it began, so repeated taps never shift a button that
// finished its hop. The sign of the height gives the direction: hop(50, u) rises and settles at
// scale u, hop(-50, 0) dips and shrinks away, both in 0.5 s.
ActionPtr hop(float height, float toScale) {
    return Spawn::create(decorative(JumpBy::create(0.5f, {0, 0}, height * POSY, 1)),
                         Ease::bounceOut(ScaleTo::create(0.5f, toScale)));
}
} // namespace

std::shared_ptr<SettingButtons> SettingButtons::create() {
    auto s = std::make_shared<SettingButtons>();
    s->init();
    return s;
}

void SettingButtons::init() {
    setTouchEnabled(true);
    // Has to be set before the buttons are built, because button() adds it to their x.
    I5_Height = checkwinsize == 1 ? 44 : 0;
    navigation_ = 0;
    open_ = false;
    winSize_ = Director::get().winSize();
    GoogleAnalytics::sendScreen("Brimlab_SettingButtons");
    fun_setSettings();
    // Runs after fun_setSettings(), since it dereferences soundItem_; it also brings the music
    // volume into line with the stored flag.
    fun_SoundCheck();
    setScale(0.8f * POSX, 1);
}

std::shared_ptr<MenuItemImage> SettingButtons::button(const char* image, std::shared_ptr<Menu>& menu, float y,
                                                      int z, void (SettingButtons::*action)()) {
    // The callback keeps a plain pointer to the overlay. The overlay itself holds the item, so a
    // shared pointer here would form a cycle and neither would be freed.
    auto item = MenuItemImage::create(image, image, [this, action](MenuItem*) { (this->*action)(); });
    item->setPosition(kColumnX * POSX + float(I5_Height), y * POSY);
    menu = Menu::createWithItems(item);
    menu->setPosition(0, 0);
    addChild(menu, z);
    return item;
}

void SettingButtons::fun_setSettings() {
    gearItem_ = button("setting.png", gearMenu_, 700, 50, &SettingButtons::fun_SettingAction);
    gearItem_->setScale(designScale());
    menuItem_ = button("Btn_Menu.png", menuMenu_, 580, 47, &SettingButtons::fun_MenuAction);
    soundItem_ = button(is_Sound_on == 1 ? "Btn_Soundon.png" : "Btn_Soundoff.png", soundMenu_, 460, 48,
                        &SettingButtons::fun_SoundAction);
    shareItem_ = button("Btn_Share.png", shareMenu_, 340, 46, &SettingButtons::fun_ShareAction);
    for (auto* item : {menuItem_.get(), soundItem_.get(), shareItem_.get()})
        item->setScale(0);
    // A button shrunk to scale 0 still belongs to an enabled menu, so touch is switched off
    // separately.
    fun_settingTouchOff();
}

void SettingButtons::forEachMenu(void (*fn)(Menu&)) {
    for (auto* m : {gearMenu_.get(), menuMenu_.get(), soundMenu_.get(), shareMenu_.get()})
        fn(*m);
}

void SettingButtons::Btn_Hide() {
    forEachMenu([](Menu& m) { m.setVisible(false); });
}

void SettingButtons::Btn_Show() {
    forEachMenu([](Menu& m) { m.setVisible(true); });
}

// Btn_Show() does not undo this: it changes visibility, not position.
void SettingButtons::Setting_Gose_Out_Of_Screen() {
    forEachMenu([](Menu& m) { m.setPosition(100000, 100000); });
}

void SettingButtons::fun_SoundCheck() {
    if (is_Sound_on == 0) {
        soundItem_->setNormalImage("Btn_Soundoff.png");
        soundItem_->setSelectedImage("Btn_Soundoff.png");
        // Off silences the music alone; the effects volume is set only in the other branch.
        audio().setMusicVolume(0);
    } else {
        soundItem_->setNormalImage("Btn_Soundon.png");
        soundItem_->setSelectedImage("Btn_Soundon.png");
        audio().setMusicVolume(0.1f);
        audio().setEffectsVolume(1.0f);
    }
}

void SettingButtons::fun_settingTouchOn() {
    for (auto* m : {menuMenu_.get(), soundMenu_.get(), shareMenu_.get()})
        m->setTouchEnabled(true);
}

void SettingButtons::fun_settingTouchOff() {
    for (auto* m : {menuMenu_.get(), soundMenu_.get(), shareMenu_.get()})
        m->setTouchEnabled(false);
}

void SettingButtons::fun_SettingAction() {
    audio().playEffect("other button.mp3");
    forEachMenu([](Menu& m) { m.stopAllActions(); });
    float u = designScale();
    if (!open_) {
        open_ = true;
        for (auto* item : {gearItem_.get(), soundItem_.get(), menuItem_.get(), shareItem_.get()})
            item->runAction(hop(50, u));
        // The 0.6 s wait outlasts the 0.5 s hop, so the buttons accept taps only at full size.
        schedule(
            "fun_settingTouchOn", [this](float) { fun_settingTouchOn(); }, 0.6f);
    } else {
        open_ = false;
        gearItem_->runAction(hop(-50, u));
        for (auto* item : {soundItem_.get(), menuItem_.get(), shareItem_.get()})
            item->runAction(hop(-50, 0));
        // Closing within 0.6 s of opening would otherwise let the pending call enable the shrunken
        // buttons.
        unschedule("fun_settingTouchOn");
        fun_settingTouchOff();
    }
}

void SettingButtons::fun_MenuAction() {
    if (parent()) parent()->stopAllActions();
    audio().stopAllEffects();
    audio().playEffect("other button.mp3");
    menuItem_->runAction(hop(-50, designScale()));
    // fun_Navigate() acts only on the value 2, so this must be set before the delayed call fires;
    // the 0.5 s delay lets the hop finish before the scene is replaced.
    navigation_ = 2;
    scheduleOnce(
        "fun_Navigate", [this] { fun_Navigate(); }, 0.5f);
}

void SettingButtons::fun_Navigate() {
    if (navigation_ != 2) return;
    TessikPromotion_ShowMoreButton();
    Director::get().replaceScene(Levelscreen::scene());
}

void SettingButtons::fun_SoundAction() {
    soundItem_->runAction(hop(-50, designScale()));
    audio().playEffect("button.m4a");
    if (is_Sound_on == 1) {
        soundItem_->setNormalImage("Btn_Soundoff.png");
        soundItem_->setSelectedImage("Btn_Soundoff.png");
        audio().setMusicVolume(0);
        is_Sound_on = 0;
    } else {
        soundItem_->setNormalImage("Btn_Soundon.png");
        soundItem_->setSelectedImage("Btn_Soundon.png");
        audio().setMusicVolume(0.1f);
        audio().setEffectsVolume(1.0f);
        audio().playEffect("other button.mp3");
        is_Sound_on = 1;
    }
}

void SettingButtons::onTouchesBegan(const std::vector<Touch*>& t) {
    // Follows the first touch only, so the list must hold at least one.
    touchPoint_ = convertTouchToNodeSpace(*t[0]);
}
void SettingButtons::onTouchesMoved(const std::vector<Touch*>& t) {
    touchPoint_ = convertTouchToNodeSpace(*t[0]);
}
void SettingButtons::onTouchesEnded(const std::vector<Touch*>& t) {
    touchPoint_ = convertTouchToNodeSpace(*t[0]);
}

// The settings column at the right edge of every experiment: a gear that opens and closes it, a menu button
// that leaves for the selection screen, a music switch and a share button.
#pragma once

#include "engine/menu.h"

#include <memory>

// Must be made through create(), which runs init(); before that the menus and items are null, and
// most methods dereference them unchecked.
class SettingButtons : public eng::Layer {
  public:
    static std::shared_ptr<SettingButtons> create();

    void Btn_Hide();
    void Btn_Show();
    void Setting_Gose_Out_Of_Screen();

    void fun_SettingAction();
    void fun_MenuAction();
    void fun_SoundAction();
    void fun_ShareAction() {}
    void fun_SoundCheck();
    void fun_settingTouchOn();
    void fun_settingTouchOff();
    // Does nothing unless fun_MenuAction() has set navigation_ to 2.
    void fun_Navigate();

    // Turns true as soon as the opening starts, 0.6 s before the lower buttons take touches.
    bool isOpen() const { return open_; }
    eng::Menu* gearMenu() const { return gearMenu_.get(); }
    eng::Menu* menuMenu() const { return menuMenu_.get(); }
    eng::Menu* soundMenu() const { return soundMenu_.get(); }
    eng::Menu* shareMenu() const { return shareMenu_.get(); }

    void onTouchesBegan(const std::vector<eng::Touch*>& t) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& t) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& t) override;

  private:
    void init();
    void fun_setSettings();
    std::shared_ptr<eng::MenuItemImage> button(const char* image, std::shared_ptr<eng::Menu>& menu, float y,
                                               int z, void (SettingButtons::*action)());
    // Takes a plain function pointer, so a lambda passed here cannot capture anything.
    void forEachMenu(void (*fn)(eng::Menu&));

    eng::Vec2 touchPoint_;
    // 0 while staying on the scene, 2 once the menu button has been tapped.
    int navigation_ = 0;
    eng::Size winSize_;
    std::shared_ptr<eng::Menu> gearMenu_;
    std::shared_ptr<eng::MenuItemImage> gearItem_;
    std::shared_ptr<eng::Menu> menuMenu_;
    std::shared_ptr<eng::MenuItemImage> menuItem_;
    std::shared_ptr<eng::Menu> soundMenu_;
    std::shared_ptr<eng::MenuItemImage> soundItem_;
    std::shared_ptr<eng::Menu> shareMenu_;
    std::shared_ptr<eng::MenuItemImage> shareItem_;
    // Flipped at the start of the hop, so a second gear tap during the animation reverses it.
    bool open_ = false;
};

// Menus: buttons (menu items) inside a layer that tracks the finger and activates an item on release.
// The menu is a single-touch handler ahead of everything at priority 0 and swallows the touches it claims.
// Subclasses can change when an item fires (see the touch-down menu of the game) through the virtual touch
// handlers and the protected helpers.
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/touch.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;
    MenuItem();
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    void activate();
    // The touch area in the item's own coordinates.
    Rect rect() const { return {0, 0, contentSize().width, contentSize().height}; }

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn with one picture for the normal and one for the selected state.
class MenuItemImage : public MenuItem {
  public:
    static std::shared_ptr<MenuItemImage> create(std::string_view normal, std::string_view selected,
                                                 Callback cb);
    void setNormalImage(std::string_view file);
    void setSelectedImage(std::string_view file);
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_.get(); }
    void selected() override;
    void unselected() override;
    void setOpacity(uint8_t o) override;
    void setColor(Color3 c) override;

  private:
    void showState();
    std::shared_ptr<Sprite> normal_, selected_;
};

class Menu : public Layer {
  public:
    enum class State { Waiting, Tracking };
    Menu();
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItem>> items);
    template <class... I> static std::shared_ptr<Menu> createWithItems(std::shared_ptr<I>... items) {
        return create({std::move(items)...});
    }
    // Places the items and lays out its children; call before the menu enters the scene.
    void addItem(std::shared_ptr<MenuItem> item);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    State state() const { return state_; }
    MenuItem* selectedItem() const { return selectedItem_; }

    void setOpacity(uint8_t o) override;
    void setColor(Color3 c) override;

    bool onTouchBegan(Touch& t) override;
    void onTouchMoved(Touch& t) override;
    void onTouchEnded(Touch& t) override;
    void onTouchCancelled(Touch& t) override;

  protected:
    // The enabled, visible item under the touch, if any.
    MenuItem* itemForTouch(const Touch& t) const;
    // Whether the menu may take a touch now: waiting, visible with all ancestors, enabled.
    bool acceptsTouch() const;
    void beginTracking(MenuItem* item);
    void endTracking();
    void trackMove(const Touch& t);

  private:
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;
    bool enabled_ = true;
};

} // namespace eng

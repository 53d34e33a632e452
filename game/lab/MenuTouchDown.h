// A menu whose item fires the moment the finger touches it. It does not swallow the touch, so the scene's own
// handlers receive the same finger and the child can press a tool and drag it without lifting.
#pragma once

#include "engine/menu.h"

#include <memory>
#include <vector>

class MenuTouchDown : public eng::Menu {
  public:
    MenuTouchDown();
    static std::shared_ptr<MenuTouchDown> create(std::vector<std::shared_ptr<eng::MenuItem>> items);
    template <class... I> static std::shared_ptr<MenuTouchDown> createWithItems(std::shared_ptr<I>... items) {
        return create({std::move(items)...});
    }

    bool onTouchBegan(eng::Touch& t) override;
    void onTouchMoved(eng::Touch& t) override;
    void onTouchEnded(eng::Touch& t) override;
    void onTouchCancelled(eng::Touch& t) override;
    void onExit() override;

    eng::Vec2 touchLocation() const { return touch_; }
    eng::Vec2 touchStartLocation() const { return touchStart_; }

  private:
    eng::Vec2 touch_, touchStart_;
};

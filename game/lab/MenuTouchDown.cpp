#include "lab/MenuTouchDown.h"

#include "engine/director.h"

#include <cstdint>

namespace {
// The touch that fired a touch-down item, until it ends. These menus do not swallow, so every one of them is
// asked about the same touch; the first that fires claims it for all, and two tool buttons never fire for one
// touch. A touch is told apart by its frame, id and start point.
struct FiredTouch {
    const MenuTouchDown* menu = nullptr;
    uint64_t frame = 0;
    int id = -1;
    eng::Vec2 start;
    bool is(const eng::Touch& t, uint64_t now) const {
        return menu && frame == now && id == t.id && start == t.startLocation;
    }
};
FiredTouch gFired;
} // namespace

MenuTouchDown::MenuTouchDown() {
    setTouchMode(TouchMode::OneByOne, 0, false);
}

std::shared_ptr<MenuTouchDown> MenuTouchDown::create(std::vector<std::shared_ptr<eng::MenuItem>> items) {
    auto m = std::make_shared<MenuTouchDown>();
    for (auto& i : items)
        m->addItem(std::move(i));
    return m;
}

bool MenuTouchDown::onTouchBegan(eng::Touch& t) {
    touch_ = touchStart_ = t.location;
    if (!acceptsTouch()) return false;
    const uint64_t now = eng::Director::get().frameCount();
    if (gFired.is(t, now)) return false;
    eng::MenuItem* item = itemForTouch(t);
    if (!item) return false;
    gFired = {this, now, t.id, t.startLocation};
    beginTracking(item);
    item->activate();
    return true;
}

void MenuTouchDown::onTouchMoved(eng::Touch& t) {
    touch_ = t.location;
    if (state() == State::Tracking) trackMove(t);
}

void MenuTouchDown::onTouchEnded(eng::Touch& t) {
    touch_ = t.location;
    if (state() == State::Tracking) endTracking();
    if (gFired.menu == this) gFired = {};
}

void MenuTouchDown::onExit() {
    if (gFired.menu == this) gFired = {};
    Menu::onExit();
}

void MenuTouchDown::onTouchCancelled(eng::Touch& t) {
    onTouchEnded(t);
}

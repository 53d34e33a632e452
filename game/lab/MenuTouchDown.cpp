#include "lab/MenuTouchDown.h"

MenuTouchDown::MenuTouchDown() { setTouchMode(TouchMode::OneByOne, 0, false); }

std::shared_ptr<MenuTouchDown> MenuTouchDown::create(std::vector<std::shared_ptr<eng::MenuItem>> items) {
    auto m = std::make_shared<MenuTouchDown>();
    for (auto& i : items) m->addItem(std::move(i));
    return m;
}

bool MenuTouchDown::onTouchBegan(eng::Touch& t) {
    touch_ = touchStart_ = t.location;
    if (!acceptsTouch()) return false;
    eng::MenuItem* item = itemForTouch(t);
    if (!item) return false;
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
}

void MenuTouchDown::onTouchCancelled(eng::Touch& t) { onTouchEnded(t); }

#include "lab/MenuTouchDown.h"

#include <cstdint>

#include "engine/director.h"

namespace {
// The touch that last fired a touch-down item. These menus do not swallow, so every one of them is asked about
// the same touch; the first that fires claims it for all, and two tool buttons never fire for one touch. A
// touch is told apart by its frame, id and start point (one id begins at most once a frame at one point).
struct FiredTouch {
    uint64_t frame = ~uint64_t(0);
    int id = -1;
    eng::Vec2 start;
    bool is(const eng::Touch& t, uint64_t now) const { return frame == now && id == t.id && start == t.startLocation; }
};
FiredTouch gFired;
} // namespace

MenuTouchDown::MenuTouchDown() { setTouchMode(TouchMode::OneByOne, 0, false); }

std::shared_ptr<MenuTouchDown> MenuTouchDown::create(std::vector<std::shared_ptr<eng::MenuItem>> items) {
    auto m = std::make_shared<MenuTouchDown>();
    for (auto& i : items) m->addItem(std::move(i));
    return m;
}

bool MenuTouchDown::onTouchBegan(eng::Touch& t) {
    touch_ = touchStart_ = t.location;
    if (!acceptsTouch()) return false;
    const uint64_t now = eng::Director::get().frameCount();
    if (gFired.is(t, now)) return false;
    eng::MenuItem* item = itemForTouch(t);
    if (!item) return false;
    gFired = {now, t.id, t.startLocation};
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

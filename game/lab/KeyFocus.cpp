#include "lab/KeyFocus.h"

#include "engine/director.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

bool gKeysUsed = false;

const Rect kWindow{0, 0, Director::kDesignWidth, Director::kDesignHeight};

} // namespace

// --- the frame

Rect FocusFrame::atLeastMinimum(const Rect& r) {
    const float w = std::max(r.size.width, kMinSide), h = std::max(r.size.height, kMinSide);
    return {r.midX() - w / 2, r.midY() - h / 2, w, h};
}

Rect FocusFrame::framedBox(const Rect& box) {
    const Rect r = atLeastMinimum(box);
    // One axis: the span cut to the window less the frame's width, still kMinSide long.
    auto inside = [](float lo, float hi, float size) {
        const float first = kOutside, last = size - kOutside;
        lo = std::max(lo, first), hi = std::min(hi, last);
        if (hi - lo < kMinSide) {
            if (lo + kMinSide > last) lo = last - kMinSide;
            hi = lo + kMinSide;
        }
        return std::pair{lo, hi};
    };
    const auto [x0, x1] = inside(r.minX(), r.maxX(), kWindow.size.width);
    const auto [y0, y1] = inside(r.minY(), r.maxY(), kWindow.size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void FocusFrame::attach(Node& parent, int z) {
    for (size_t k = 0; k < sides_.size(); ++k) {
        const bool dark = k < 4;
        auto side = LayerColor::create(dark ? Color4{20, 16, 40, 255} : Color4{255, 214, 0, 255}, 1, 1);
        side->setVisible(false);
        parent.addChild(side, dark ? z : z + 1);
        sides_[k] = side;
    }
}

bool FocusFrame::shown() const {
    return sides_[0] && sides_[0]->visible();
}

void FocusFrame::place(const std::optional<Rect>& box) {
    for (auto& side : sides_)
        if (side) side->setVisible(box.has_value());
    if (!box || !sides_[0]) return;
    // A thick frame just outside the box: dark 14 points, bright 8 points inside it.
    const Rect r = framedBox(*box);
    auto frame = [&](size_t k, float grow, float thick) {
        const Rect o{r.minX() - grow, r.minY() - grow, r.size.width + 2 * grow, r.size.height + 2 * grow};
        const Rect sides[4] = {{o.minX(), o.minY(), o.size.width, thick},
                               {o.minX(), o.maxY() - thick, o.size.width, thick},
                               {o.minX(), o.minY(), thick, o.size.height},
                               {o.maxX() - thick, o.minY(), thick, o.size.height}};
        for (size_t s = 0; s < 4; ++s) {
            sides_[k + s]->setPosition(sides[s].origin);
            sides_[k + s]->setContentSize(sides[s].size);
        }
    };
    frame(0, kOutside, 14);
    frame(4, 10, 8);
}

// --- what can be used

std::optional<Rect> shownBoxOf(const Node* node) {
    if (!node || !node->isRunning()) return std::nullopt;
    for (const Node* n = node; n; n = n->parent())
        if (!n->visible()) return std::nullopt;
    if (node->opacity() == 0) return std::nullopt;
    const Vec2 a = node->convertToWorldSpace({0, 0});
    const Vec2 b = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
    const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    if (box.size.width <= 0 || box.size.height <= 0 || !box.intersects(kWindow)) return std::nullopt;
    return box;
}

std::optional<FocusItem> usableItem(const Menu* menu, const MenuItem* item) {
    if (!menu || !item || !menu->touchEnabled() || !menu->isEnabled() || !item->isEnabled())
        return std::nullopt;
    const auto box = shownBoxOf(item);
    if (!box) return std::nullopt;
    // The touch lands on the middle of the part inside the window.
    const float x0 = std::max(box->minX(), kWindow.minX()), x1 = std::min(box->maxX(), kWindow.maxX());
    const float y0 = std::max(box->minY(), kWindow.minY()), y1 = std::min(box->maxY(), kWindow.maxY());
    return FocusItem{*box, {(x0 + x1) / 2, (y0 + y1) / 2}, item};
}

// --- the keys

bool KeyFocus::keysUsed() {
    return gKeysUsed;
}

void KeyFocus::noteKeys() {
    gKeysUsed = true;
}

void KeyFocus::forgetKeys() {
    gKeysUsed = false;
}

std::shared_ptr<KeyFocus> KeyFocus::create(Lister list) {
    auto f = std::make_shared<KeyFocus>();
    f->list_ = std::move(list);
    f->setKeypadEnabled(true);
    f->frame_.attach(*f, 0);
    f->scheduleUpdate();
    return f;
}

void KeyFocus::refresh() const {
    items_.clear();
    if (list_) list_(items_);
}

const std::vector<FocusItem>& KeyFocus::items() const {
    refresh();
    return items_;
}

int KeyFocus::current() const {
    if (items_.empty()) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].what == selected_) return int(i);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].preferred) return int(i);
    return 0;
}

void KeyFocus::move(int by) {
    refresh();
    const int n = int(items_.size());
    if (n == 0) return;
    const int i = ((current() + by) % n + n) % n;
    selected_ = items_[size_t(i)].what;
    if (onFocus) onFocus(items_[size_t(i)]);
}

// A touch down on the item now, and up in the next frame: a finger's tap.
void KeyFocus::act() {
    if (upNext_) return;
    refresh();
    const int i = current();
    if (i < 0) return;
    // The highlight is not pinned by a press: one that fell on what stood in for the preferred item (the
    // title's play button still coming in) moves on to it when it comes.
    const void* what = items_[size_t(i)].what;
    // An item out of view (an icon of a map moved by a finger meanwhile) is brought in first.
    if (onFocus) {
        onFocus(items_[size_t(i)]);
        refresh();
    }
    const auto it =
        std::find_if(items_.begin(), items_.end(), [&](const FocusItem& f) { return f.what == what; });
    if (it == items_.end()) return;
    downAt_ = it->point;
    upNext_ = true;
    Director::get().queueTouch(TouchPhase::Began, kKeyTouch, downAt_, false);
}

void KeyFocus::onKey(Key key, bool pressed) {
    // The first press of a key that moves the highlight only shows it.
    const bool first = !gKeysUsed;
    gKeysUsed = true;
    if (first && pressed && key != Key::Return) {
        refresh();
        if (const int i = current(); i >= 0 && onFocus) onFocus(items_[size_t(i)]);
        return;
    }
    switch (key) {
    case Key::Return:
        if (pressed) act();
        break;
    case Key::Space:
        // One switch: a press moves the highlight, a press held acts (update() acts when it is long enough).
        if (pressed) {
            spaceSince_ = Director::get().gameTime();
            spaceActed_ = false;
        } else {
            if (spaceSince_ && !spaceActed_) move(1);
            spaceSince_.reset();
        }
        break;
    case Key::Tab:
    case Key::Right:
    case Key::Up:
        if (pressed) move(1);
        break;
    case Key::Left:
    case Key::Down:
        if (pressed) move(-1);
        break;
    }
}

std::optional<Rect> KeyFocus::highlighted() const {
    if (!gKeysUsed) return std::nullopt;
    refresh();
    const int i = current();
    if (i < 0) return std::nullopt;
    return items_[size_t(i)].box;
}

void KeyFocus::update(float) {
    if (upNext_) {
        upNext_ = false;
        Director::get().queueTouch(TouchPhase::Ended, kKeyTouch, downAt_, false);
    }
    if (spaceSince_ && !spaceActed_ && Director::get().gameTime() - *spaceSince_ >= kSpaceHold) {
        spaceActed_ = true;
        act();
    }
    // The boxes are in window points; the frame is drawn in this layer's own (a screen moved aside).
    std::optional<Rect> box = highlighted();
    if (box) box->origin = convertToNodeSpace(box->origin);
    frame_.place(box);
}

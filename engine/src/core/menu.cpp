/*
 * Turns touches into button presses. A Menu listens for touches one at a time and, from touch down
 * to release, tracks which item lies under the finger, highlighting it on the way and activating
 * it at the end. The state shared by the touch handlers is state_ and selectedItem_, a plain
 * pointer that is checked against the children before it is followed. Image items show the
 * highlight by switching between two child sprites.
 */
#include "engine/menu.h"

#include "engine/director.h"

namespace eng {

// --- MenuItem

MenuItem::MenuItem() {
    setAnchor({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or replace the scene); the tree keeps it alive until the frame ends.
    auto keep = shared_from_this();
    callback_(this);
}

// --- MenuItemImage

std::shared_ptr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                                     Callback cb) {
    auto item = std::make_shared<MenuItemImage>();
    item->setCallback(std::move(cb));
    item->setNormalImage(normal);
    // Without a second picture the normal one serves for both states.
    item->setSelectedImage(selected.empty() ? normal : selected);
    return item;
}

// The item takes its size from this picture; the selected one does not change it. Opacity and
// colour are copied because the setters reach only sprites that exist when they are called.
void MenuItemImage::setNormalImage(std::string_view file) {
    if (normal_) removeChild(normal_.get());
    normal_ = Sprite::create(file);
    normal_->setAnchor({0, 0});
    normal_->setOpacity(opacity());
    normal_->setColor(color());
    addChild(normal_);
    setContentSize(normal_->contentSize());
    showState();
}

void MenuItemImage::setSelectedImage(std::string_view file) {
    if (selected_) removeChild(selected_.get());
    selected_ = Sprite::create(file);
    selected_->setAnchor({0, 0});
    selected_->setOpacity(opacity());
    selected_->setColor(color());
    addChild(selected_);
    showState();
}

void MenuItemImage::showState() {
    // Without a selected sprite the normal one stays visible; create() passes through that state
    // between its two image calls.
    bool sel = isSelected() && selected_;
    if (normal_) normal_->setVisible(!sel);
    if (selected_) selected_->setVisible(sel);
}

void MenuItemImage::selected() {
    // The base goes first, so that showState() reads the state it leaves.
    MenuItem::selected();
    showState();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showState();
}

void MenuItemImage::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    if (normal_) normal_->setOpacity(o);
    if (selected_) selected_->setOpacity(o);
}

void MenuItemImage::setColor(Color3 c) {
    MenuItem::setColor(c);
    if (normal_) normal_->setColor(c);
    if (selected_) selected_->setColor(c);
}

// --- Menu

Menu::Menu() {
    // Set before touches are enabled, so the menu registers once, with these values.
    setTouchMode(TouchMode::OneByOne, TouchDispatcher::kMenuPriority, true);
    setTouchEnabled(true);
    // The menu's origin is the middle of the design area: an item at (0, 0) is centred on screen
    // if the menu's parents add no offset.
    setPosition(Director::kDesignWidth / 2, Director::kDesignHeight / 2);
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItem>> items) {
    auto m = std::make_shared<Menu>();
    for (auto& i : items)
        m->addItem(std::move(i));
    return m;
}

void Menu::addItem(std::shared_ptr<MenuItem> item) {
    addChild(std::move(item));
}

void Menu::setOpacity(uint8_t o) {
    Layer::setOpacity(o);
    // Reaches the present items; those added later keep their own opacity.
    for (auto& c : children())
        c->setOpacity(o);
}

void Menu::setColor(Color3 c) {
    Layer::setColor(c);
    for (auto& ch : children())
        ch->setColor(c);
}

bool Menu::acceptsTouch() const {
    // Refusing while Tracking keeps a second finger from taking over the menu.
    return state_ == State::Waiting && enabled_ && visibleInTree();
}

MenuItem* Menu::itemForTouch(const Touch& t) const {
    const auto& kids = children();
    // The topmost item wins where items overlap.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // Hidden and disabled items are passed over, so an item beneath them can be hit.
        if (!item || !item->visible() || !item->isEnabled()) continue;
        // The test is made in the item's own space, so it also holds for rotated or scaled items.
        if (item->rect().contains(item->convertToNodeSpace(t.location))) return item;
    }
    return nullptr;
}

// The tracked item may have been removed since the touch began; compare addresses without following them.
static bool isChild(const Menu& m, const MenuItem* item) {
    for (auto& c : m.children())
        if (c.get() == item) return true;
    return false;
}

void Menu::beginTracking(MenuItem* item) {
    state_ = State::Tracking;
    selectedItem_ = item;
    item->selected();
}

void Menu::endTracking() {
    if (selectedItem_ && isChild(*this, selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::trackMove(const Touch& t) {
    MenuItem* now = itemForTouch(t);
    // No change, so selected() is not called again for each small move.
    if (now == selectedItem_) return;
    if (selectedItem_ && isChild(*this, selectedItem_)) selectedItem_->unselected();
    // May become null when the finger slides off. Tracking goes on, and sliding onto any usable
    // item selects that one.
    selectedItem_ = now;
    if (now) now->selected();
}

bool Menu::onTouchBegan(Touch& t) {
    if (!acceptsTouch()) return false;
    MenuItem* item = itemForTouch(t);
    if (!item) return false;
    beginTracking(item);
    return true;
}

void Menu::onTouchMoved(Touch& t) {
    if (state_ == State::Tracking) trackMove(t);
}

void Menu::onTouchEnded(Touch&) {
    if (state_ != State::Tracking) return;
    // Read before endTracking(), which clears selectedItem_.
    MenuItem* item = selectedItem_ && isChild(*this, selectedItem_) ? selectedItem_ : nullptr;
    // Ended before the callback runs, so the callback finds the menu Waiting and the item no
    // longer highlighted.
    endTracking();
    // Activates only if still enabled and visible with all its ancestors.
    if (item && item->isEnabled() && enabled_ && item->visibleInTree()) item->activate();
}

void Menu::onTouchCancelled(Touch&) {
    // Takes the highlight back without activating anything.
    if (state_ == State::Tracking) endTracking();
}

} // namespace eng

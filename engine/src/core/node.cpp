/*
 * Keeps the tree of things on screen: a node owns its children through shared pointers and is
 * known to them by a plain parent pointer. Entering and leaving a running tree switches running_
 * throughout the subtree, and actions, updates and timers advance only for running nodes. Those
 * jobs live in the Director's managers, to which nodes forward their calls, while counts in the
 * node spare needless searches. visit() walks the tree to draw it, combining transforms and
 * opacity on the way down. Layers add registration for touches, keys and scrolling.
 */
#include "engine/node.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/touch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Nodes are made and released on the main thread only.
long liveNodes = 0;
} // namespace

Node::Node() {
    ++liveNodes;
}

long Node::liveCount() {
    return liveNodes;
}

Node::~Node() {
    --liveNodes;
    // Children may outlive this node through other shared pointers and must not keep a dangling
    // parent.
    for (auto& c : children_)
        c->parent_ = nullptr;
    // Nodes can be released after the Director is gone; then there is nothing to deregister from.
    // Otherwise the managers hold plain pointers to this node, which have to go now.
    if (Director::exists()) {
        auto& d = Director::get();
        if (actionCount_ > 0) d.actions().stopAll(this);
        if (timerCount_ > 0 || hasUpdate_) d.scheduler().unscheduleAll(this);
        d.notifications().removeObserver(this);
    }
}

// --- tree

void Node::addChild(std::shared_ptr<Node> child) {
    // Read before the call: argument order is unspecified, so the move might empty `child` first.
    int z = child->z_;
    addChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
    int tag = child->tag_;
    addChild(std::move(child), z, tag);
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    assert(child && "addChild: null child");
    assert(child->parent_ == nullptr && "addChild: the child already has a parent");
    assert(child.get() != this && "addChild: a node cannot be its own child");
    // The plain pointer stays usable after the shared one is moved into the list.
    Node* c = child.get();
    c->parent_ = this;
    c->z_ = z;
    c->tag_ = tag;
    // Breaks ties between equal z: children added with z 0, 1, 0 are drawn first, third, second.
    c->arrival_ = nextArrival_++;
    children_.push_back(std::move(child));
    childrenUnsorted_ = true;
    // Last, so that onEnter() finds the child linked to its parent and in the list.
    if (running_) c->onEnter();
}

void Node::detachChild(size_t index, bool cleanupChild) {
    // A reference of its own, so the child survives being erased from the list.
    std::shared_ptr<Node> child = children_[index];
    if (running_) child->onExit();
    // Without cleanup the child keeps its actions and timers. They stand still while it is not
    // running and go on when it is added to a running node again.
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + std::ptrdiff_t(index));
    // The child may be inside one of its own call-backs right now: keep it alive until the frame ends.
    if (Director::exists()) Director::get().keepAliveUntilFrameEnd(std::move(child));
}

// Does nothing if the node is not a direct child.
void Node::removeChild(Node* child, bool cleanupChild) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return detachChild(i, cleanupChild);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildren(bool cleanupChildren) {
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanupChildren);
}

void Node::reorderChild(Node* child, int z) {
    assert(child && child->parent_ == this);
    child->z_ = z;
    // A fresh number puts the child above its siblings of equal z, even when z itself is
    // unchanged.
    child->arrival_ = nextArrival_++;
    childrenUnsorted_ = true;
}

// Looks at direct children and returns the first match in list order, or null.
Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::sortChildren() {
    // Adding and reordering just set the flag, so many changes cost one sort at the next visit()
    // or onEnter().
    if (!childrenUnsorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenUnsorted_ = false;
}

bool Node::visibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- transforms

const Affine& Node::nodeToParent() const {
    // The matrix is cached and rebuilt only when marked dirty.
    if (transformDirty_) {
        float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        float c = std::cos(rad), s = std::sin(rad);
        Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
        float x = position_.x, y = position_.y;
        // Here the position names the corner, not the anchor. The shift is undone below for an
        // unscaled, unrotated node, while scaling and rotation still turn about the anchor.
        if (ignoreAnchor_) x += ap.x, y += ap.y;
        // Rotation is clockwise on screen with y up: (1, 0) turns towards (cos, -sin).
        Affine m{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, x, y};
        // Moves the anchor point onto the position. Size 100 x 50, anchor (0.5, 0.5), scale 2,
        // position (200, 100): tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50, so the node
        // spans 100 to 300 and 50 to 150.
        m.tx -= m.a * ap.x + m.c * ap.y;
        m.ty -= m.b * ap.x + m.d * ap.y;
        local_ = m;
        transformDirty_ = false;
    }
    return local_;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParent() * m;
    return m;
}

Vec2 Node::convertTouchToNodeSpace(const Touch& t) const {
    return convertToNodeSpace(t.location);
}

// --- actions and scheduling

Action* Node::runAction(std::unique_ptr<Action> action) {
    assert(action && "runAction: null action");
    // The manager owns the action. The returned pointer is good only until the action has ended
    // and its entry is cleared away.
    return Director::get().actions().add(this, std::move(action));
}
void Node::stopAllActions() {
    if (actionCount_ > 0) Director::get().actions().stopAll(this);
}
void Node::stopAction(Action* action) {
    Director::get().actions().stop(this, action);
}
void Node::stopActionByTag(int tag) {
    Director::get().actions().stopByTag(this, tag);
}
int Node::numberOfRunningActions() const {
    return actionCount_ > 0 ? Director::get().actions().count(this) : 0;
}

void Node::schedule(std::string_view key, std::function<void(float)> fn, float interval, unsigned repeat,
                    float delay) {
    Director::get().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}
void Node::scheduleOnce(std::string_view key, std::function<void()> fn, float delay) {
    // Repeat 0 means a single call. A negative delay would tell the scheduler that no delay is
    // set, hence the clamp to 0.
    schedule(
        key, [f = std::move(fn)](float) { f(); }, 0, 0, delay < 0 ? 0 : delay);
}
void Node::unschedule(std::string_view key) {
    Director::get().scheduler().unschedule(this, key);
}
bool Node::isScheduled(std::string_view key) const {
    return Director::get().scheduler().isScheduled(this, key);
}
void Node::unscheduleAll() {
    if (timerCount_ > 0 || hasUpdate_) Director::get().scheduler().unscheduleAll(this);
}
void Node::scheduleUpdate(int priority) {
    Director::get().scheduler().scheduleUpdate(this, priority);
}
void Node::unscheduleUpdate() {
    Director::get().scheduler().unscheduleUpdate(this);
}

// --- lifecycle

void Node::onEnter() {
    // Set before the children enter: a child added meanwhile is entered by addChild(), and the
    // check below keeps it from entering twice.
    running_ = true;
    sortChildren();
    // A child's onEnter may change the list; walk a copy.
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Children leave before their parent. Actions and timers are kept; ending them is the job of
// cleanup().
void Node::onExit() {
    auto kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    // Stopping an action may run code that changes the list, so a copy is walked here too.
    auto kids = children_;
    for (auto& c : kids)
        c->cleanup();
}

// --- drawing

void Node::visit(DrawList& out, const Affine& parentWorld, uint8_t parentOpacity) {
    // Hides the whole subtree, not just this node.
    if (!visible_) return;
    sortChildren();
    Affine world = parentWorld * nodeToParent();
    // Opacity 128 under a parent at 128 gives 128 * 128 / 255 = 64.
    uint8_t own = parentOpacity == 255 ? opacity_ : uint8_t(unsigned(opacity_) * parentOpacity / 255);
    // Without cascading, this node's own opacity is left out and children continue from the
    // parent's.
    uint8_t forChildren = cascadeOpacity_ ? own : parentOpacity;
    size_t i = 0;
    // Children with z below 0 are drawn behind this node, the rest over it; the sort above makes
    // one split point enough.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(out, world, forChildren);
    draw(out, world, own);
    for (; i < children_.size(); ++i)
        children_[i]->visit(out, world, forChildren);
}

// --- Scene

Scene::Scene() {
    // Position (0, 0) puts the lower left corner at the parent's origin, while scaling and
    // rotation work about the centre.
    setIgnoresAnchorForPosition(true);
    setAnchor({0.5f, 0.5f});
    setContentSize({Director::kDesignWidth, Director::kDesignHeight});
}

// --- Layer

Layer::Layer() {
    setIgnoresAnchorForPosition(true);
    setAnchor({0.5f, 0.5f});
    setContentSize({Director::kDesignWidth, Director::kDesignHeight});
}

Layer::~Layer() {
    if (Director::exists()) {
        // The dispatcher was given plain pointers to this layer, which must not outlast it.
        Director::get().touches().remove(this);
        Director::get().touches().removeKeypad(this);
        Director::get().touches().removeScroll(this);
    }
}

void Layer::setTouchMode(TouchMode m, int priority, bool swallow) {
    bool was = touchEnabled_;
    // Mode, priority and swallowing are handed over on registration, so a registered layer has to
    // register again.
    if (was) setTouchEnabled(false);
    mode_ = m, priority_ = priority, swallow_ = swallow;
    if (was) setTouchEnabled(true);
}

void Layer::setTouchEnabled(bool enabled) {
    // The early return keeps a layer from being registered twice.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    auto& t = Director::get().touches();
    if (!enabled) return t.remove(this);
    if (mode_ == TouchMode::OneByOne)
        t.addTargeted(this, priority_, swallow_);
    else
        t.addStandard(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (enabled)
        Director::get().touches().addKeypad(this);
    else
        Director::get().touches().removeKeypad(this);
}

void Layer::setScrollEnabled(bool enabled) {
    if (enabled == scrollEnabled_) return;
    scrollEnabled_ = enabled;
    if (enabled)
        Director::get().touches().addScroll(this);
    else
        Director::get().touches().removeScroll(this);
}

// --- LayerColor

std::shared_ptr<LayerColor> LayerColor::create(Color4 c, float width, float height) {
    auto l = std::make_shared<LayerColor>();
    l->setColor({c.r, c.g, c.b});
    l->setOpacity(c.a);
    l->setContentSize({width, height});
    return l;
}

std::shared_ptr<LayerColor> LayerColor::create(Color4 c) {
    return create(c, Director::kDesignWidth, Director::kDesignHeight);
}

void LayerColor::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    Size s = contentSize();
    Color4 col{color().r, color().g, color().b, opacity};
    // Each corner is transformed by itself, so a rotated or scaled layer comes out right.
    Vec2 p0 = world.apply(Vec2{0, 0}), p1 = world.apply(Vec2{s.width, 0});
    Vec2 p2 = world.apply(Vec2{0, s.height}), p3 = world.apply(Vec2{s.width, s.height});
    const Vertex q[4] = {
        {p0.x, p0.y, col, 0, 0}, {p1.x, p1.y, col, 0, 0}, {p2.x, p2.y, col, 0, 0}, {p3.x, p3.y, col, 0, 0}};
    // A fully opaque layer needs no blending with what lies behind it.
    out.addQuad(nullptr, opacity == 255 ? Blend::None : Blend::Alpha, q);
}

} // namespace eng

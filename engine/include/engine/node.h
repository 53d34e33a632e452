// The scene tree: nodes with a transform, z order, visibility, opacity and colour; scenes and layers.
//
// Sections: Node (tree, transform, actions, scheduling, drawing) · Scene · Layer (touch and Back key) ·
// LayerColor.
//
// Ownership: parents own their children through shared pointers. A node removed from its parent is kept
// alive until the end of the frame (see Director::keepAliveUntilFrameEnd), so a node may remove itself, or
// replace the running scene, from inside its own call-back.
#pragma once

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/touch.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
struct Touch;

class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    // Every node alive in the process (the memory report of long runs).
    static long liveCount();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }

    // --- tree
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int z);
    void addChild(std::shared_ptr<Node> child, int z, int tag);
    // With clean-up, the child's actions and scheduled callbacks stop for good.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;
    std::shared_ptr<Node> shared() { return shared_from_this(); }

    // --- properties
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p, transformDirty_ = true; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) { anchor_ = a, transformDirty_ = true; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s, transformDirty_ = true; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; meaningful when both axes agree.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s, transformDirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy, transformDirty_ = true; }
    void setScaleX(float s) { scaleX_ = s, transformDirty_ = true; }
    void setScaleY(float s) { scaleY_ = s, transformDirty_ = true; }
    // Degrees, clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg, transformDirty_ = true; }
    int zOrder() const { return z_; }
    bool visible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // Visible together with all its ancestors.
    bool visibleInTree() const;
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // Layers and scenes place their origin, not their anchor, at their position; they still scale and
    // rotate about the anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoresAnchorForPosition(bool v) { ignoreAnchor_ = v, transformDirty_ = true; }

    // --- transforms
    const Affine& nodeToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const { return nodeToWorld().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNode().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorld().apply(local); }
    Vec2 convertTouchToNodeSpace(const Touch& t) const;
    // The content rectangle in the parent's coordinates (an axis-aligned box).
    Rect boundingBox() const {
        return nodeToParent().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
    }
    Rect worldBoundingBox() const {
        return nodeToWorld().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
    }

    // --- actions (run only while the node is in the running scene)
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int numberOfRunningActions() const;

    // --- scheduling (callbacks run only while the node is in the running scene)
    // Runs fn every `interval` seconds (0: every frame), `repeat` extra times after the first
    // (kRepeatForever: for ever), the first time after `delay` when it is given. Scheduling a key that is
    // already scheduled updates its interval instead.
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(std::string_view key, std::function<void(float)> fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = -1);
    void scheduleOnce(std::string_view key, std::function<void()> fn, float delay);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAll();
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- lifecycle
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops the actions and scheduled callbacks of this node and all its children.
    void cleanup();

    // --- drawing
    void visit(DrawList& out, const Affine& parentWorld, uint8_t parentOpacity = 255);
    // Whether children see this node's opacity multiplied into their own (menus do).
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadesOpacity(bool v) { cascadeOpacity_ = v; }

  protected:
    // Draws this node's own content with the given world transform and effective opacity.
    virtual void draw(DrawList& /*out*/, const Affine& /*world*/, uint8_t /*opacity*/) {}

  private:
    void sortChildren();
    void detachChild(size_t index, bool cleanup);

    // What actions write every frame sits together, so a step touches as few cache lines as it can.
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool running_ = false;
    mutable bool transformDirty_ = true;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    Vec2 anchor_;
    Size contentSize_;
    int z_ = 0;
    unsigned arrival_ = 0; // order of arrival among siblings, for ties in z
    unsigned nextArrival_ = 0;
    int tag_ = -1;
    std::string name_;
    Color3 color_;
    bool ignoreAnchor_ = false;
    bool cascadeOpacity_ = false;
    bool childrenUnsorted_ = false;
    mutable Affine local_;

  public:
    // Bookkeeping of the managers (counts let them skip scans for nodes that have nothing).
    int actionCount_ = 0;
    int timerCount_ = 0;
    bool hasUpdate_ = false;
};

// The root of what is on the screen; its content size is the window size in points.
class Scene : public Node {
  public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
};

// A node that can receive touches (all at once, or one at a time with a priority) and the Back key.
class Layer : public Node {
  public:
    enum class TouchMode { AllAtOnce, OneByOne };
    Layer();
    ~Layer() override;
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    void setTouchEnabled(bool enabled);
    bool touchEnabled() const { return touchEnabled_; }
    // Set the mode before enabling touches.
    void setTouchMode(TouchMode m, int priority = 0, bool swallow = false);
    void setKeypadEnabled(bool enabled);
    // The mouse wheel (a desktop addition): delivered like the Back key to the layers that enabled it.
    void setScrollEnabled(bool enabled);

    // All at once: the touches of one event that no single-touch handler swallowed.
    virtual void onTouchesBegan(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& /*touches*/) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& t) { onTouchesEnded(t); }
    // One by one: return true to claim the touch and receive its moves and end.
    virtual bool onTouchBegan(Touch& /*touch*/) { return false; }
    virtual void onTouchMoved(Touch& /*touch*/) {}
    virtual void onTouchEnded(Touch& /*touch*/) {}
    virtual void onTouchCancelled(Touch& t) { onTouchEnded(t); }
    virtual void onBackKey() {}
    // Another key (engine/touch.h) went down or up; layers that enabled the Back key receive it.
    virtual void onKey(Key /*key*/, bool /*pressed*/) {}
    // Wheel notches; positive: turned away from the user.
    virtual void onScroll(float /*notches*/) {}

  private:
    TouchMode mode_ = TouchMode::AllAtOnce;
    int priority_ = 0;
    bool swallow_ = false;
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool scrollEnabled_ = false;
};

// A rectangle of one colour and alpha (the node's colour and opacity).
class LayerColor : public Layer {
  public:
    static std::shared_ptr<LayerColor> create(Color4 c, float width, float height);
    static std::shared_ptr<LayerColor> create(Color4 c); // the size of the window

  protected:
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;
};

} // namespace eng

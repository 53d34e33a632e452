// Touches and their dispatch to single-touch handlers (priority, claim, swallow) and to layers that take
// all touches at once.
#pragma once

#include "engine/geometry.h"

#include <vector>

namespace eng {

class Layer;

struct Touch {
    int id = 0;
    Vec2 location;      // window points, origin bottom left, y up
    Vec2 previous;      // the location of the previous event of this touch
    Vec2 startLocation; // where it began
    // Origin top left, y down, as devices report it.
    Vec2 locationInView(float windowHeight) const { return {location.x, windowHeight - location.y}; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The keys that move and act besides Back (Escape, Backspace and the Android back key stay the Back key;
// letters go to the director's key listener).
enum class Key { Tab, Return, Space, Left, Right, Up, Down };

// Looks at every touch event before it is dispatched and may drop it; it may queue touches of its own
// instead (Director::queueTouch with filtered false), which it is not asked about. An input path that turns
// taps or keys into the touches the game already understands stands here.
class InputFilter {
  public:
    virtual ~InputFilter() = default;
    // False: the event is dropped.
    virtual bool admit(TouchPhase phase, int id, Vec2 location) = 0;
};

class TouchDispatcher {
  public:
    // Single-touch handlers are asked first, lower priority values first; equal priorities in the order they
    // were added. Menus use kMenuPriority, ahead of everything at priority 0.
    static constexpr int kMenuPriority = -128;

    void addTargeted(Layer* layer, int priority, bool swallow);
    void addStandard(Layer* layer);
    void remove(Layer* layer);
    void addKeypad(Layer* layer);
    void removeKeypad(Layer* layer);

    // Delivers one event for a set of touches (all of the same phase).
    void dispatch(TouchPhase phase, std::vector<Touch*>& touches);
    void dispatchBack();
    // Keys go to the layers that enabled the Back key.
    void dispatchKey(Key key, bool pressed);
    void addScroll(Layer* layer);
    void removeScroll(Layer* layer);
    // Wheel notches go to the running layers that enabled them, unless touches are off (during a fade).
    void dispatchScroll(float notches);
    // While disabled (during a scene fade), touch events are dropped.
    void setEnabled(bool e) { enabled_ = e; }
    bool enabled() const { return enabled_; }

  private:
    struct Targeted {
        Layer* layer;
        int priority;
        bool swallow;
        unsigned order;
        std::vector<int> claimed;
        bool dead = false;
    };
    void compact();

    std::vector<Targeted> targeted_, pendingTargeted_;
    std::vector<Layer*> standard_;
    std::vector<Layer*> keypad_;
    std::vector<Layer*> scroll_;
    std::vector<Touch*> scratch_;
    std::vector<Layer*> keypadScratch_;
    unsigned nextOrder_ = 0;
    int dispatching_ = 0;
    bool needsSort_ = false;
    bool enabled_ = true;
};

} // namespace eng

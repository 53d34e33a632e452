// A pan-and-zoom controller for one large content node: one finger drags it (damped, vertically only), two
// fingers scale it, and the content always stays inside a bounding rectangle as seen through a window.
//
// A drag does not follow the finger one to one: every movement closes 40 % of the gap between the content
// point that was under the finger at touch-down and the finger, so the content follows with a soft lag and
// settles under the finger. Only the content's y is ever changed. On the desktop the mouse wheel scrolls the
// content within the same bounds.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

#include <memory>
#include <vector>

class EXZoomController : public eng::Layer {
  public:
    static constexpr int kHistorySize = 12;
    // Content points moved per wheel notch.
    static constexpr float kWheelStep = 60;

    // A controller driving `content` (not owned); its touches are on.
    static std::shared_ptr<EXZoomController> controllerWithNode(eng::Node* content);
    ~EXZoomController() override;
    bool initWithNode(eng::Node* content);

    void setBoundingRect(eng::Rect r);
    void setWindowRect(eng::Rect r);
    // The smallest scale at which the content still fills the window.
    float getOptimalZoomOutLimit() const;
    eng::Vec2 boundPos(eng::Vec2 p) const;
    // Bounds the point and applies its y to the content.
    void updatePosition(eng::Vec2 p);

    void beginScroll(eng::Vec2 p);
    void moveScroll(eng::Vec2 p);
    void endScroll(eng::Vec2 p);
    void beginZoom(eng::Vec2 a, eng::Vec2 b);
    void moveZoom(eng::Vec2 a, eng::Vec2 b);
    void endZoom(eng::Vec2 a, eng::Vec2 b);
    void centerOnPoint(eng::Vec2 p, float damping);
    void recordScrollPoint(const eng::Touch& t);
    void updateTime(float dt);
    // The mouse wheel: positive notches (away from the user) show what lies above.
    void scrollWheel(float notches);
    void onScroll(float notches) override;

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches) override { onTouchesEnded(touches); }

    // Settings, public as the owner sets them.
    bool centerOnPinch = true;
    float zoomRate = 0.002f;
    float zoomInLimit = 1.0f;
    float zoomOutLimit = 0.5f;
    float swipeVelocityMultiplier = 400;
    float scrollDamping = 0.4f;
    float pinchDamping = 0.9f;
    float pinchDistanceThreshold = 3;

    eng::Node* content() const { return content_; }
    float scrollTime() const { return scrollTime_; }
    int historyCount() const { return historyCount_; }
    // The fingers that are down, in the order they touched.
    size_t fingerCount() const { return fingers_.size(); }

  private:
    struct Finger {
        int id;
        eng::Vec2 location; // window points
    };
    struct Sample {
        float time;
        eng::Vec2 location;
    };
    eng::Vec2 viewLocation(const Finger& f) const;
    eng::Vec2 inContent(eng::Vec2 window) const;
    Finger* finger(int id);

    eng::Node* content_ = nullptr;
    eng::Vec2 boundsTopRight_, boundsBottomLeft_;
    eng::Vec2 windowTopRight_, windowBottomLeft_;
    float scrollTime_ = 0;
    int historyCount_ = 0;
    Sample history_[kHistorySize] = {};
    eng::Vec2 anchor_;
    float pinchStartDistance_ = 0;
    float pinchStartScale_ = 1;
    std::vector<Finger> fingers_;
};

/*
 * Turns touches and the scroll wheel into the scale and vertical position of one content node.
 * fingers_ keeps the fingers in order of arrival: one finger scrolls, two or more zoom by the
 * first two. A gesture's begin step stores its starting point in anchor_, in the content's own
 * coordinates, and has to come before its move steps, which work from it. Position changes go
 * through updatePosition(), which applies the limits from boundPos().
 */
#include "screens/EXZoomController.h"

#include "app/globals.h"
#include "engine/director.h"
#include "engine/touch.h"

#include <algorithm>
#include <cmath>

using eng::Vec2;

std::shared_ptr<EXZoomController> EXZoomController::controllerWithNode(eng::Node* content) {
    auto c = std::make_shared<EXZoomController>();
    if (!c->initWithNode(content)) return nullptr;
    return c;
}

EXZoomController::~EXZoomController() = default;

bool EXZoomController::initWithNode(eng::Node* content) {
    if (!content) return false;
    content_ = content;
    fingers_.clear();
    eng::Size win = eng::Director::get().winSize();
    windowTopRight_ = {win.width, win.height};
    windowBottomLeft_ = {0, 0};
    setTouchEnabled(true);
    setScrollEnabled(true);
    return true;
}

void EXZoomController::onScroll(float notches) {
    // Like a drag: only while the controller takes touches, and not through the language overlay.
    if (touchEnabled() && !multi_lang_open) scrollWheel(notches);
}

void EXZoomController::setBoundingRect(eng::Rect r) {
    boundsBottomLeft_ = r.origin;
    boundsTopRight_ = {r.maxX(), r.maxY()};
}

void EXZoomController::setWindowRect(eng::Rect r) {
    windowBottomLeft_ = r.origin;
    windowTopRight_ = {r.maxX(), r.maxY()};
}

// The larger ratio is the smallest scale at which the bounds still cover the window both ways. For
// a 1024 by 768 window and bounds of 1024 by 1536 the ratios are 1 and 0.5, so the result is 1. A
// side of zero length counts as 1 instead of dividing by zero.
float EXZoomController::getOptimalZoomOutLimit() const {
    float width = boundsTopRight_.x - boundsBottomLeft_.x;
    float height = boundsTopRight_.y - boundsBottomLeft_.y;
    float kx = width != 0 ? (windowTopRight_.x - windowBottomLeft_.x) / width : 1;
    float ky = height != 0 ? (windowTopRight_.y - windowBottomLeft_.y) / height : 1;
    return std::max(kx, ky);
}

// At scale 1, with bounds (0, 0) to (1024, 1536) and a 1024 by 768 window, o is 0, low.y is 0 and
// high.y is 768, so y is held between -768 and 0: 50 becomes 0 and -900 becomes -768. The scaled
// bounds have to cover the window, or the two limits would cross.
Vec2 EXZoomController::boundPos(Vec2 p) const {
    const float s = content_->scale();
    const eng::Size size = content_->contentSize();
    const Vec2 a = content_->anchor();
    // Scaling about the anchor shifts the content's edges.
    const Vec2 o = Vec2{size.width * a.x, size.height * a.y} * (1 - s);
    const Vec2 high = boundsTopRight_ * s - windowTopRight_ + o;
    const Vec2 low = boundsBottomLeft_ * s + windowBottomLeft_ - o;
    if (p.x > low.x)
        p.x = low.x;
    else if (p.x < -high.x)
        p.x = -high.x;
    if (p.y > low.y)
        p.y = low.y;
    else if (p.y < -high.y)
        p.y = -high.y;
    return p;
}

// Only y is applied; x stays as it is, so a sideways drag moves nothing.
void EXZoomController::updatePosition(Vec2 p) {
    p = boundPos(p);
    content_->setPosition(content_->position().x, p.y);
}

void EXZoomController::beginScroll(Vec2 p) {
    historyCount_ = 0;
    scrollTime_ = 0;
    anchor_ = p;
    schedule("updateTime", [this](float dt) { updateTime(dt); });
}

// Both points are in the content's coordinates, so the scale turns their difference into a
// distance in the parent: at scale 2 and damping 1, 10 units move it 20. anchor_ stays put,
// because p is converted anew for each move and shows just the distance still left.
void EXZoomController::moveScroll(Vec2 p) {
    Vec2 delta = (p - anchor_) * (scrollDamping * content_->scale());
    updatePosition(content_->position() + delta);
}

// The content stays where the drag left it: the finger's speed is not turned into a glide.
void EXZoomController::endScroll(Vec2) {
    unschedule("updateTime");
}

void EXZoomController::beginZoom(Vec2 a, Vec2 b) {
    pinchStartDistance_ = a.distance(b);
    pinchStartScale_ = content_->scale();
    // The midpoint of two view locations, taken as a window point as it is.
    anchor_ = content_->convertToNodeSpace((a + b) * 0.5f);
}

// The scale is worked out from the pinch's start, not from the last move, so rounding does not add
// up. A change in distance below the threshold leaves the scale alone.
void EXZoomController::moveZoom(Vec2 a, Vec2 b) {
    const float d = a.distance(b) - pinchStartDistance_;
    if (std::fabs(d) < pinchDistanceThreshold) return;
    float s = pinchStartScale_ + d * zoomRate * pinchDamping;
    if (s > zoomInLimit)
        s = zoomInLimit;
    else if (s < zoomOutLimit)
        s = zoomOutLimit;
    content_->setScale(s);
    // Either way the position is bounded again after setScale(), since boundPos() reads the new
    // scale.
    if (centerOnPinch)
        centerOnPoint(anchor_, scrollDamping);
    else
        updatePosition(content_->position());
}

void EXZoomController::endZoom(Vec2, Vec2) {}

void EXZoomController::centerOnPoint(Vec2 p, float damping) {
    Vec2 centre = content_->convertToNodeSpace((windowTopRight_ + windowBottomLeft_) * 0.5f);
    updatePosition(content_->position() + (centre - p) * damping);
}

void EXZoomController::recordScrollPoint(const eng::Touch& t) {
    history_[historyCount_ % kHistorySize] = {scrollTime_, t.location};
    ++historyCount_;
}

void EXZoomController::updateTime(float dt) {
    scrollTime_ += dt;
}

void EXZoomController::scrollWheel(float notches) {
    updatePosition(content_->position() - Vec2{0, notches * kWheelStep * POSY});
}

// The pointer leads into fingers_ and is good only until an element is added or erased.
EXZoomController::Finger* EXZoomController::finger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

Vec2 EXZoomController::viewLocation(const Finger& f) const {
    return {f.location.x, eng::Director::get().winSize().height - f.location.y};
}

Vec2 EXZoomController::inContent(Vec2 window) const {
    return content_->convertToNodeSpace(window);
}

void EXZoomController::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) {
        if (Finger* f = finger(t->id))
            f->location = t->location;
        else
            fingers_.push_back({t->id, t->location});
    }
    if (fingers_.size() == 1) {
        recordScrollPoint(*touches.front());
        beginScroll(inContent(fingers_[0].location));
    } else if (fingers_.size() >= 2) {
        // The scroll ends before the pinch begins, as both use anchor_. A third finger just
        // restarts the pinch between the first two.
        historyCount_ = 0;
        endScroll(inContent(fingers_[0].location));
        beginZoom(viewLocation(fingers_[0]), viewLocation(fingers_[1]));
    }
}

void EXZoomController::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    if (fingers_.empty()) return;
    for (eng::Touch* t : touches)
        if (Finger* f = finger(t->id)) f->location = t->location;
    if (fingers_.size() == 1) {
        if (const eng::Touch* t = touches.front(); t->id == fingers_[0].id) recordScrollPoint(*t);
        moveScroll(inContent(fingers_[0].location));
    } else {
        moveZoom(viewLocation(fingers_[0]), viewLocation(fingers_[1]));
    }
}

void EXZoomController::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (fingers_.empty()) return;
    for (eng::Touch* t : touches)
        if (Finger* f = finger(t->id)) f->location = t->location;
    if (fingers_.size() == 1) {
        recordScrollPoint(*touches.front());
        endScroll(inContent(fingers_[0].location));
    } else {
        endZoom(viewLocation(fingers_[0]), viewLocation(fingers_[1]));
        beginScroll(inContent(fingers_[1].location));
    }
    // Erased last, because the branches above count and read the lifted fingers as well.
    for (eng::Touch* t : touches)
        std::erase_if(fingers_, [id = t->id](const Finger& f) { return f.id == id; });
}

/*
 * Draws discs, rings and rounded bars from plain triangles, and runs the hold-to-open gate built
 * from them. Each draw() rebuilds its vertices in node space and passes them through the world
 * transform. The gate's touch handlers claim one finger and start held_, update() adds frame time
 * to it and fills the ring, and open_ runs when the hold is complete. finger_ and held_ are
 * separate states, since a finger can stay claimed after its hold has finished.
 */
#include "screens/ParentsGate.h"

#include "app/globals.h"
#include "engine/touch.h"

#include <cmath>

using namespace eng;

std::shared_ptr<RoundShape> RoundShape::create(float outer, float inner, Color4 color) {
    auto s = std::make_shared<RoundShape>();
    s->outer_ = outer;
    s->inner_ = inner;
    s->color_ = color;
    // A square of twice the outer radius with a centred anchor puts the centre used in draw() on
    // the node's position.
    s->setContentSize({2 * outer, 2 * outer});
    s->setAnchor({0.5f, 0.5f});
    return s;
}

void RoundShape::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    constexpr int kSegments = 40;
    // A partly filled last segment is counted and then cut at fill_: a share of 0.51 gives 21
    // segments, the last running from 0.5 to 0.51, so the ring grows smoothly.
    const int segments = int(std::ceil(kSegments * fill_));
    if (segments <= 0) return;
    Color4 c = color_;
    c.a = uint8_t(int(c.a) * opacity / 255);
    const Vec2 centre{outer_, outer_};
    auto at = [&](float radius, float turn) {
        // Clockwise from the top.
        const float a = 1.5707963f - 6.2831853f * turn;
        return world.apply(Vec2{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    };
    verts_.clear();
    for (int k = 0; k < segments; ++k) {
        const float t0 = float(k) / kSegments, t1 = std::min(fill_, float(k + 1) / kSegments);
        const Vec2 o0 = at(outer_, t0), o1 = at(outer_, t1);
        // Without an inner radius each segment is one triangle from the centre; a ring needs two
        // triangles between its radii.
        if (inner_ <= 0) {
            const Vec2 m = world.apply(centre);
            for (Vec2 v : {m, o0, o1})
                verts_.push_back({v.x, v.y, c, 0, 0});
        } else {
            const Vec2 i0 = at(inner_, t0), i1 = at(inner_, t1);
            for (Vec2 v : {o0, o1, i0, o1, i1, i0})
                verts_.push_back({v.x, v.y, c, 0, 0});
        }
    }
    out.addTriangles(nullptr, Blend::Alpha, verts_.data(), int(verts_.size()));
}

std::shared_ptr<PillShape> PillShape::create(Size size, Color4 color, float corner) {
    auto s = std::make_shared<PillShape>();
    s->setContentSize(size);
    s->setAnchor({0.5f, 0.5f});
    s->color_ = color;
    s->corner_ = corner;
    return s;
}

void PillShape::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    constexpr int kSegments = 8;
    const Size size = contentSize();
    // A negative corner gives round ends, and the radius never exceeds half the shorter side: 340
    // by 48 gives 24.
    const float r = std::min(corner_ < 0 ? size.height / 2 : corner_, std::min(size.width, size.height) / 2);
    Color4 c = color_;
    c.a = uint8_t(int(c.a) * opacity / 255);
    verts_.clear();
    auto tri = [&](Vec2 a, Vec2 b, Vec2 d) {
        for (Vec2 v : {a, b, d}) {
            const Vec2 w = world.apply(v);
            verts_.push_back({w.x, w.y, c, 0, 0});
        }
    };
    auto quad = [&](float x0, float y0, float x1, float y1) {
        tri({x0, y0}, {x1, y0}, {x0, y1});
        tri({x1, y0}, {x1, y1}, {x0, y1});
    };
    const float w = size.width, h = size.height;
    // The three rectangles and the corner discs do not overlap, so a translucent colour is not
    // blended twice.
    quad(r, 0, w - r, h);
    quad(0, r, r, h - r);
    quad(w - r, r, w, h - r);
    // A quarter disc in each corner.
    const Vec2 centres[4] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};
    // The order of centres follows the angle: q = 0 sweeps 0 to 90 degrees at the top right, then
    // top left, bottom left and bottom right.
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < kSegments; ++k) {
            const float a0 = 1.5707963f * (float(q) + float(k) / kSegments);
            const float a1 = 1.5707963f * (float(q) + float(k + 1) / kSegments);
            const Vec2 m = centres[q];
            tri(m, {m.x + r * std::cos(a0), m.y + r * std::sin(a0)},
                {m.x + r * std::cos(a1), m.y + r * std::sin(a1)});
        }
    out.addTriangles(nullptr, Blend::Alpha, verts_.data(), int(verts_.size()));
}

std::shared_ptr<ParentsGate> ParentsGate::create(std::function<void()> open, std::function<bool()> blocked) {
    auto gate = std::make_shared<ParentsGate>();
    gate->open_ = std::move(open);
    gate->blocked_ = std::move(blocked);
    const Vec2 at{kCentre.x * POSX, kCentre.y * POSY};
    gate->button_ = RoundShape::create(kRadius, 0, {40, 90, 140, 170});
    gate->button_->setPosition(at);
    gate->addChild(gate->button_);
    auto face = RoundShape::create(kRadius - 9, kRadius - 13, {255, 255, 255, 200});
    face->setPosition(at);
    gate->addChild(face);
    gate->ring_ = RoundShape::create(kRadius + 6, kRadius, {255, 180, 40, 255});
    gate->ring_->setPosition(at);
    gate->ring_->setFill(0);
    gate->addChild(gate->ring_);
    // Asked before the title's own touches but after every menu; it claims only the touches that begin on it.
    gate->setTouchMode(Layer::TouchMode::OneByOne, 0, true);
    gate->setTouchEnabled(true);
    gate->scheduleUpdate();
    return gate;
}

bool ParentsGate::inside(Vec2 p, float slack) const {
    const Vec2 c{kCentre.x * POSX, kCentre.y * POSY};
    const float dx = p.x - c.x, dy = p.y - c.y, r = kRadius + slack;
    return dx * dx + dy * dy <= r * r;
}

bool ParentsGate::onTouchBegan(Touch& touch) {
    // Returning false leaves the touch to others. blocked_ is asked only here, so it does not end
    // a hold under way.
    if (finger_ >= 0 || !visible() || (blocked_ && blocked_())) return false;
    // A press must start within 26 + 8 = 34 points but may drift to 56 before it is released, so a
    // trembling finger keeps its hold.
    if (!inside(convertTouchToNodeSpace(touch), 8)) return false;
    finger_ = touch.id;
    held_ = 0;
    return true;
}

void ParentsGate::onTouchMoved(Touch& touch) {
    // Sliding off the button ends the hold.
    if (touch.id == finger_ && !inside(convertTouchToNodeSpace(touch), 30)) release();
}

void ParentsGate::onTouchEnded(Touch& touch) {
    if (touch.id == finger_) release();
}

void ParentsGate::release() {
    finger_ = -1;
    held_ = -1;
    ring_->setFill(0);
}

void ParentsGate::update(float dt) {
    if (held_ < 0) return;
    held_ += dt;
    ring_->setFill(std::min(1.0f, held_ / kHoldSeconds));
    // The small margin absorbs rounding in the summed frame times, which could otherwise end just
    // under 3 s.
    if (held_ + 1e-4f >= kHoldSeconds) {
        // The finger stays claimed until it lifts, so the same press cannot start a second hold.
        held_ = -1;
        ring_->setFill(0);
        // Called last, when the hold is already cleared.
        if (open_) open_();
    }
}

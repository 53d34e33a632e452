/*
 * Draws pictures as textured quads, swaps a sprite's picture over time for frame animation, and
 * shows part of a picture as a progress bar. A sprite takes its size from its texture, and drawing
 * maps the visible fraction to both corner positions and texture coordinates. The animation action
 * works by calling setTexture on its target. The progress bar holds a sprite and narrows that
 * sprite's visible fraction whenever the percentage changes.
 */
#include "engine/sprite.h"

#include "engine/director.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace eng {

// --- Sprite

Sprite::Sprite() {
    setAnchor({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create(std::string_view file) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(file);
    return s;
}

void Sprite::setTexture(std::string_view file) {
    setTexture(Director::get().graphics().texture(file));
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // A null texture sets the size to zero, so the node does not keep the extent of a picture it
    // no longer holds.
    setContentSize(texture_ ? texture_->size() : Size{});
}

const std::string& Sprite::fileName() const {
    static const std::string none;
    return texture_ ? texture_->name() : none;
}

void Sprite::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    Size s = contentSize();
    const Rect& f = fraction_;
    float x0 = f.minX() * s.width, x1 = f.maxX() * s.width;
    float y0 = f.minY() * s.height, y1 = f.maxY() * s.height;
    float u0 = f.minX(), u1 = f.maxX();
    // v runs against y, so the lower edge takes the larger v: with minY 0 and maxY 0.5, vb is 1
    // and vt is 0.5.
    float vb = 1 - f.minY(), vt = 1 - f.maxY();
    // Flips swap texture coordinates only. The corners stay put, so a partly visible picture is
    // mirrored in place.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vb, vt);
    Color4 c{color().r, color().g, color().b, opacity};
    Vec2 p0 = world.apply(Vec2{x0, y0}), p1 = world.apply(Vec2{x1, y0});
    Vec2 p2 = world.apply(Vec2{x0, y1}), p3 = world.apply(Vec2{x1, y1});
    const Vertex q[4] = {
        {p0.x, p0.y, c, u0, vb}, {p1.x, p1.y, c, u1, vb}, {p2.x, p2.y, c, u0, vt}, {p3.x, p3.y, c, u1, vt}};
    // Opaque pictures drawn at full opacity need no blending, which halves their cost in software.
    Blend b = blend_ == Blend::Alpha && opacity == 255 && texture_->opaque() ? Blend::None : blend_;
    out.addQuad(texture_.get(), b, q);
}

// --- Animation, Animate

Animation Animation::numbered(std::string_view format, int first, int last, float delay) {
    Animation a;
    a.delay = delay;
    std::string fmt(format);
    for (int i = first; i <= last; ++i) {
        char buf[256];
        std::snprintf(buf, sizeof buf, fmt.c_str(), i);
        a.frames.emplace_back(buf);
    }
    return a;
}

// The base is built first, so the duration is computed while the frames are still in the argument,
// before the move empties it.
Animate::Animate(Animation a) : IntervalAction(a.delay * float(a.frames.size())), animation_(std::move(a)) {}

void Animate::start(Node* target) {
    assert(dynamic_cast<Sprite*>(target) && "Animate runs on sprites");
    IntervalAction::start(target);
    // No frame has index -1, so the first update after a start sets a picture even when the action
    // is run again.
    shown_ = -1;
}

void Animate::update(float t) {
    int n = int(animation_.frames.size());
    if (n == 0) return;
    // With 4 frames, t = 0.5 gives frame 2, and t = 1 gives 4, which the clamp brings back to 3.
    int i = std::clamp(int(std::floor(t * float(n))), 0, n - 1);
    if (i == shown_) return;
    shown_ = i;
    static_cast<Sprite*>(target_)->setTexture(animation_.frames[size_t(i)]);
}

ActionPtr Animate::reverse() const {
    Animation r = animation_;
    std::reverse(r.frames.begin(), r.frames.end());
    return create(std::move(r));
}

// --- ProgressTimer

ProgressTimer::ProgressTimer(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    assert(sprite_ && "ProgressTimer needs a sprite");
    setAnchor({0.5f, 0.5f});
    setContentSize(sprite_->contentSize());
    // Anchor and position at zero line the sprite's corner up with the bar's own, so draw can pass
    // its world transform on unchanged.
    sprite_->setAnchor({0, 0});
    sprite_->setPosition(0, 0);
    refresh();
}

std::shared_ptr<ProgressTimer> ProgressTimer::create(std::shared_ptr<Sprite> sprite) {
    return std::make_shared<ProgressTimer>(std::move(sprite));
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
    refresh();
}

Rect ProgressTimer::visibleFraction() const {
    float alpha = percentage_ / 100.0f;
    // Half extents on each axis: a growing axis spans alpha of the picture, a fixed axis all of it.
    float hx = ((1 - rate_.x) + alpha * rate_.x) / 2, hy = ((1 - rate_.y) + alpha * rate_.y) / 2;
    // Example: rate (1, 0), midpoint (0, 0.5) and 30 percent give hx 0.15 and hy 0.5. The x span
    // -0.15 to 0.15 then slides to 0 to 0.3.
    float x0 = midpoint_.x - hx, x1 = midpoint_.x + hx, y0 = midpoint_.y - hy, y1 = midpoint_.y + hy;
    // Keep the span inside the picture by sliding it, so a bar from an edge grows away from that edge.
    if (x0 < 0) x1 -= x0, x0 = 0;
    if (x1 > 1) x0 -= x1 - 1, x1 = 1;
    if (y0 < 0) y1 -= y0, y0 = 0;
    if (y1 > 1) y0 -= y1 - 1, y1 = 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::refresh() {
    sprite_->setVisibleFraction(visibleFraction());
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    // Forwarded because draw hands the sprite 255 instead of its own opacity argument.
    sprite_->setOpacity(o);
}

void ProgressTimer::setColor(Color3 c) {
    Node::setColor(c);
    sprite_->setColor(c);
}

void ProgressTimer::draw(DrawList& out, const Affine& world, uint8_t /*opacity*/) {
    // When neither axis grows, the visible fraction is the whole picture even at zero percent, so
    // the empty bar is caught here.
    if (percentage_ <= 0) return;
    sprite_->visit(out, world, 255);
}

void ProgressFromTo::update(float t) {
    auto* bar = dynamic_cast<ProgressTimer*>(target_);
    assert(bar && "ProgressFromTo runs on progress bars");
    bar->setPercentage(from_ + (to_ - from_) * t);
}

} // namespace eng

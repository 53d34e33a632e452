// The grown-up gate: a small round button in the top-left corner of the title screen that opens the parents'
// screen when it is held down for 3 s, a ring filling around it as it is held. A short press does nothing,
// a second finger is not looked at, and a touch that begins anywhere else goes on to the title as before.
#pragma once

#include "engine/draw_list.h"
#include "engine/node.h"

#include <functional>
#include <vector>

// A disc, or the ring around it filled up to a share, drawn in design points around the node's position.
class RoundShape : public eng::Node {
  public:
    static std::shared_ptr<RoundShape> create(float outer, float inner, eng::Color4 color);
    // The share of the ring drawn, clockwise from the top (0 to 1).
    void setFill(float share) { fill_ = share; }
    float fill() const { return fill_; }
    void setColor4(eng::Color4 c) { color_ = c; }

  protected:
    void draw(eng::DrawList& out, const eng::Affine& world, uint8_t opacity) override;

  private:
    float outer_ = 0, inner_ = 0, fill_ = 1;
    eng::Color4 color_;
    std::vector<eng::Vertex> verts_;
};

// A rounded bar (a button, a switch, a slider's track) of a given size, centred on the node's position.
class PillShape : public eng::Node {
  public:
    // `corner`: the radius of the corners; below 0, half the height (round ends).
    static std::shared_ptr<PillShape> create(eng::Size size, eng::Color4 color, float corner = -1);
    void setColor4(eng::Color4 c) { color_ = c; }
    eng::Color4 color4() const { return color_; }

  protected:
    void draw(eng::DrawList& out, const eng::Affine& world, uint8_t opacity) override;

  private:
    eng::Color4 color_;
    float corner_ = -1;
    std::vector<eng::Vertex> verts_;
};

class ParentsGate : public eng::Layer {
  public:
    static constexpr float kHoldSeconds = 3.0f;
    // In design points: clear of the title's pictures and buttons.
    static constexpr eng::Vec2 kCentre{44, 724};
    static constexpr float kRadius = 26;

    // `open` runs once a hold has lasted kHoldSeconds; `blocked` says when the gate must not start (another
    // overlay open).
    static std::shared_ptr<ParentsGate> create(std::function<void()> open, std::function<bool()> blocked);

    bool onTouchBegan(eng::Touch& touch) override;
    void onTouchMoved(eng::Touch& touch) override;
    void onTouchEnded(eng::Touch& touch) override;
    void update(float dt) override;

    // The share of the hold done (0 when nobody holds it).
    float progress() const { return held_ < 0 ? 0 : held_ / kHoldSeconds; }

  private:
    bool inside(eng::Vec2 p, float slack) const;
    void release();

    std::function<void()> open_;
    std::function<bool()> blocked_;
    std::shared_ptr<RoundShape> button_, ring_;
    int finger_ = -1;
    float held_ = -1; // seconds the finger has been down; -1 when none is
};

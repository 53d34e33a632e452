// Pictures on the tree: sprites, frame animations and progress bars over a sprite.
#pragma once

#include "engine/action.h"
#include "engine/node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Sprite : public Node {
  public:
    Sprite();
    static std::shared_ptr<Sprite> create(std::string_view file);
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }

    // Shows another picture; position, anchor and scale stay, the content size becomes the picture's size.
    void setTexture(std::string_view file);
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // The file name of the picture shown ("" for none).
    const std::string& fileName() const;
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    Blend blend() const { return blend_; }
    void setBlend(Blend b) { blend_ = b; }

    // The share of the picture drawn, in picture fractions with y up (progress bars use it).
    void setVisibleFraction(Rect r) { fraction_ = r; }

  protected:
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;

  private:
    std::shared_ptr<Texture> texture_;
    Rect fraction_{0, 0, 1, 1};
    Blend blend_ = Blend::Alpha;
    bool flipX_ = false, flipY_ = false;
};

// A list of picture files shown one after another, `delay` seconds each.
struct Animation {
    std::vector<std::string> frames;
    float delay = 0.1f;
    static Animation numbered(std::string_view format, int first, int last, float delay);
};

// Plays an animation on a sprite; the last frame stays shown.
class Animate final : public IntervalAction {
  public:
    explicit Animate(Animation a);
    static std::unique_ptr<Animate> create(Animation a) { return std::make_unique<Animate>(std::move(a)); }
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(animation_); }
    ActionPtr reverse() const override;
    const Animation& animation() const { return animation_; }

  private:
    Animation animation_;
    int shown_ = -1;
};

// A sprite revealed in part, growing along one axis from a midpoint ("bar" type).
class ProgressTimer : public Node {
  public:
    static std::shared_ptr<ProgressTimer> create(std::shared_ptr<Sprite> sprite);
    explicit ProgressTimer(std::shared_ptr<Sprite> sprite);

    // Where the bar grows from, in picture fractions.
    void setMidpoint(Vec2 m) { midpoint_ = m, refresh(); }
    Vec2 midpoint() const { return midpoint_; }
    // Which axes grow: (0, 1) grows vertically only, (1, 0) horizontally only.
    void setBarChangeRate(Vec2 r) { rate_ = r, refresh(); }
    Vec2 barChangeRate() const { return rate_; }
    void setPercentage(float p);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    // The part of the picture shown, in picture fractions (y up).
    Rect visibleFraction() const;

    void setOpacity(uint8_t o) override;
    uint8_t opacityOfPicture() const { return sprite_->opacity(); }
    void setColor(Color3 c) override;

  protected:
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;

  private:
    void refresh();
    std::shared_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

// Moves a progress bar's percentage from one value to another.
class ProgressFromTo final : public IntervalAction {
  public:
    ProgressFromTo(float d, float from, float to) : IntervalAction(d), from_(from), to_(to) {}
    static std::unique_ptr<ProgressFromTo> create(float d, float from, float to) {
        return std::make_unique<ProgressFromTo>(d, from, to);
    }
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, from_, to_); }
    ActionPtr reverse() const override { return create(duration_, to_, from_); }

  private:
    float from_, to_;
};

} // namespace eng

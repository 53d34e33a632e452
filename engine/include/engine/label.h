// Text in a TrueType font named by family, optionally wrapped in a box with a horizontal alignment.
#pragma once

#include "engine/sprite.h"

#include <memory>
#include <string>

namespace eng {

enum class TextAlign { Left, Center, Right };

struct LabelSpec {
    std::string text;
    std::string font; // a family name, e.g. "Arial Rounded MT Bold"
    float size = 24;  // points
    Size box;         // wrapping box; width 0: one line as wide as the text
    TextAlign align = TextAlign::Center;
    bool operator==(const LabelSpec&) const = default;
};

// The text is drawn in white and tinted by the node's colour.
class Label : public Sprite {
  public:
    explicit Label(LabelSpec spec);
    static std::shared_ptr<Label> create(std::string text, std::string font, float size, Size box = {},
                                         TextAlign align = TextAlign::Center);

    const std::string& string() const { return spec_.text; }
    void setString(std::string text);
    float fontSize() const { return spec_.size; }
    void setFontSize(float size);
    const LabelSpec& spec() const { return spec_; }

  private:
    void render();
    LabelSpec spec_;
};

} // namespace eng

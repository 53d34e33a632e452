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

// The text is drawn in white and tinted by the node's colour. It is drawn into its texture only when the
// label is first drawn or its texture asked for, after all the changes made before that: a label created,
// resized and given its text in one frame draws its text once. The content size is right at all times
// (the text is measured, not drawn, when it changes), and so is the file name (the text).
class Label : public Sprite {
  public:
    explicit Label(LabelSpec spec);
    static std::shared_ptr<Label> create(std::string text, std::string font, float size, Size box = {},
                                         TextAlign align = TextAlign::Center);
    // A label with this spec will be made soon: its text is laid out and, `drawn`, drawn ahead off the main
    // thread (where the graphics can), so that making and drawing it then costs little. A label made with
    // another spec, or before that work is done, is the same as ever.
    static void prepare(const LabelSpec& spec, bool drawn = true);

    const std::string& string() const { return spec_.text; }
    void setString(std::string text);
    float fontSize() const { return spec_.size; }
    void setFontSize(float size);
    const LabelSpec& spec() const { return spec_; }
    // The texture of the text as it stands now (drawn here if it is not yet).
    const std::shared_ptr<Texture>& texture() const;

  protected:
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;

  private:
    void changed();
    void render();
    LabelSpec spec_;
    bool stale_ = true; // the texture does not show spec_ yet
};

} // namespace eng

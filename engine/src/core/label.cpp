#include "engine/label.h"

#include "engine/director.h"

namespace eng {

Label::Label(LabelSpec spec) : spec_(std::move(spec)) {}

std::shared_ptr<Label> Label::create(std::string text, std::string font, float size, Size box,
                                     TextAlign align) {
    auto l = std::make_shared<Label>(LabelSpec{std::move(text), std::move(font), size, box, align});
    l->changed();
    return l;
}

void Label::prepare(const LabelSpec& spec, bool drawn) {
    if (spec.text.empty()) return;
    Director::get().graphics().prepareText(spec, drawn);
}

void Label::setString(std::string text) {
    if (text == spec_.text) return;
    spec_.text = std::move(text);
    changed();
}

void Label::setFontSize(float size) {
    if (size == spec_.size) return;
    spec_.size = size;
    changed();
}

const std::shared_ptr<Texture>& Label::texture() const {
    // Drawing the text changes no state a caller sees but the texture itself.
    if (stale_) const_cast<Label*>(this)->render();
    return Sprite::texture();
}

void Label::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (stale_ && opacity != 0) render();
    Sprite::draw(out, world, opacity);
}

void Label::changed() {
    // Until the text is drawn, a stand-in of its name and size, so that the content size and the file name
    // are those of the text; the old text's texture is let go at once.
    const Size size = Director::get().graphics().textSize(spec_);
    Sprite::setTexture(std::make_shared<Texture>(spec_.text, int(size.width), int(size.height)));
    stale_ = true;
}

void Label::render() {
    setTexture(Director::get().graphics().text(spec_));
    stale_ = false;
}

} // namespace eng

#include "engine/label.h"

#include "engine/director.h"

namespace eng {

Label::Label(LabelSpec spec) : spec_(std::move(spec)) {}

std::shared_ptr<Label> Label::create(std::string text, std::string font, float size, Size box,
                                     TextAlign align) {
    auto l = std::make_shared<Label>(LabelSpec{std::move(text), std::move(font), size, box, align});
    l->render();
    return l;
}

void Label::setString(std::string text) {
    if (text == spec_.text) return;
    spec_.text = std::move(text);
    render();
}

void Label::setFontSize(float size) {
    if (size == spec_.size) return;
    spec_.size = size;
    render();
}

void Label::render() {
    setTexture(Director::get().graphics().text(spec_));
}

} // namespace eng

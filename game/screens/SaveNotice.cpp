/*
 * Builds a centred label on a dark plate once and afterwards changes nothing but the node's
 * visibility: create runs init, which adds the plate and schedules Refresh, and Refresh reads
 * saveProblem from the settings store.
 */
#include "screens/SaveNotice.h"

#include "app/globals.h"
#include "engine/settings_store.h"
#include "screens/LanguageSelection.h"

std::shared_ptr<SaveNotice> SaveNotice::create() {
    auto notice = std::make_shared<SaveNotice>();
    notice->init();
    return notice;
}

eng::LabelSpec SaveNotice::labelSpec() {
    return {TessikMultiLanguageString(kTextKey), "Arial Rounded MT Bold", 20, {}, eng::TextAlign::Center};
}

bool SaveNotice::init() {
    // Small and out of the way, in the game's rounded font on a dark plate, above the screen's own pictures.
    const eng::LabelSpec spec = labelSpec();
    label_ = eng::Label::create(spec.text, spec.font, spec.size, spec.box, spec.align);
    label_->setColor({255, 255, 255});
    const eng::Size text = label_->contentSize();
    const float padX = 16, padY = 6;
    plate_ =
        eng::LayerColor::create(eng::Color4{40, 30, 60, 190}, text.width + 2 * padX, text.height + 2 * padY);
    // The anchor is the plate's lower left corner, so half its scaled width is taken off the
    // middle of the screen, 512, to centre it.
    plate_->setPosition(512 * POSX - (text.width / 2 + padX) * POSX, 12 * POSY);
    plate_->setScale(POSX, POSY);
    plate_->setAnchor({0, 0});
    label_->setPosition(text.width / 2 + padX, text.height / 2 + padY);
    plate_->addChild(label_);
    addChild(plate_);
    schedule(
        "Refresh", [this](float) { Refresh(); }, 0.5f);
    // Sets the right visibility at once instead of half a second later.
    Refresh();
    return true;
}

void SaveNotice::Refresh() {
    setVisible(!eng::settings().saveProblem().empty());
}

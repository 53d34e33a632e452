#include "lab/SpriteToolExperiment.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/touch.h"
#include "lab/PlayArea.h"

#include <cstdio>

using namespace eng;

SpriteToolExperiment::SpriteToolExperiment(Panel panel)
    : panel_(std::move(panel)), toolPoint_(P(panel_.toolPoint)) {
    pulse_ = {panel_.pulseFactor, panel_.pulseSeconds};
}

Vec2 SpriteToolExperiment::P(float x, float y) {
    return lab::atKeepX(x, y);
}

void SpriteToolExperiment::CreateTools(const char* thumbFormat, const char* dragFormat, int count, Vec2 start,
                                       uint8_t thumbOpacity) {
    char name[256];
    for (int k = 0; k < count; ++k) {
        std::snprintf(name, sizeof name, thumbFormat, k + 1);
        auto thumb = Sprite::create(name);
        thumb->setScale(designScale());
        thumb->setPosition(P(start));
        thumb->setOpacity(thumbOpacity);
        lab_->addChild(thumb, 0);
        thumbnails_.push_back(thumb);

        std::snprintf(name, sizeof name, dragFormat, k + 1);
        auto drag = Sprite::create(name);
        drag->setScale(designScale());
        drag->setPosition(kOffScreen, kOffScreen);
        drag->setOpacity(255);
        lab_->addChild(drag, 22);
        dragImages_.push_back(drag);
    }
}

void SpriteToolExperiment::Glide(int k, Vec2 point, float seconds) {
    if (k < 0 || k >= toolCount()) return;
    Sprite* t = thumbnails_[size_t(k)].get();
    if (panel_.stopBeforeGlide) t->stopAllActions();
    t->runAction(Ease::backOut(MoveTo::create(seconds, P(point))))->setTag(kGlideTag);
}

void SpriteToolExperiment::ShowNextTool() {
    // Left with the Back key or the menu button: no narration on the way out.
    if (lab::isLeaving(this)) return;
    if (panel_.advancesStep) ++stepIndex_;
    const int i = stepIndex_;
    const int n = toolCount();
    if (i < 0 || i >= n) return;
    if (!panel_.dimMovedOnly)
        for (auto& t : thumbnails_)
            t->setOpacity(150);
    thumbnails_[size_t(i)]->setOpacity(255);
    if (panel_.sendUsedAway)
        for (int k = 0; k < i; ++k)
            thumbnails_[size_t(k)]->setPosition(100000, thumbnails_[size_t(k)]->position().y);
    // The tool just used leaves from the tool point, so it is seen sliding down to the spent place.
    if (i > 0) thumbnails_[size_t(i - 1)]->setPosition(toolPoint_);

    const float g = panel_.glideSeconds;
    auto move = [&](int k, Vec2 to) {
        if (k < 0 || k >= n) return;
        if (panel_.dimMovedOnly && k != i) thumbnails_[size_t(k)]->setOpacity(150);
        Glide(k, to, g);
    };
    move(i - 2, panel_.gonePoint);
    move(i - 1, panel_.spentPoint);
    move(i, panel_.toolPoint);
    move(i + 1, panel_.previewPoint);
    thumbnails_[size_t(i)]->setOpacity(255);
    PanelMoved(i);

    audio().stopAllEffects();
    if (size_t(i) < panel_.narrations.size() && !panel_.narrations[size_t(i)].empty())
        audio().playEffect(panel_.narrations[size_t(i)]);
}

Rect SpriteToolExperiment::GetHintRect() const {
    const Sprite* pointer = hint()->pointer();
    // The pointer's place in the stage's coordinates (its layer may not sit at the stage's origin).
    Vec2 c = lab_->convertToNodeSpace(pointer->parent()->convertToWorldSpace(pointer->position()));
    return {c.x - 30 * POSX, c.y - 30 * POSY, 60 * POSX, 60 * POSY};
}

Sprite* SpriteToolExperiment::liveThumbnail() const {
    if (stepIndex_ < 0 || stepIndex_ >= toolCount()) return nullptr;
    return thumbnails_[size_t(stepIndex_)].get();
}

ExperimentScene::AssistView SpriteToolExperiment::assistView() const {
    AssistView v;
    Sprite* live = liveThumbnail();
    if (!live) return v;
    if (!dragging_) {
        v.tool = shownBox(live);
        // Placed tools take the experiment's taps; the one under the shown hint pointer first.
        const std::optional<Rect> pointer = shownBox(hint()->pointer());
        std::ptrdiff_t firstStill = 0;
        for (size_t k = 0; k < dragImages_.size(); ++k) {
            const std::optional<Rect> box = shownBox(dragImages_[k].get());
            if (!box) continue;
            // The one the pointer shows, then those that breathe (what the experiment wants used), then the
            // rest.
            const bool pointed = pointer && box->contains({pointer->midX(), pointer->midY()});
            const bool breathes = dragImages_[k]->numberOfRunningActions() > 0;
            v.taps.insert(pointed    ? v.taps.begin()
                          : breathes ? v.taps.begin() + firstStill
                                     : v.taps.end(),
                          *box);
            if (pointed || breathes) ++firstStill;
        }
        if (!v.tool) return v;
    }
    if (size_t(stepIndex_) >= hintPoints_.size()) return v;
    // In hand, the drop is tested against the pointer's square; before, the step's hint point tells where.
    const Vec2 h =
        dragging_ ? Vec2{GetHintRect().midX(), GetHintRect().midY()} : P(hintPoints_.at(size_t(stepIndex_)));
    const Vec2 a = lab_->convertToWorldSpace({h.x - 30 * POSX, h.y - 30 * POSY});
    const Vec2 b = lab_->convertToWorldSpace({h.x + 30 * POSX, h.y + 30 * POSY});
    v.target = Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    // The drag image rides 100 above the finger: the finger stops that far below the square's centre.
    const Vec2 finger = lab_->convertToWorldSpace({h.x, h.y - 100 * POSY});
    v.drop = finger;
    return v;
}

void SpriteToolExperiment::update(float) {
    // The tool to take always breathes: whenever the live thumbnail is idle, its pulse starts again.
    if (Sprite* t = liveThumbnail(); t && t->numberOfRunningActions() == 0) Apply_Scale_In_Out_Action(t);
}

Vec2 SpriteToolExperiment::onStage(Vec2 p) const {
    return lab_->convertToNodeSpace(convertToWorldSpace(p));
}

bool SpriteToolExperiment::TakeLiveTool() {
    Sprite* thumb = liveThumbnail();
    if (!thumb || !thumb->boundingBox().contains(touchPoint_)) return false;
    settingsOverlay()->Btn_Hide();
    audio().playEffect("Tap sound.mp3");
    dragging_ = true;
    dragImages_[size_t(stepIndex_)]->setPosition(touchPoint_);
    // A thumbnail taken while it still glides in leaves all the same: were the glide to go on, it would bring
    // the thumbnail back to the tool point, and the tool could be taken and dropped a second time.
    thumb->stopActionByTag(kGlideTag);
    thumb->setPosition(kOffScreen, kOffScreen);
    Vec2 h = P(hintPoints_.at(size_t(stepIndex_)));
    hint()->setHint(0, h.x, h.y);
    return true;
}

void SpriteToolExperiment::ReturnDraggedTool() {
    dragging_ = false;
    if (!liveThumbnail()) return;
    dragImages_[size_t(stepIndex_)]->runAction(
        Sequence::create(MoveTo::create(1, toolPoint_), Place::create({kOffScreen, kOffScreen})));
    thumbnails_[size_t(stepIndex_)]->runAction(
        Sequence::create(DelayTime::create(1), Place::create(toolPoint_)));
    hint()->HideHint();
}

void SpriteToolExperiment::touchBegan(Vec2 p) {
    touchPoint_ = onStage(p);
    if (!HandleTap()) TakeLiveTool();
}

void SpriteToolExperiment::touchMoved(Vec2 p) {
    touchPoint_ = onStage(p);
    if (!dragging_ || !liveThumbnail()) return;
    Sprite* drag = dragImages_[size_t(stepIndex_)].get();
    // The tool rides above the finger so that the child sees where it goes.
    drag->setPosition(touchPoint_.x, touchPoint_.y + 100 * POSY);
    if (drag->boundingBox().intersects(GetHintRect())) {
        dragging_ = false;
        hint()->HideHint();
        OnDrop(stepIndex_);
    }
}

void SpriteToolExperiment::touchEnded(Vec2 p) {
    touchPoint_ = onStage(p);
    settingsOverlay()->Btn_Show();
    if (dragging_) ReturnDraggedTool();
}

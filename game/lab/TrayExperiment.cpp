#include "lab/TrayExperiment.h"

#include "app/motion.h"
#include "engine/audio.h"
#include "lab/HintAnimation.h"

#include <algorithm>

using namespace eng;

void TrayExperiment::buildTray(std::vector<ToolSpec> specs, TrayLayout layout) {
    layout_ = std::move(layout);
    for (auto* order : {&layout_.zoomOrder, &layout_.dragOrder, &layout_.resetOrder})
        if (order->empty())
            for (int i = 0; i < int(specs.size()); ++i)
                if (order != &layout_.zoomOrder || specs[size_t(i)].inTray) order->push_back(i);
    tools_.clear();
    tools_.reserve(specs.size());
    int trayed = 0;
    for (size_t k = 0; k < specs.size(); ++k) {
        const int i = int(k);
        ToolSlot slot;
        slot.spec = std::move(specs[k]);
        slot.image = MenuItemImage::create(slot.spec.button, slot.spec.button, [this, i](MenuItem*) {
            if (tools_[size_t(i)].spec.action)
                tools_[size_t(i)].spec.action();
            else
                pickUp(i);
        });
        slot.image->setScale(POSX, POSY);
        slot.button = MenuTouchDown::createWithItems(slot.image);
        // Tray buttons stand in slots 280 apart from the first one up.
        const float slotY = (layout_.firstY + kSlot * float(trayed)) * POSY;
        slot.button->setPosition(slot.spec.inTray ? Vec2{78 * POSX - float(I5_Height), slotY}
                                                  : slot.spec.buttonAt);
        if (slot.spec.inTray) ++trayed;
        lab_->addChild(slot.button, 15);
        slot.button->setOpacity(125);

        if (const int shared = slot.spec.shareImagesOf; shared >= 0 && shared < i) {
            slot.dragImage = tools_[size_t(shared)].dragImage;
            slot.target = tools_[size_t(shared)].target;
        } else {
            slot.dragImage =
                addSprite(lab_.get(), 25, slot.spec.drag,
                          {.pos = lab::at(-10000, 10000), .anchor = slot.spec.dragAnchor, .visible = false});
            slot.target =
                addSprite(lab_.get(), 25, "Touch-72.png", {.pos = slot.spec.target, .visible = false});
        }
        tools_.push_back(std::move(slot));
    }
}

// --- the tray

void TrayExperiment::slide(float slots, float seconds) {
    for (auto& t : tools_) {
        if (!t.spec.inTray) continue;
        t.button->setOpacity(125);
        hint()->StopScalingEffect(t.image.get());
    }
    for (auto& t : tools_)
        if (t.spec.inTray)
            t.button->runAction(Ease::backInOut(MoveBy::create(seconds, {0, -slots * kSlot * POSY})));
    runOnScene(seq(wait(seconds), call([this] { ZoomInOutEffect(); })));
}

void TrayExperiment::FirstAllObjectsDown() {
    slide(2, layout_.firstSlideSeconds);
}

void TrayExperiment::MoveAllObjectsDown() {
    slide(1, 1);
}

void TrayExperiment::ZoomInOutEffect() {
    for (int i : layout_.zoomOrder) {
        ToolSlot& t = tools_[size_t(i)];
        const float y = t.button->position().y;
        if (y > t.spec.bandLow * POSY && y < t.spec.bandHigh * POSY) {
            hint()->setScalingEffect(t.image.get());
            t.button->setOpacity(255);
            if (t.spec.current) t.spec.current();
            return;
        }
    }
}

void TrayExperiment::BTN_Disble() {
    if (layout_.buttonsNeverDisabled) return;
    for (auto& t : tools_)
        t.button->setEnabled(false);
}

void TrayExperiment::BTN_Enable() {
    if (layout_.buttonsNeverDisabled) return;
    for (auto& t : tools_)
        t.button->setEnabled(true);
}

int TrayExperiment::liveTool() const {
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].button->opacity() == 255) return int(i);
    return -1;
}

int TrayExperiment::draggedTool() const {
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].dragging) return int(i);
    return -1;
}

ExperimentScene::AssistView TrayExperiment::assistView() const {
    AssistView v;
    int i = draggedTool();
    if (i < 0) {
        i = liveTool();
        // A lit button waits for the child only while it is in the tray and answers a touch.
        if (i < 0 || tools_[size_t(i)].stepDone || !tools_[size_t(i)].button->visible() ||
            !tools_[size_t(i)].button->isEnabled()) {
            // A step of the experiment's own (an object on the desk to take or tap): what breathes, and the
            // place the hint pointer shows.
            hint()->forEachBreathing([&](Node* n) {
                const bool trayButton = std::any_of(tools_.begin(), tools_.end(),
                                                    [&](const ToolSlot& t) { return t.image.get() == n; });
                if (auto box = trayButton ? std::nullopt : shownBox(n)) v.taps.push_back(*box);
            });
            if (auto box = shownBox(hint()->pointer())) v.taps.push_back(*box);
            return v;
        }
        v.tool = shownBox(tools_[size_t(i)].image.get());
        if (!v.tool) return v;
    }
    // The marker is never shown; its box is the drop rectangle.
    v.target = stageBox(targetMarker(i));
    v.drop = Vec2{v.target->midX(), v.target->midY()};
    return v;
}

ExperimentScene::AssistView TrayExperiment::toolWaits(int i) const {
    AssistView v;
    v.tool = shownBox(tools_[size_t(i)].image.get());
    if (!v.tool || !tools_[size_t(i)].button->isEnabled()) return {};
    v.target = stageBox(targetMarker(i));
    v.drop = Vec2{v.target->midX(), v.target->midY()};
    return v;
}

Rect TrayExperiment::stageBox(const Node* n) const {
    const Rect box = n->boundingBox();
    const Vec2 a = lab_->convertToWorldSpace(box.origin);
    const Vec2 b = lab_->convertToWorldSpace({box.maxX(), box.maxY()});
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// --- one tool

void TrayExperiment::callOpen(int i) {
    if (tools_[size_t(i)].spec.open)
        tools_[size_t(i)].spec.open();
    else
        openTool(i);
}

void TrayExperiment::callClose(int i) {
    if (tools_[size_t(i)].spec.close)
        tools_[size_t(i)].spec.close();
    else
        closeTool(i);
}

void TrayExperiment::pickUp(int i) {
    ToolSlot& t = tools_[size_t(i)];
    if (layout_.hideSettingsBeforeOpacityTest) settingsOverlay()->Btn_Hide();
    // Only the current tool responds; a dimmed one does nothing at all, not even the tap sound.
    if (t.spec.onlyWhenLive && t.button->opacity() != 255) return;
    // A tool that takes no notice of the opacity still cannot be taken again once its step has run: carried
    // back into the tray, its button may pass under the finger while the tray slides on, and a second drop
    // would run the step again and slide the tray one slot too far.
    if (!t.spec.onlyWhenLive && t.stepDone) return;
    settingsOverlay()->Btn_Hide();
    hint()->HideHint();
    const Vec2 pointAt = t.target->position() + t.spec.hintOffset;
    hint()->setHint(0, pointAt.x, pointAt.y);
    audio().playEffect("Tap sound.mp3");
    t.dragging = true;
    callOpen(i);

    Sprite& d = *t.dragImage;
    d.stopAllActions();
    d.setVisible(true);
    if (t.spec.pickUpAnchor) d.setAnchor(*t.spec.pickUpAnchor);
    d.setPosition(t.spec.pickUp);
    d.runAction(pickUpBounce(t.spec.bounceToDesignScale));
}

ActionPtr TrayExperiment::pickUpBounce(bool toDesignScale) {
    auto end = [toDesignScale](float d) {
        return toDesignScale ? ScaleTo::create(d, designScale()) : ScaleTo::create(d, POSX, POSY);
    };
    return decorative(seq(ScaleTo::create(0.1f, 1.1f * POSX, 0.9f * POSY),
                          ScaleTo::create(0.1f, 0.9f * POSX, 1.1f * POSY), end(0.1f)),
                      end(0));
}

void TrayExperiment::openTool(int i) {
    BTN_Disble();
    button(i)->setVisible(false);
}

void TrayExperiment::closeTool(int i) {
    BTN_Enable();
    button(i)->setVisible(true);
    const ToolSlot& t = tools_[size_t(i)];
    // A wrong drop comes back here too; only a tool whose step ran goes on with the chain.
    if (!t.stepDone) return;
    if (t.spec.place && t.spec.place->slide.when == TraySlide::kOnClose) MoveAllObjectsDown();
    if (t.spec.closedAfterStep) t.spec.closedAfterStep();
}

void TrayExperiment::returnTool(int i) {
    ToolSlot& t = tools_[size_t(i)];
    t.dragging = false;
    t.dragImage->runAction(seq(MoveTo::create(0.5f, t.spec.home.value_or(t.spec.pickUp)), Hide::create(),
                               call([this, i] { callClose(i); })));
    if (layout_.hideHintOnReturn) hint()->HideHint();
    if (t.spec.returned) t.spec.returned();
}

void TrayExperiment::Reset_Flag() {
    for (int i : layout_.resetOrder)
        if (tools_[size_t(i)].dragging) returnTool(i);
}

void TrayExperiment::dragTools(Vec2 p) {
    for (int i : layout_.dragOrder) {
        ToolSlot& t = tools_[size_t(i)];
        if (!t.dragging) continue;
        t.dragImage->setPosition(p);
        if (t.spec.moved) t.spec.moved(p);
        // The test is made while the finger moves: the step completes the moment it enters the rectangle.
        if (t.target->boundingBox().contains(p)) {
            t.dragging = false;
            runStep(i);
        }
    }
}

void TrayExperiment::runStep(int i) {
    ToolSlot& t = tools_[size_t(i)];
    t.stepDone = true;
    // Copies: the step's hooks may rebuild nothing, but a record is read after calls into the experiment.
    if (const auto place = t.spec.place) applyPlace(i, *place);
    if (const auto back = t.spec.carryBack) applyCarryBack(i, *back);
    if (t.spec.then) t.spec.then();
}

void TrayExperiment::applyPlace(int i, const PlaceDrop& place) {
    ToolSlot& t = tools_[size_t(i)];
    BTN_Enable();
    if (!place.keepDragImage) t.dragImage->setVisible(false);
    for (Node* n : place.show)
        n->setVisible(true);
    if (!place.keepButton && !t.spec.carryBack) retire(i);
    hint()->HideHint();
    if (!place.sound.empty()) audio().playEffect(place.sound);

    const DropBurst& b = place.burst;
    const Vec2 at = b.node ? b.node->position() : b.point.value_or(t.target->position());
    if (b.kind == DropBurst::kStage) burst(at, b.delay);
    if (b.kind == DropBurst::kScene) {
        particlePoint_ = at;
        particles();
    }

    if (place.slide.when == TraySlide::kNow) MoveAllObjectsDown();
    if (place.slide.when == TraySlide::kAfter) slideAfter(place.slide.delay);
}

void TrayExperiment::applyCarryBack(int i, const CarryBack& back) {
    ToolSlot& t = tools_[size_t(i)];
    Node* node = back.node ? back.node : t.dragImage.get();
    node->runAction(seq(wait(back.delay), MoveTo::create(back.seconds, back.to.value_or(t.spec.pickUp)),
                        Hide::create(), call([this, i] { callClose(i); })));
}

void TrayExperiment::touchEnded(Vec2) {
    settingsOverlay()->Btn_Show();
    Reset_Flag();
}

void TrayExperiment::retire(int i) {
    button(i)->setPosition(10000, 10000);
}

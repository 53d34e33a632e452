/*
 * Runs an experiment from a table of rows, each tying a touch phase, a stage and a hit area to
 * what should happen. A touch is converted to stage coordinates, a carried piece is moved under
 * it, and the first matching row is applied: it may pick up or drop a piece, run an action and
 * change the stage. A finger lifted with no matching row falls through to the release rule left by
 * the last applied row. The same rows are read without a touch to tell the assist view where to
 * tap, take and drop.
 */
#include "lab/StageExperiment.h"

#include "app/globals.h"
#include "engine/action.h"
#include "lab/HintAnimation.h"
#include "lab/PlayArea.h"
#include "lab/SettingButtons.h"

using namespace eng;

namespace {

// The lab stage's hint pointer, reached through the scene (the stage is built after the constructor).
class LabHintPointer final : public StagePointer {
  public:
    explicit LabHintPointer(const ExperimentScene& scene) : scene_(scene) {}
    void point(Vec2 design) override {
        Vec2 at = lab::atKeepX(design.x, design.y);
        scene_.hint()->setHint(0, at.x, at.y);
    }
    void hide() override { scene_.hint()->HideHint(); }
    Sprite* sprite() const override { return scene_.hint()->pointer(); }

  private:
    const ExperimentScene& scene_;
};

class IndicationPointer final : public StagePointer {
  public:
    IndicationPointer(Node& stage, StageExperiment::Indication how, std::shared_ptr<Sprite> sprite)
        : how_(how), sprite_(std::move(sprite)) {
        sprite_->setScale(POSX, POSY);
        sprite_->setPosition(lab::atKeepX(how.start.x, how.start.y));
        stage.addChild(sprite_, how.z);
    }
    void point(Vec2 design) override {
        const float s = designScale();
        // Without this, each new hint would add another endless pulse fighting over the sprite's
        // scale.
        sprite_->stopAllActions();
        sprite_->setPosition(lab::atKeepX(design.x, design.y));
        sprite_->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(how_.shrinkSeconds, how_.shrink * s), ScaleTo::create(how_.growSeconds, s))));
    }
    void hide() override {
        sprite_->stopAllActions();
        sprite_->setPosition(ExperimentScene::kOffScreen, ExperimentScene::kOffScreen);
    }
    Sprite* sprite() const override { return sprite_.get(); }

  private:
    StageExperiment::Indication how_;
    std::shared_ptr<Sprite> sprite_;
};

} // namespace

bool StageExperiment::Hit::test(Vec2 p, const Node& stage) const {
    switch (kind) {
    case Anywhere:
        return true;
    case InNode: {
        // A node without a parent has no coordinate space to test in, so it counts as a miss.
        if (!node || !node->parent()) return false;
        // The box is in the node's parent's coordinates (a close-up popup may be scaled or moved).
        Vec2 local = node->parent()->convertToNodeSpace(stage.convertToWorldSpace(p));
        return node->boundingBox().contains(local);
    }
    case AtTarget: {
        const Vec2 t = lab::atKeepX(target.x, target.y);
        // The touch point is the rectangle's lower left corner, not its centre. At scale 1, with a
        // 20 x 20 finger and a target spanning 100 to 160 on both axes, a touch at (85, 85) covers
        // 85 to 105 and hits, while (70, 100) reaches only x 90 and misses.
        const Rect finger{p.x, p.y, touch.width * POSX, touch.height * POSY};
        return finger.intersects({t.x, t.y, size.width * POSX, size.height * POSY});
    }
    }
    return false;
}

StageExperiment::StageExperiment() : pointer_(std::make_unique<LabHintPointer>(*this)) {}

StageExperiment::~StageExperiment() = default;

std::unique_ptr<StagePointer> StageExperiment::indicationPointer(Indication how) {
    // Needs the lab stage, so it cannot be called from a constructor.
    return std::make_unique<IndicationPointer>(*lab_, how, Sprite::create("Indication.png"));
}

void StageExperiment::SetHint(Vec2 design) {
    pointer_->point(design);
}

void StageExperiment::HideHint() {
    pointer_->hide();
}

void StageExperiment::setDragging(bool d) {
    dragging_ = d;
    // Ending a drag also forgets the piece; release() therefore saves the pointer first.
    if (!d) carried_ = nullptr;
}

// The position is copied without conversion, so both nodes must share one coordinate space.
void StageExperiment::standIn(Node* tool, Node* piece) {
    tool->setVisible(false);
    piece->setPosition(tool->position());
    piece->setVisible(true);
}

Vec2 StageExperiment::onStage(Vec2 p) const {
    return lab_->convertToNodeSpace(convertToWorldSpace(p));
}

// --- the dispatcher

bool StageExperiment::matches(const Row& row, Phase phase) const {
    if (row.on != phase) return false;
    if (row.stage != kAnyStage && row.stage != stage_) return false;
    // A second finger cannot start anything while a piece or a press is held.
    if (phase == Phase::Began && dragging_) return false;
    if (phase == Phase::Moved && !(dragging_ && carried_)) return false;
    if (!row.hit.test(touchPoint_, *lab_)) return false;
    // Asked last, so in a dispatch the guard runs only for rows whose stage and area already fit.
    return !row.guard || row.guard();
}

void StageExperiment::act(const Row& row) {
    if (row.on == Phase::Began) settingsOverlay()->Btn_Hide();
    if (row.on == Phase::Moved) {
        // The old drag ends before the carry below is read, so a drop may hand over a new piece at
        // once.
        if (!row.keepsDrag) setDragging(false);
        HideHint();
    }
    if (row.carry.piece) {
        dragging_ = true;
        carried_ = row.carry.piece;
        // Remembered at the take, before the finger moves the piece; it is used later as the
        // piece's own position, so a separate home node must share its coordinate space.
        home_ = (row.carry.home ? row.carry.home : row.carry.piece)->position();
    }
    // Replaces the earlier rule even when the row keeps the drag, so such a row must bring its own
    // release.
    release_ = row.release;
    if (release_.kind == Release::KeepPressed) {
        dragging_ = true;
        // A press without a piece: Moved rows need a piece and stay out, and release() does not
        // end it while this kind stands.
        carried_ = nullptr;
    }
    if (row.action) row.action();
    // Set after the action, which still sees the old stage; a named next stage overrides one the
    // action chose, while kSameStage lets that choice stand.
    if (row.next != kSameStage) stage_ = row.next;
}

// The tests of matches() without finger or drag state, for a stage given by the caller.
bool StageExperiment::waiting(const Row& row, Phase phase, int stage) const {
    if (row.on != phase || (row.stage != kAnyStage && row.stage != stage)) return false;
    return !row.guard || row.guard();
}

std::optional<Rect> StageExperiment::place(const Hit& hit) const {
    if (hit.kind == Hit::InNode) return shownBox(hit.node);
    // An Anywhere hit has no place to show, so such rows add nothing to the assist view.
    if (hit.kind != Hit::AtTarget) return std::nullopt;
    const Vec2 t = lab::atKeepX(hit.target.x, hit.target.y);
    const Vec2 a = lab_->convertToWorldSpace(t);
    const Vec2 b = lab_->convertToWorldSpace({t.x + hit.size.width * POSX, t.y + hit.size.height * POSY});
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

Vec2 StageExperiment::touchFor(const Hit& hit, const Rect& placed) const {
    // A target is hit by the finger's rectangle, which stands above and right of the touch point: the point
    // that centres the finger on the target.
    if (hit.kind == Hit::AtTarget)
        return {placed.midX() - hit.touch.width * POSX / 2, placed.midY() - hit.touch.height * POSY / 2};
    return {placed.midX(), placed.midY()};
}

ExperimentScene::AssistView StageExperiment::assistView() const {
    AssistView v;
    int dropStage = stage_;
    if (!(dragging_ && carried_)) {
        if (dragging_) return v; // a press is held
        for (const Row& row : rows_) {
            if (!waiting(row, Phase::Began, stage_)) continue;
            const std::optional<Rect> at = place(row.hit);
            if (!at) continue;
            if (row.carry.piece && !v.tool) {
                v.tool = at;
                // The drop is looked up in the stage the take leads to: if taking in stage 3 moves
                // on to 4, the drop rows of stage 4 count.
                dropStage = row.next == kSameStage ? stage_ : row.next;
            } else if (!row.carry.piece) {
                v.taps.push_back(*at);
            }
        }
        if (!v.tool) return v;
    }
    // The guards of drops speak of the piece in hand; before the take they are not asked.
    for (const Row& row : rows_) {
        if (row.on != Phase::Moved || (row.stage != kAnyStage && row.stage != dropStage)) continue;
        if (dragging_ && row.guard && !row.guard()) continue;
        const std::optional<Rect> at = place(row.hit);
        if (!at) continue;
        v.target = at;
        v.drop = touchFor(row.hit, *at);
        break;
    }
    return v;
}

bool StageExperiment::dispatch(Phase phase) {
    // Table order is priority, so a narrow row must stand before a general one for the same phase.
    for (const Row& row : rows_)
        if (matches(row, phase)) {
            act(row);
            return true;
        }
    return false;
}

void StageExperiment::release() {
    if (!dragging_ || release_.kind != Release::GlideBack) return;
    Release r = std::move(release_);
    // Cleared before anything else runs, so the rule is applied once and a callback may set up a
    // new one.
    release_ = {};
    Node* piece = carried_;
    setDragging(false);
    if (piece) {
        if (r.seconds > 0) {
            if (r.hide)
                piece->runAction(Sequence::create(MoveTo::create(r.seconds, home_), Hide::create()));
            else
                piece->runAction(MoveTo::create(r.seconds, home_));
        } else {
            piece->setPosition(home_);
            if (r.hide) piece->setVisible(false);
        }
    }
    if (r.hideHint) HideHint();
    if (r.stage != kSameStage) stage_ = r.stage;
    // Comes last and sees the new stage, but does not wait for the glide, which may still be
    // running.
    if (r.then) r.then();
}

void StageExperiment::touchBegan(Vec2 p) {
    touchPoint_ = onStage(p);
    dispatch(Phase::Began);
}

void StageExperiment::touchMoved(Vec2 p) {
    touchPoint_ = onStage(p);
    // The piece moves before the rows are tested, so a drop action finds it under the finger.
    if (dragging_ && carried_ && carried_->parent())
        carried_->setPosition(carried_->parent()->convertToNodeSpace(lab_->convertToWorldSpace(touchPoint_)));
    dispatch(Phase::Moved);
}

void StageExperiment::touchEnded(Vec2 p) {
    touchPoint_ = onStage(p);
    settingsOverlay()->Btn_Show();
    // An Ended row that matches takes the place of the release rule, so its action must settle a
    // held piece or press itself.
    if (!dispatch(Phase::Ended)) release();
}

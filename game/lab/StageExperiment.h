// Experiments run by a stage number: one table says, for each stage, which touch does what. A row names
// the stage it belongs to, the touch phase it answers (began: a take or a tap; moved: a drop; ended: a
// release of its own), where the touch must be (a node's box, or a target rectangle), an optional guard,
// the piece that starts following the finger, the row's action, what a lifted finger does from then on,
// and the stage that follows. One dispatcher runs the table, so a close-up's stages sit in the same table
// as the experiment's own.
//
// How an experiment is written on it (see lab/ExperimentScene.h for the statics and the registration):
// 1. The constructor sets pulse_ (Apply_Scale_In_Out_Action) when it differs from the default.
// 2. PlayArea_Create(): the stage objects, CreateStepBurst when the experiment fires one, and the pointer:
//    usePointer(indicationPointer(...)) for an "Indication.png" of the experiment's own; the lab stage's
//    hint pointer otherwise.
// 3. Button_Create(): setStageTable() with the rows, in the order they are tried. For example
//        {.stage = 0, .on = Phase::Began, .hit = Hit::in(tool), .carry = {piece, tool},
//         .action = [this] { ... }, .release = {.kind = Release::GlideBack, .seconds = 0.2f, .stage = 0},
//         .next = 1},
//        {.stage = 1, .on = Phase::Moved, .hit = Hit::at({635, 336}, {50, 50}), .action = ..., .next = 2},
//    A take's action is often standIn(tool, piece) and SetHint(target). Steps that come from elsewhere (a
//    popup that closes, a timer) call setStage().
// 4. Begin(): the intro (the panel's glides, the first narration).
//
// The dispatcher's rules, which every row gets without writing them:
// - Began rows act only while nothing is dragged, and call the settings overlay's Btn_Hide first.
// - While dragging, the carried piece is put at the touch point on every move, before the moved rows are
//   tried; moved rows act only while a piece is carried. A moved row (a drop) clears dragging unless it
//   says `keepsDrag`, and hides the pointer, before its action.
// - Every touch end calls Btn_Show; then the ended rows are tried, and when none acts, the release of the
//   last row that acted applies (while dragging).
// - The first matching row acts; the stage changes to the row's `next` after its action.
//
// touchPoint() is in the lab stage's coordinates. Positions are design points placed at (x * POSX, y * POSY)
// inside the lab stage (no I5_Height shift).
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "lab/ExperimentScene.h"

#include <functional>
#include <memory>
#include <vector>

// Where a stage experiment points the child: the lab stage's hint pointer, or a sprite of its own.
class StagePointer {
  public:
    virtual ~StagePointer() = default;
    // Points at the design point.
    virtual void point(eng::Vec2 design) = 0;
    virtual void hide() = 0;
    // The sprite that is seen (for tests and scripted play).
    virtual eng::Sprite* sprite() const = 0;
};

class StageExperiment : public ExperimentScene {
  public:
    enum class Phase { Began, Moved, Ended };
    // A row's stage that matches every stage, and a `next` that leaves the stage as it is.
    static constexpr int kAnyStage = -1;
    static constexpr int kSameStage = -1;

    // Where the touch must be for a row to act.
    struct Hit {
        enum Kind { Anywhere, InNode, AtTarget } kind = Anywhere;
        eng::Node* node = nullptr;
        // AtTarget: the target rectangle has its origin at the target point (not its centre), and so does
        // the touch rectangle at the finger; sizes in design units.
        eng::Vec2 target{};
        eng::Size size{30, 30};
        eng::Size touch{30, 30};

        static Hit anywhere() { return {}; }
        // The node's bounding box holds the touch point.
        static Hit in(eng::Node* n) { return {.kind = InNode, .node = n}; }
        static Hit at(eng::Vec2 target, eng::Size size = {30, 30}, eng::Size touch = {30, 30}) {
            return {.kind = AtTarget, .target = target, .size = size, .touch = touch};
        }
        // `touch` is in the lab stage's coordinates.
        bool test(eng::Vec2 touch, const eng::Node& stage) const;
    };

    // The piece that follows the finger once the row has acted, and the node whose place is its home
    // (taken when the row acts; the piece itself when null). Piece and home share a parent.
    struct Carry {
        eng::Node* piece = nullptr;
        eng::Node* home = nullptr;
    };

    // What lifting the finger does after the row has acted.
    struct Release {
        enum Kind {
            // Nothing: a carried piece stays where it is and the next touch goes on dragging it.
            Nothing,
            // The carried piece moves home over `seconds` (at once for 0) and hides unless `hide` is
            // false; dragging clears; then `hideHint`, the stage, and `then`.
            GlideBack,
            // The row holds a press: dragging is set with nothing following the finger, so no take and no
            // drop acts, until an ended row or setDragging(false) lets go.
            KeepPressed,
        } kind = Nothing;
        float seconds = 0;
        bool hide = true;
        bool hideHint = false;
        int stage = kSameStage;
        std::function<void()> then = {};
    };

    struct Row {
        int stage = kAnyStage;
        Phase on = Phase::Began;
        Hit hit = {};
        std::function<bool()> guard = {};
        Carry carry = {};
        std::function<void()> action = {};
        Release release = {};
        int next = kSameStage;
        // Moved rows: the drag goes on after the drop (one drag through two targets).
        bool keepsDrag = false;
    };

    // An "Indication.png" on the lab stage: it points by standing at the point and breathing, for ever, to
    // `shrink` x the design scale in `shrinkSeconds` and back in `growSeconds`; it hides by going off
    // screen.
    struct Indication {
        eng::Vec2 start{1000000, 541}; // design point
        int z = 10000;
        float shrink = 0.8f;
        float shrinkSeconds = 0.5f;
        float growSeconds = 0.5f;
    };

    // The pointer's operations under the names the experiments give them.
    void SetHint(eng::Vec2 design);
    void HideHint();

    // For tests and scripted play.
    int stage() const { return stage_; }
    bool dragging() const { return dragging_; }
    eng::Node* carried() const { return carried_; }
    StagePointer& pointer() const { return *pointer_; }
    // From the table: the take of the current stage, the drop it leads to (or the drop of the piece in
    // hand), and the stage's taps.
    AssistView assistView() const override;
    bool carrying() const override { return dragging_ && carried_; }

  protected:
    StageExperiment();
    ~StageExperiment() override;

    // Set once, in Button_Create (an action must not replace the table it is run from).
    void setStageTable(std::vector<Row> rows) { rows_ = std::move(rows); }
    void setStage(int s) { stage_ = s; }
    void setDragging(bool d);
    void usePointer(std::unique_ptr<StagePointer> p) { pointer_ = std::move(p); }

    std::unique_ptr<StagePointer> indicationPointer(Indication how);

    // The usual take: the tool hides and the piece that stands in for it shows at its place (tool and piece
    // share a parent).
    static void standIn(eng::Node* tool, eng::Node* piece);
    // A design point in the lab stage's coordinates.
    static eng::Vec2 P(float x, float y) { return lab::atKeepX(x, y); }
    static eng::Vec2 P(eng::Vec2 p) { return P(p.x, p.y); }

    void touchBegan(eng::Vec2 p) override;
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

  private:
    bool dispatch(Phase phase);
    bool matches(const Row& row, Phase phase) const;
    // The row would act on a touch at the right place now (stage, phase and guard; not the place).
    bool waiting(const Row& row, Phase phase, int stage) const;
    // A row's place in window points, and the touch point that hits it.
    std::optional<eng::Rect> place(const Hit& hit) const;
    eng::Vec2 touchFor(const Hit& hit, const eng::Rect& placed) const;
    void act(const Row& row);
    void release();
    eng::Vec2 onStage(eng::Vec2 p) const;

    std::vector<Row> rows_;
    std::unique_ptr<StagePointer> pointer_;
    int stage_ = 0;
    bool dragging_ = false;
    eng::Node* carried_ = nullptr;
    eng::Vec2 home_;
    Release release_;
};

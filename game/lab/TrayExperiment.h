// The tool-tray experiments: touch-down buttons in a vertical tray on the left edge, 280 design points apart,
// that slides down one slot per step; the button in the current-tool band is live. Picking a tool up shows
// its drag image, which follows the finger; the moment the finger enters the tool's target rectangle the step
// runs. Lifting the finger anywhere else sends the drag image home in 0.5 s and the tool can be taken again.
// See lab/ExperimentScene.h for how an experiment is written on it.
#pragma once

#include "engine/menu.h"
#include "lab/ExperimentScene.h"
#include "lab/MenuTouchDown.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How the tray moves on after a step.
struct TraySlide {
    enum When {
        kNone,    // the step slides it itself (or never)
        kNow,     // MoveAllObjectsDown at the drop
        kAfter,   // MoveAllObjectsDown once, `delay` seconds after the drop
        kOnClose, // from the tool's close animation, once the step is done
    };
    When when = kNone;
    float delay = 0;
};

// The small burst that marks a drop.
struct DropBurst {
    enum Kind {
        kNone,
        kStage, // the stage's particle layer (small style) at `at`, after `delay`
        kScene, // the scene's own burst (ExperimentScene::particles) at `at`
    };
    Kind kind = kNone;
    // Where: this node's position when given, else `point`, else the tool's target marker.
    eng::Node* node = nullptr;
    std::optional<eng::Vec2> point = std::nullopt;
    float delay = 0;
};

// What a drop does before the step's own part: BTN_Enable, hide the drag image (unless the tool works where
// it was dropped), show the stage objects that now stand in the target, send the button out of the tray
// (unless the tool is carried back or keeps it), hide the hint, a drop sound, the burst, and the tray slide.
struct PlaceDrop {
    std::vector<eng::Node*> show = {};
    bool keepButton = false;
    // The drag image stays shown: the tool itself runs the step's animation (a pencil that draws, a jug
    // that pours) before it is carried back.
    bool keepDragImage = false;
    std::string sound = "";
    DropBurst burst = {};
    TraySlide slide = {};
};

// A tool carried back into the tray at the end of its animation: after `delay` seconds `node` (the drag image
// when null) moves to `to` (the pick-up point when not given) over `seconds`, hides, and the close animation
// runs, which shows the button again and, the step being done, goes on with the slide and `closedAfterStep`.
struct CarryBack {
    eng::Node* node = nullptr;
    float delay = 0;
    std::optional<eng::Vec2> to = std::nullopt;
    float seconds = 0.5f;
};

// One tool as the experiment describes it. Points are window points (make them with lab::at or lab::atKeepX).
struct ToolSpec {
    std::string name;   // for diagnostics
    std::string button; // tray picture, both states
    std::string drag;   // the picture that follows the finger
    eng::Vec2 pickUp;   // where the drag image appears when the tool is taken
    eng::Vec2 target;   // the target marker; its box is the drop rectangle
    // Where a wrong drop glides to (the pick-up point when not given).
    std::optional<eng::Vec2> home = std::nullopt;
    eng::Vec2 dragAnchor{0.5f, 0};
    // An anchor the drag image takes when the tool is picked up.
    std::optional<eng::Vec2> pickUpAnchor = std::nullopt;
    // Added to the target marker's position where the hint pointer points.
    eng::Vec2 hintOffset{};
    // The current-tool band, in design y: the button is current when its y lies strictly inside.
    float bandLow = 410, bandHigh = 418;
    // The pick-up bounce ends at the uniform design scale, or at (POSX, POSY) when false.
    bool bounceToDesignScale = true;
    // The pick-up responds only while the button is lit (opacity 255). When false, it responds to a dimmed
    // button too, but only until the tool's step has run.
    bool onlyWhenLive = true;
    // Index of an earlier tool whose drag image and target marker this one uses (-1: its own).
    int shareImagesOf = -1;
    // False for a button that stands at `buttonAt` and takes no part in the tray's slides and selection.
    bool inTray = true;
    eng::Vec2 buttonAt{};

    // The experiment's named operations; empty: the pattern's own (pickUp, openTool, closeTool).
    std::function<void()> action = {}, open = {}, close = {};
    // The step, which runs the moment the finger enters the target, after the drag flag is cleared: the
    // records first (either may be left out), then `then`, whatever the step adds.
    std::optional<PlaceDrop> place = std::nullopt;
    std::optional<CarryBack> carryBack = std::nullopt;
    std::function<void()> then = {};
    // What the close animation goes on with when the tool comes back after its step (after the slide).
    std::function<void()> closedAfterStep = {};
    // After the drag image followed the finger to this point (for pictures that travel with it).
    std::function<void(eng::Vec2)> moved = {};
    // After ZoomInOutEffect made the tool current (its narration, if any).
    std::function<void()> current = {};
    // After a wrong drop has sent the drag image home.
    std::function<void()> returned = {};
};

// A tool slot as built by Button_Create.
struct ToolSlot {
    ToolSpec spec;
    std::shared_ptr<eng::MenuItemImage> image;
    std::shared_ptr<MenuTouchDown> button;
    bool dragging = false;
    // Set when the tool's step ran: its close animation then goes on with the chain.
    bool stepDone = false;
    std::shared_ptr<eng::Sprite> dragImage;
    std::shared_ptr<eng::Sprite> target;
};

struct TrayLayout {
    // Design y of the first (bottom) button; each next one 280 higher.
    float firstY = 974;
    // Seconds of the first two-slot slide.
    float firstSlideSeconds = 1;
    // The order in which ZoomInOutEffect tests the buttons, in which touches moved carry the dragged tools,
    // and in which Reset_Flag sends them home; empty: tray order.
    std::vector<int> zoomOrder = {};
    std::vector<int> dragOrder = {};
    std::vector<int> resetOrder = {};
    // BTN_Disble and BTN_Enable do nothing: only the opacity test keeps the order.
    bool buttonsNeverDisabled = false;
    // A wrong drop also hides the hint pointer.
    bool hideHintOnReturn = false;
    // The pick-up hides the settings buttons before its opacity test, so a touch on a dimmed tool hides them.
    bool hideSettingsBeforeOpacityTest = false;
};

// Declares a tool's three named operations on the pattern's defaults, under the names the experiment gives
// them: TRAY_TOOL_OPS(kJug, JUGAction, JUG_Open_Animation, JUG_Close_Animation).
#define TRAY_TOOL_OPS(tool, Action, Open, Close)                                                             \
    void Action() {                                                                                          \
        pickUp(tool);                                                                                        \
    }                                                                                                        \
    void Open() {                                                                                            \
        openTool(tool);                                                                                      \
    }                                                                                                        \
    void Close() {                                                                                           \
        closeTool(tool);                                                                                     \
    }

class TrayExperiment : public ExperimentScene {
  public:
    static constexpr float kSlot = 280;

    // --- the pattern's operations
    // Slide the whole tray down by two slots / one slot, then select the new current tool.
    virtual void FirstAllObjectsDown();
    virtual void MoveAllObjectsDown();
    // The button in the current-tool band becomes live and pulses.
    virtual void ZoomInOutEffect();
    // Disable / enable every tool button (so that two tools are never out at once).
    virtual void BTN_Disble();
    virtual void BTN_Enable();
    // Sends every tool still being dragged home.
    virtual void Reset_Flag();

    // --- for tests and scripted play
    const std::vector<ToolSlot>& tools() const { return tools_; }
    // The tool whose button is lit, or -1.
    int liveTool() const;
    // The tool being dragged, or -1.
    int draggedTool() const;
    // The live tool's button and the target marker of the live or the dragged tool.
    AssistView assistView() const override;
    bool carrying() const override { return draggedTool() >= 0; }

  protected:
    // Builds the tool slots: buttons from layout.firstY up at x 78 - I5_Height, z 15, dimmed to 125; drag
    // images parked off screen at z 25, hidden; target markers "Touch-72.png" at z 25, never shown.
    void buildTray(std::vector<ToolSpec> tools, TrayLayout layout = {});

    // --- the pattern's default operations of one tool
    // XAction: pick the tool up (the current tool only, unless the tool says otherwise).
    void pickUp(int i);
    // X_Open_Animation: BTN_Disble, hide the tool's button.
    void openTool(int i);
    // X_Close_Animation: BTN_Enable, show the tool's button; after the tool's step, the slide (kOnClose) and
    // closedAfterStep.
    void closeTool(int i);
    // One tool of Reset_Flag: glide home in 0.5 s, hide, close animation.
    void returnTool(int i);
    // Touches moved: the dragged image follows the finger; entering its target runs the step.
    void dragTools(eng::Vec2 p);

    // --- helpers for steps
    // The pick-up bounce (squash, stretch, settle at the design scale, or at (POSX, POSY) when false), also
    // for things an experiment lets the child take that are not tray tools.
    static eng::ActionPtr pickUpBounce(bool toDesignScale = true);
    // The tool leaves the tray for good: its button goes to window point (10000, 10000).
    void retire(int i);
    // MoveAllObjectsDown once after `delay` seconds.
    void slideAfter(float delay) {
        after("MoveAllObjectsDown", delay, [this] { MoveAllObjectsDown(); });
    }
    // A stage node's box in window points, drawn or not (an invisible marker's drop rectangle).
    eng::Rect stageBox(const eng::Node* n) const;
    // Tool i waits to be taken from its button and put on its target (for a tool used more than once, whose
    // step is done after the first use); nothing while its button is not drawn.
    AssistView toolWaits(int i) const;
    eng::Sprite* dragImage(int i) const { return tools_[size_t(i)].dragImage.get(); }
    eng::Sprite* targetMarker(int i) const { return tools_[size_t(i)].target.get(); }
    MenuTouchDown* button(int i) const { return tools_[size_t(i)].button.get(); }
    eng::MenuItemImage* buttonImage(int i) const { return tools_[size_t(i)].image.get(); }

    // Touches moved: the tools; touches ended: Btn_Show and Reset_Flag.
    void touchMoved(eng::Vec2 p) override { dragTools(p); }
    void touchEnded(eng::Vec2 p) override;

    std::vector<ToolSlot> tools_;
    TrayLayout layout_;

  private:
    void slide(float slots, float seconds);
    void callOpen(int i);
    void callClose(int i);
    void runStep(int i);
    void applyPlace(int i, const PlaceDrop& place);
    void applyCarryBack(int i, const CarryBack& back);
};

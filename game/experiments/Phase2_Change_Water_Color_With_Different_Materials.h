// Experiment 2, the red-cabbage indicator: a pan on the desk is filled from a jug, a cabbage is chopped on a
// board and tipped into the pan (the water turns purple), four jars and a sieve are set out and the pan is
// poured through the sieve into each jar, from the right one to the left one. Then lemon and vinegar turn the
// right jar red, sodium bicarbonate the next one blue, ammonia the next one green, and plain water leaves the
// left jar purple.
//
// Two steps are not tray tools: the chopped cabbage's board is taken from the desk and tipped into the pan,
// and the pan is carried to the sieve four times (touchBegan / touchMoved below).
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <array>
#include <memory>

class Phase2_Change_Water_Color_With_Different_Materials : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool {
        kPan,
        kJugWater,
        kTray,
        kCobbige,
        kKnife,
        kJar1,
        kJar2,
        kJar3,
        kJar4,
        kSieve,
        kLemon,
        kVinegar,
        kSpoon,
        kAmmonia,
        kJug,
        kToolCount
    };
    static constexpr int kJars = 4;

    static std::shared_ptr<Phase2_Change_Water_Color_With_Different_Materials> create() {
        return make<Phase2_Change_Water_Color_With_Different_Materials>();
    }
    static std::shared_ptr<eng::Scene> scene() {
        return sceneOf<Phase2_Change_Water_Color_With_Different_Materials>();
    }

    TRAY_TOOL_OPS(kPan, PanAction, Pan_Open_Animation, Pan_Close_Animation)
    TRAY_TOOL_OPS(kJugWater, JugWaterAction, JugWater_Open_Animation, JugWater_Close_Animation)
    TRAY_TOOL_OPS(kTray, TrayAction, Tray_Open_Animation, Tray_Close_Animation)
    TRAY_TOOL_OPS(kCobbige, CobbigeAction, Cobbige_Open_Animation, Cobbige_Close_Animation)
    TRAY_TOOL_OPS(kKnife, KnifeAction, Knife_Open_Animation, Knife_Close_Animation)
    // The four jar buttons share these: they act on the jar of the jar counter.
    void JarAction();
    void Jar_Open_Animation() { openTool(kJar1 + jarCounter_); }
    void Jar_Close_Animation() { closeTool(kJar1 + jarCounter_); }
    TRAY_TOOL_OPS(kSieve, sieveAction, sieve_Open_Animation, sieve_Close_Animation)
    TRAY_TOOL_OPS(kLemon, LemonAction, Lemon_Open_Animation, Lemon_Close_Animation)
    TRAY_TOOL_OPS(kVinegar, VinegarAction, Vinegar_Open_Animation, Vinegar_Close_Animation)
    // The spoon also takes the heap of powder that rides on it.
    void SpoonAction();
    void Spoon_Open_Animation() { openTool(kSpoon); }
    void Spoon_Close_Animation() { closeTool(kSpoon); }
    TRAY_TOOL_OPS(kAmmonia, AmmoniaAction, Ammonia_Open_Animation, Ammonia_Close_Animation)
    TRAY_TOOL_OPS(kJug, JugAction, Jug_Open_Animation, Jug_Close_Animation)

    // The tools, the spoon's powder and the carried pan.
    void Reset_Flag() override;

    // The tray's tools, and the two steps of its own: the board to take and tip into the pan, the pan to
    // take (or, kept in hand between pours, to put) over the sieve.
    AssistView assistView() const override;
    bool carrying() const override { return TrayExperiment::carrying() || boardHeld2_ || panCarried_; }

    // The pan taken from the desk for pouring, and what a pour leaves behind.
    void Pan_RunningAction();
    void Pan_Running_Open_Animation();
    void Pan_Running_Close_Animation();
    void ResetPan();
    void pan_scaling_effect();
    void cobbige_view_close() { boardHeld_ = false; }
    void Cut_Sound();

    // --- for tests
    bool boardReady() const { return boardReady_; }
    bool boardHeld() const { return boardHeld_ || boardHeld2_; }
    bool panCarried() const { return panCarried_; }
    bool sievePlaced() const { return sievePlaced_; }
    int pourCounter() const { return pourCounter_; }
    int jarCounter() const { return jarCounter_; }
    eng::Sprite* jarFront(int k) const { return jars_[size_t(k)].front.get(); }
    eng::ProgressTimer* purpleFill(int k) const { return jars_[size_t(k)].purpleFill.get(); }
    eng::Sprite* purpleTop(int k) const { return jars_[size_t(k)].purpleTop.get(); }
    eng::Sprite* colouredFill(int k) const { return jars_[size_t(k)].colouredFill.get(); }
    eng::Sprite* colouredTop(int k) const { return jars_[size_t(k)].colouredTop.get(); }
    eng::Sprite* sieveFront() const { return sieveFront_.get(); }
    eng::Sprite* sieveBack() const { return sieveBack_.get(); }
    eng::Sprite* panOnDesk() const { return panOnDesk_.get(); }
    eng::Sprite* liquidInPan() const { return liquidInPan_.get(); }
    eng::Sprite* carriedPan() const { return carriedPan_.get(); }
    eng::Sprite* pouringPan() const { return pouringPan_.get(); }
    eng::Sprite* panStream() const { return panStream_.get(); }
    eng::Sprite* choppingBoard() const { return board_.get(); }
    eng::Sprite* boardMarker() const { return boardMarker_.get(); }
    eng::Sprite* cabbagePiece(int k) const { return pieces_[size_t(k)].get(); }
    eng::Sprite* powderImage() const { return powder_.get(); }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

    void touchBegan(eng::Vec2 p) override;
    void touchMoved(eng::Vec2 p) override;
    void touchEnded(eng::Vec2 p) override;

  private:
    struct Jar {
        std::shared_ptr<eng::Sprite> back, front, purpleTop, colouredFill, colouredTop;
        std::shared_ptr<eng::ProgressTimer> purpleFill;
    };

    // A tool narration that cuts the previous one off.
    void toolNarration(const char* file);
    // The jug's pouring frames, on the jug and on a stream.
    void pourJug(int tool, eng::Sprite* stream);
    // A bottle goes to its target and pours: its stream's frames.
    void pourBottle(int tool, eng::Sprite* stream, const char* frameFormat);
    // Coloured fill and top of jar k fade in after `delay`.
    void colourJar(int k, float delay);
    // A used tool's button, back in the tray: dimmed and still.
    void dimButton(int tool);

    // What the steps add to their records.
    void jugWaterPoured();
    void cabbageChopped();
    void boardReadyToTip();
    void lemonSqueezed();
    void vinegarPoured();
    void powderAdded();
    void blueAnnounced();
    void ammoniaPoured();
    void waterAdded();
    void lastColourAnnounced();

    void takeBoard();
    void tipBoard();
    void pour();

    std::array<Jar, kJars> jars_;
    std::shared_ptr<eng::Sprite> sieveBack_, sieveFront_, panStream_, ammoniaStream_, jarWaterStream_,
        panWaterStream_, vinegarStream_, powderInJar_, fallingPowder_, lemonDrop_, panShadow_, panOnDesk_,
        liquidInPan_, board_, cabbageOnBoard_;
    std::array<std::shared_ptr<eng::Sprite>, 10> pieces_;
    std::shared_ptr<eng::Sprite> carriedPan_, pourProbe_, pouringPan_, boardMarker_, powder_;

    bool boardReady_ = false;
    // Set together on taking the board; the second is cleared on release, the first after the glide home.
    bool boardHeld_ = false, boardHeld2_ = false;
    bool panCarried_ = false;
    bool sievePlaced_ = false;
    // True from a pour until ResetPan: the pan is out of the child's hand but not back on the desk.
    bool pouring_ = false;
    int pourCounter_ = 3;
    int jarCounter_ = 0;
};

// Experiment 3, light refraction in a glass of water: lay a sheet of paper on the desk, draw an arrow on it
// with a pencil, stand an empty glass in front of the arrow and fill it from a jug; as the water rises, the
// arrow seen through the glass turns to point the other way.
#pragma once

#include "engine/sprite.h"
#include "lab/TrayExperiment.h"

#include <memory>

class Phase3_Light_Refraction_In_Glass_Of_Water : public TrayExperiment {
  public:
    // Tray order, bottom tool first.
    enum Tool { kPaper, kPencil, kGlass, kJug };

    static std::shared_ptr<Phase3_Light_Refraction_In_Glass_Of_Water> create() {
        return make<Phase3_Light_Refraction_In_Glass_Of_Water>();
    }
    static std::shared_ptr<eng::Scene> scene() {
        return sceneOf<Phase3_Light_Refraction_In_Glass_Of_Water>();
    }

    TRAY_TOOL_OPS(kPaper, PaperAction, Paper_Open_Animation, Paper_Close_Animation)
    TRAY_TOOL_OPS(kPencil, PencilAction, Pencil_Open_Animation, Pencil_Close_Animation)
    // The glass says where it goes before the tap sound.
    void GlassAction();
    void Glass_Open_Animation() { openTool(kGlass); }
    void Glass_Close_Animation() { closeTool(kGlass); }
    TRAY_TOOL_OPS(kJug, JugAction, Jug_Open_Animation, Jug_Close_Animation)

    // The stage objects, for tests.
    eng::Sprite* placedPaper() const { return placedPaper_.get(); }
    eng::Sprite* dottedArrow() const { return dottedArrow_.get(); }
    eng::Sprite* arrowDrawing() const { return arrowDrawing_.get(); }
    eng::Sprite* glassFront() const { return glassFront_.get(); }
    eng::Sprite* glassBack() const { return glassBack_.get(); }
    eng::Sprite* waterFill() const { return waterFill_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::Sprite* jugPour() const { return jugPour_.get(); }

  protected:
    ScreenNameAt screenNameAt() const override { return ScreenNameAt::kAfterLabStage; }
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    void drawArrow();
    void pourWater();

    std::shared_ptr<eng::Sprite> placedPaper_, arrowDrawing_, dottedArrow_, placedPencil_, glassFront_,
        glassBack_, waterFill_, waterTop_, jugPour_;
};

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

    void PaperAction() { pickUp(kPaper); }
    void Paper_Open_Animation() { openTool(kPaper); }
    void Paper_Close_Animation() { closeTool(kPaper); }
    void PencilAction() { pickUp(kPencil); }
    void Pencil_Open_Animation() { openTool(kPencil); }
    void Pencil_Close_Animation();
    void GlassAction();
    void Glass_Open_Animation() { openTool(kGlass); }
    void Glass_Close_Animation() { closeTool(kGlass); }
    void JugAction() { pickUp(kJug); }
    void Jug_Open_Animation() { openTool(kJug); }
    void Jug_Close_Animation();

    // The stage objects and the two step flags, for tests.
    eng::Sprite* placedPaper() const { return placedPaper_.get(); }
    eng::Sprite* dottedArrow() const { return dottedArrow_.get(); }
    eng::Sprite* arrowDrawing() const { return arrowDrawing_.get(); }
    eng::Sprite* glassFront() const { return glassFront_.get(); }
    eng::Sprite* glassBack() const { return glassBack_.get(); }
    eng::Sprite* waterFill() const { return waterFill_.get(); }
    eng::Sprite* waterTop() const { return waterTop_.get(); }
    eng::Sprite* jugPour() const { return jugPour_.get(); }
    bool pencilDone() const { return pencilDone_; }
    bool jugDone() const { return jugDone_; }

  protected:
    void PlayArea_Create() override;
    void Button_Create() override;
    void Begin() override;

  private:
    void paperPlaced();
    void arrowDrawn();
    void glassPlaced();
    void waterPoured();

    std::shared_ptr<eng::Sprite> placedPaper_, arrowDrawing_, dottedArrow_, placedPencil_, glassFront_,
        glassBack_, waterFill_, waterTop_, jugPour_;
    // Set once the pencil's / the jug's step has run: only then does its close animation go on to the next.
    bool pencilDone_ = false, jugDone_ = false;
};

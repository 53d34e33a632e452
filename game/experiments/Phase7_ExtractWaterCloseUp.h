// The close-up of experiment 7: a popup over the lab stage in which the bottle's lid is put down, holed twice
// with a screwdriver, four pieces of straw are laid out, joined in pairs with tape, pushed through the lid,
// and the joints are sealed with two dabs of glue. Its stages (3 to 18) are rows of the experiment's own
// stage table; it is opened by stage 2 and ends with Phase7_ExtractWater::ClosePopup.
//
// While a piece is dragged a "held" copy of it follows the finger; the piece in the row at the bottom is
// hidden or dimmed meanwhile.
#pragma once

#include "engine/node.h"
#include "engine/sprite.h"
#include "lab/StageExperiment.h"

#include <memory>
#include <vector>

class Phase7_ExtractWater;

class Phase7_ExtractWaterCloseUp {
  public:
    explicit Phase7_ExtractWaterCloseUp(Phase7_ExtractWater& scene);

    // The popup (window-sized, at scale 0) and its pieces, on the lab stage at z 1000.
    void Build(eng::Node& stage);
    // Stage 2's tap: the popup scales up and the lid pulses.
    void Open();
    // The rows of stages 3 to 18.
    std::vector<StageExperiment::Row> Rows();
    // The popup has finished opening (scale 1, no action running) / closing (scale 0).
    bool IsOpen() const;
    bool IsShut() const;

    // For tests and scripted play.
    eng::Layer* popup() const { return popup_.get(); }
    eng::Sprite* lid() const { return lid_.get(); }
    eng::Sprite* heldLid() const { return heldLid_.get(); }
    eng::Sprite* screwdriver() const { return screwdriver_.get(); }
    eng::Sprite* heldScrewdriver() const { return heldScrewdriver_.get(); }
    eng::Sprite* straw() const { return straw_.get(); }
    eng::Sprite* strawPiece(int k) const { return pieces_[k].get(); }
    eng::Sprite* tapeRoll() const { return tapeRoll_.get(); }
    eng::Sprite* tapePiece() const { return tapePiece_.get(); }
    eng::Sprite* joint(int k) const { return joints_[k].get(); }
    eng::Sprite* lidFront() const { return lidFront_.get(); }
    eng::Sprite* glueBottle() const { return glueBottle_.get(); }
    eng::Sprite* glueDrop() const { return glueDrop_.get(); }
    eng::Sprite* glueMark(int k) const { return glueMarks_[k].get(); }

  private:
    std::vector<StageExperiment::Row> LidAndHoles();
    std::vector<StageExperiment::Row> StrawPieces();
    std::vector<StageExperiment::Row> TapeAndJoints();
    std::vector<StageExperiment::Row> Glue();
    // A dab of glue (the bottle's own squeeze is the row's): the pointer hides, the glue sounds, a drop falls
    // at `drop`, and glue mark k shows 0.4 s later with a burst.
    void Dab(eng::Vec2 drop, int k);

    Phase7_ExtractWater& scene_;
    std::shared_ptr<eng::Layer> popup_;
    std::shared_ptr<eng::Sprite> panel_, lid_, screwdriver_, tapeRoll_, straw_;
    std::shared_ptr<eng::Sprite> heldLid_, heldScrewdriver_;
    std::shared_ptr<eng::Sprite> pieces_[4];
    std::shared_ptr<eng::Sprite> tapePiece_;
    std::shared_ptr<eng::Sprite> joints_[2];
    std::shared_ptr<eng::Sprite> lidFront_, glueBottle_, glueDrop_;
    std::shared_ptr<eng::Sprite> glueMarks_[2];
};

// A small notice at the bottom of the title screen and the map, shown while the child's progress cannot be
// saved (the data folder is not writable, the disk is full, the settings file cannot be read, another copy of
// the game holds the data folder). It says so in the current language and goes away by itself once a save
// works again.
#pragma once

#include "engine/label.h"
#include "engine/node.h"

#include <memory>

class SaveNotice : public eng::Node {
  public:
    // The string table key of the notice's text.
    static constexpr const char* kTextKey = "Progress cannot be saved";

    static std::shared_ptr<SaveNotice> create();
    // The notice's label in the current language.
    static eng::LabelSpec labelSpec();

    // Shows or hides the notice after the settings store's state (also checked twice a second).
    void Refresh();

  private:
    bool init();
    std::shared_ptr<eng::LayerColor> plate_;
    std::shared_ptr<eng::Label> label_;
};

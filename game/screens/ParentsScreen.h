// The parents' screen, over the title screen: the volumes of the voice, the music and the effects (sliders,
// heard as they move), captions, the voice's language, reduced motion, show me, every experiment open,
// resetting the progress (after a confirmation that says what goes), and close. Every change is saved at once
// in the user's parents.conf (app/parents.h); resetting the progress writes the stored "phase".
//
// It takes every touch while it is open, so nothing of the title below reacts.
#pragma once

#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "screens/ParentsGate.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class ParentsScreen : public eng::Layer {
  public:
    // Design points of the controls, for tests and scripted play.
    static constexpr float kSliderLeft = 480, kSliderWidth = 250;
    static constexpr float kSwitchX = 605;
    static constexpr eng::Vec2 kClose{880, 675};
    static constexpr eng::Vec2 kReset{512, 158};
    static constexpr eng::Vec2 kConfirmYes{400, 250}, kConfirmNo{624, 250};
    // Rows from the top: the three sliders, then the switches.
    enum Row {
        kVoice,
        kMusic,
        kEffects,
        kCaptions,
        kVoiceLanguage,
        kReducedMotion,
        kShowMe,
        kUnlockAll,
        kRows
    };
    static float rowY(Row row) { return 590 - 52 * float(row); }

    static std::shared_ptr<ParentsScreen> create();

    bool onTouchBegan(eng::Touch& touch) override;
    void onTouchMoved(eng::Touch& touch) override;
    void onTouchEnded(eng::Touch& touch) override;
    void onBackKey() override;

    void Close();
    // Called once the screen has closed.
    void setOnClose(std::function<void()> f) { onClose_ = std::move(f); }
    bool confirming() const { return confirm_ != nullptr && confirm_->visible(); }

  private:
    struct Control {
        Row row;
        std::string key;
        std::shared_ptr<eng::Label> label, value;
        std::shared_ptr<PillShape> track;
        std::shared_ptr<RoundShape> knob;
    };
    bool init();
    void addRow(Row row, const char* key, const char* textKey);
    void refresh(Control& c);
    void setSlider(Control& c, float x);
    void flip(Control& c);
    void askReset();
    void resetProgress();
    // The control row at a point, or kRows.
    Row rowAt(eng::Vec2 p) const;

    std::array<Control, kRows> controls_;
    std::shared_ptr<PillShape> resetButton_;
    std::shared_ptr<eng::Node> confirm_;
    std::shared_ptr<eng::Sprite> close_;
    int finger_ = -1;
    Row dragging_ = kRows;
    eng::Vec2 downAt_;
    unsigned sample_ = 0; // the voice heard while its slider moves
    std::function<void()> onClose_;
};

/*
 * Shows the parents' settings as rows and passes each change straight to ParentCorner. addRow()
 * fills one entry of controls_ per row; its key serves both to read the value through
 * parentValue() and to store it through change(), and refresh() redraws the control from what is
 * stored. One finger is followed at a time: dragging_ keeps the row where it began, sliders act
 * during the drag, and everything else acts on release. While the confirmation card is up, the
 * rows under it do not respond.
 */
#include "screens/ParentsScreen.h"

#include "app/globals.h"
#include "app/parents.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/settings_store.h"
#include "engine/touch.h"
#include "screens/LanguageSelection.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr Color3 kInk{40, 60, 110};
constexpr Color4 kOn{90, 180, 90, 255}, kOff{170, 170, 180, 255}, kTrack{200, 210, 230, 255},
    kKnob{255, 150, 40, 255}, kWarn{220, 90, 60, 255}, kPlain{120, 150, 200, 255};
constexpr Size kSwitch{150, 40};
// Above every menu of the screens below, the language overlay's included.
constexpr int kPriority = TouchDispatcher::kMenuPriority - 10;
// What each slider plays so that it is heard as it moves.
constexpr const char* kVoiceSample = "take a beaker.mp3";
constexpr const char* kEffectSample = "Tap sound.mp3";

std::shared_ptr<Label> text(const std::string& s, float size, Size box = {},
                            TextAlign align = TextAlign::Center) {
    auto l = Label::create(s, kFont, size, box, align);
    l->setColor(kInk);
    return l;
}

// The size is the full width and height, edges included: {200, 52} accepts 100 points to each side
// and 26 up or down.
bool near(Vec2 p, Vec2 c, Size s) {
    return std::fabs(p.x - c.x) <= s.width / 2 && std::fabs(p.y - c.y) <= s.height / 2;
}

} // namespace

std::shared_ptr<ParentsScreen> ParentsScreen::create() {
    auto layer = std::make_shared<ParentsScreen>();
    layer->init();
    return layer;
}

bool ParentsScreen::init() {
    setTouchMode(TouchMode::OneByOne, kPriority, true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    auto dim = Sprite::create("PopUp_Bg.png");
    dim->setScale(POSX, POSY);
    dim->setPosition(512 * POSX, 384 * POSY);
    addChild(dim);
    auto box = Sprite::create("PopUp_Box.png");
    box->setRotation(90);
    box->setScale(POSX, POSY);
    box->setPosition(512 * POSX, 384 * POSY);
    addChild(box);
    auto title = text(TessikMultiLanguageString("Parents Title"), 34);
    title->setPosition(512 * POSX, 645 * POSY);
    addChild(title);
    close_ = Sprite::create("PopUp_Close.png");
    close_->setScale(designScale());
    close_->setPosition(kClose.x * POSX, kClose.y * POSY);
    addChild(close_);

    // Rows up to kEffects are sliders and the rest are switches. Building, hit testing and
    // dragging all decide this by comparing with kEffects, so the order of the Row values matters.
    addRow(kVoice, "voice_volume", "Parents Voice");
    addRow(kMusic, "music_volume", "Parents Music");
    addRow(kEffects, "effects_volume", "Parents Effects");
    addRow(kCaptions, "captions", "Parents Captions");
    addRow(kVoiceLanguage, "voice_language", "Parents Voice Language");
    addRow(kReducedMotion, "reduced_motion", "Parents Reduced Motion");
    addRow(kShowMe, "show_me", "Parents Show Me");
    addRow(kUnlockAll, "unlock_all", "Parents Unlock All");

    resetButton_ = PillShape::create({340, 48}, kWarn);
    resetButton_->setPosition(kReset.x * POSX, kReset.y * POSY);
    addChild(resetButton_);
    auto resetText = text(TessikMultiLanguageString("Parents Reset"), 24);
    resetText->setColor({255, 255, 255});
    resetText->setPosition(kReset.x * POSX, kReset.y * POSY);
    addChild(resetText);

    // The confirmation: a card over the rows, hidden until asked for.
    confirm_ = Node::create();
    confirm_->setVisible(false);
    addChild(confirm_, 10);
    auto veil = PillShape::create({660, 560}, {40, 60, 110, 140}, 24);
    veil->setPosition(512 * POSX, 384 * POSY);
    confirm_->addChild(veil);
    auto card = PillShape::create({600, 330}, {255, 250, 240, 255}, 28);
    card->setPosition(512 * POSX, 340 * POSY);
    confirm_->addChild(card);
    auto question = text(TessikMultiLanguageString("Parents Reset Question"), 26, {520, 170});
    question->setPosition(512 * POSX, 400 * POSY);
    confirm_->addChild(question);
    // These buttons are only pictures. onTouchEnded() tests the same centres with a size of 200 by
    // 52 written out there, so a change here must be made in both places.
    auto button = [this](Vec2 at, Color4 colour, const char* key) {
        auto b = PillShape::create({200, 52}, colour);
        b->setPosition(at.x * POSX, at.y * POSY);
        confirm_->addChild(b);
        auto l = text(TessikMultiLanguageString(key), 24);
        l->setColor({255, 255, 255});
        l->setPosition(at.x * POSX, at.y * POSY);
        confirm_->addChild(l);
    };
    button(kConfirmYes, kWarn, "Parents Reset Yes");
    button(kConfirmNo, kPlain, "Parents Cancel");
    return true;
}

// Ends with refresh(), which needs the track and value label already made; it also gives a
// slider's knob its first position.
void ParentsScreen::addRow(Row row, const char* key, const char* textKey) {
    Control& c = controls_[row];
    c.row = row;
    c.key = key;
    const float y = rowY(row) * POSY;
    // Arabic reads from the right: its names end beside their controls.
    c.label = text(TessikMultiLanguageString(textKey), 24, {250, 36},
                   LanguageID == 8 ? TextAlign::Right : TextAlign::Left);
    c.label->setPosition(340 * POSX, y - 6 * POSY);
    addChild(c.label);
    if (row <= kEffects) {
        c.track = PillShape::create({kSliderWidth, 12}, kTrack);
        c.track->setPosition((kSliderLeft + kSliderWidth / 2) * POSX, y);
        addChild(c.track);
        c.knob = RoundShape::create(16, 0, kKnob);
        addChild(c.knob);
        c.value = text("", 24);
        c.value->setPosition(790 * POSX, y);
    } else {
        c.track = PillShape::create(row == kVoiceLanguage ? Size{250, 40} : kSwitch, kOff);
        c.track->setPosition(kSwitchX * POSX, y);
        addChild(c.track);
        c.value = text("", 22);
        c.value->setColor({255, 255, 255});
        c.value->setPosition(kSwitchX * POSX, y);
    }
    addChild(c.value);
    refresh(c);
}

void ParentsScreen::refresh(Control& c) {
    const std::string v = parentValue(ParentCorner::get().settings(), c.key);
    const float y = rowY(c.row) * POSY;
    // Only sliders have a knob, so its presence tells the kinds apart. The stored value must be a
    // number, as std::stoi throws otherwise; "75" puts the knob three quarters along the track.
    if (c.knob) {
        const float share = float(std::stoi(v)) / 100;
        c.knob->setPosition((kSliderLeft + share * kSliderWidth) * POSX, y);
        c.value->setString(v + " %");
    } else if (c.row == kVoiceLanguage) {
        // Any value other than "english" is shown as the game's language, just as anything but
        // "on" is shown as off below.
        const bool english = v == "english";
        c.value->setString(
            TessikMultiLanguageString(english ? "Parents Voice English" : "Parents Voice Game"));
        c.track->setColor4(english ? kOn : kPlain);
    } else {
        const bool on = v == "on";
        c.value->setString(TessikMultiLanguageString(on ? "Parents On" : "Parents Off"));
        c.track->setColor4(on ? kOn : kOff);
    }
}

// Gives kRows when no row is hit. Sliders answer 24 points past both ends, so 0 and 100 % are easy
// to reach; the other rows answer only on their drawn track.
ParentsScreen::Row ParentsScreen::rowAt(Vec2 p) const {
    for (int r = 0; r < kRows; ++r) {
        const float y = rowY(Row(r)) * POSY;
        if (std::fabs(p.y - y) > 24 * POSY) continue;
        if (r <= kEffects) {
            if (p.x >= (kSliderLeft - 24) * POSX && p.x <= (kSliderLeft + kSliderWidth + 24) * POSX)
                return Row(r);
        } else if (near(p, {kSwitchX * POSX, y}, controls_[size_t(r)].track->contentSize())) {
            return Row(r);
        }
    }
    return kRows;
}

bool ParentsScreen::onTouchBegan(Touch& touch) {
    // Every touch is this screen's while it shows; only one finger works it at a time.
    if (!visible()) return false;
    // A second finger is swallowed, not passed to the screens below.
    if (finger_ >= 0) return true;
    finger_ = touch.id;
    downAt_ = convertTouchToNodeSpace(touch);
    // With the card up the press counts as no row, so no slider can move behind it.
    dragging_ = confirming() ? kRows : rowAt(downAt_);
    if (dragging_ <= kEffects) {
        if (dragging_ == kVoice) {
            // The previous sample is stopped first, so repeated presses do not pile up voices. Its
            // handle is kept for Close().
            audio().stopEffect(sample_);
            sample_ = audio().playEffect(kVoiceSample);
        }
        // A press anywhere on the track moves the knob there at once, without a drag.
        setSlider(controls_[dragging_], downAt_.x);
    }
    return true;
}

void ParentsScreen::onTouchMoved(Touch& touch) {
    // Only x is used after the press, so the finger may wander above or below the row and still
    // move the slider.
    if (touch.id != finger_ || dragging_ > kEffects) return;
    setSlider(controls_[dragging_], convertTouchToNodeSpace(touch).x);
}

void ParentsScreen::onTouchEnded(Touch& touch) {
    if (touch.id != finger_) return;
    // The finger and row are cleared before any action, since Close() below may remove this layer;
    // the row lives on in a local.
    finger_ = -1;
    const Row row = dragging_;
    dragging_ = kRows;
    const Vec2 p = convertTouchToNodeSpace(touch);
    // The slider has already stored its value during the drag.
    if (row <= kEffects) return;
    // A tap: it must end where it began.
    if (std::hypot(p.x - downAt_.x, p.y - downAt_.y) > 30) return;
    if (confirming()) {
        if (near(p, {kConfirmYes.x * POSX, kConfirmYes.y * POSY}, {200, 52})) {
            audio().playEffect("other button.mp3");
            resetProgress();
            confirm_->setVisible(false);
        } else if (near(p, {kConfirmNo.x * POSX, kConfirmNo.y * POSY}, {200, 52})) {
            audio().playEffect("other button.mp3");
            confirm_->setVisible(false);
        }
        return;
    }
    // A switch is chosen by where the press began, and the release may lie up to 30 points away.
    // Reset and close are tested at the release point.
    if (row < kRows) {
        flip(controls_[row]);
    } else if (near(p, {kReset.x * POSX, kReset.y * POSY}, resetButton_->contentSize())) {
        askReset();
    } else if (close_->boundingBox().contains(p)) {
        Close();
    }
}

void ParentsScreen::setSlider(Control& c, float x) {
    // Back from screen to design units, then clamped, so a finger beyond either end gives 0 or
    // 100. A share of 0.52 rounds to 50 and 0.53 to 55.
    const float share = std::clamp((x / POSX - kSliderLeft) / kSliderWidth, 0.0f, 1.0f);
    // Steps of 5 %: fine enough to set, coarse enough to come back to.
    const int value = int(std::lround(share * 20)) * 5;
    // Many moves fall within the same 5 % step; returning here avoids storing the value and
    // replaying the sample for each of them.
    if (std::to_string(value) == parentValue(ParentCorner::get().settings(), c.key)) return;
    ParentCorner::get().change(c.key, std::to_string(value));
    refresh(c);
    if (c.row == kEffects) audio().playEffect(kEffectSample);
}

void ParentsScreen::flip(Control& c) {
    audio().playEffect("other button.mp3");
    // The stored value decides the new one, not what the control shows. Anything but "english" or
    // "on" turns into that value.
    const std::string v = parentValue(ParentCorner::get().settings(), c.key);
    std::string next;
    if (c.row == kVoiceLanguage)
        next = v == "english" ? "game" : "english";
    else
        next = v == "on" ? "off" : "on";
    ParentCorner::get().change(c.key, next);
    refresh(c);
}

void ParentsScreen::askReset() {
    audio().playEffect("other button.mp3");
    // Nothing is erased yet; resetProgress() runs only from the card's yes button.
    confirm_->setVisible(true);
}

void ParentsScreen::resetProgress() {
    // The progress is the stored "phase": back to the first experiment only. The language stays.
    SettingsStore& store = settings();
    store.setInt("phase", 1);
    store.flush();
    // With everything unlocked the map would still show all twelve experiments bright, hiding the
    // reset, so that setting goes off too. This change does not pass through flip(), hence the
    // separate refresh().
    if (ParentCorner::get().settings().unlockAll) {
        ParentCorner::get().change("unlock_all", "off");
        refresh(controls_[kUnlockAll]);
    }
}

void ParentsScreen::Close() {
    audio().playEffect("other button.mp3");
    // A voice sample may still be playing when the screen goes.
    audio().stopEffect(sample_);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // Moved to a local because removeFromParent() may release the last reference and destroy this
    // object with onClose_. No member may be used after the removal.
    auto onClose = std::move(onClose_);
    removeFromParent();
    if (onClose) onClose();
}

// With the card up, the back key acts as cancel: the progress is kept and the screen stays open.
void ParentsScreen::onBackKey() {
    if (confirming())
        confirm_->setVisible(false);
    else
        Close();
}

#include "screens/ConclusionPopup.h"

#include "app/globals.h"
#include "app/host.h"
#include "app/scene_factory.h"
#include "app/stored_values.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/settings_store.h"
#include "lab/PlayArea.h"
#include "lab/lab_util.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace eng;

namespace {

constexpr int kLastExperiment = 12;
constexpr int kArabic = 8;

std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

} // namespace

std::shared_ptr<ConclusionPopup> ConclusionPopup::create() {
    auto popup = std::make_shared<ConclusionPopup>();
    return popup->init() ? popup : nullptr;
}

std::shared_ptr<Scene> ConclusionPopup::scene() {
    auto s = Scene::create();
    if (auto popup = create()) s->addChild(popup);
    return s;
}

void registerConclusionPopup() {
    registerPopupScene([] { return ConclusionPopup::scene(); });
}

float ConclusionPopup::instructionSeconds(int n) {
    if (n < 1 || n > kLastExperiment) return -1;
    return n == 3 ? 9.5f : 8.0f;
}

float ConclusionPopup::conclusionSeconds(int n) {
    static constexpr float kSeconds[kLastExperiment] = {10, 18, 12, 11, 16, 13, 10, 9, 13.5f, 11, 10, 10};
    if (n < 1 || n > kLastExperiment) return -1;
    return kSeconds[n - 1];
}

bool ConclusionPopup::init() {
    from_class = false;
    setTouchEnabled(true);
    TessikPromotion_HideMoreButton();
    TessikPromotion_ShowHomeScreenPopup(false);

    conclusion_ = isOpenConlusion;
    if (!conclusion_) {
        playArea_ = PlayArea::create();
        addChild(playArea_);
        playArea_->settings->Btn_Hide();
    }

    // A dimmed full-screen item in a touch-claiming menu: in instruction mode it keeps every touch from the
    // lab stage underneath.
    backgroundItem_ = MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", nullptr);
    backgroundItem_->setScale(2 * POSX, POSY);
    backgroundItem_->setPosition(512 * POSX, 384 * POSY);
    backgroundItem_->setOpacity(150);
    backgroundMenu_ = Menu::createWithItems(backgroundItem_);
    if (conclusion_)
        addChild(backgroundMenu_);
    else
        playArea_->addChild(backgroundMenu_, 10000);
    backgroundMenu_->setPosition(0, 0);

    TessikPromotion_HideMoreButton();

    const Size win = Director::get().winSize();
    panel_ = Layer::create();
    panel_->setContentSize(win);
    if (conclusion_)
        addChild(panel_);
    else
        playArea_->addChild(panel_, 100000);
    panel_->setPosition(0, -win.height);

    panelSprite_ = Sprite::create("StoreInApp_popup2.png");
    panelSprite_->setScale(1.17f * POSX, POSY);
    panelSprite_->setPosition(512 * POSX, 380.919556f * POSY);
    panel_->addChild(panelSprite_);

    // The text wraps in the panel picture's own size, less a margin.
    const Size box{panelSprite_->contentSize().width - 70, panelSprite_->contentSize().height};
    // The text starts at the left edge; Arabic starts its lines at the right.
    label_ = Label::create("Hi", "Arial Rounded MT Bold", 40, box,
                           LanguageID == kArabic ? TextAlign::Right : TextAlign::Left);
    label_->setScale(POSX, POSY);
    label_->setPosition(500.002533f * POSX, 350 * POSY);
    label_->setOpacity(0);
    panel_->addChild(label_);

    if (conclusion_) {
        backgroundItem_->setEnabled(false);
        panel_->setPosition(0, -win.height);
    } else {
        OpenInstruction(1);
        // The instruction's text comes in a second and the conclusion's after the experiment, in a label as
        // this one is made: both are laid out and drawn meanwhile, off the main thread.
        LabelSpec instruction = label_->spec();
        instruction.text = TessikMultiLanguageString(numbered("Instruction%d", phase));
        Label::prepare(instruction);
        LabelSpec conclusion = label_->spec();
        conclusion.text = TessikMultiLanguageString(numbered("Conclusion%d", phase));
        if (LanguageID != 0) conclusion.size -= 5;
        Label::prepare(conclusion);
    }
    return true;
}

void ConclusionPopup::OpenInstruction(int delay) {
    scheduleOnce(
        "StartInstruction", [this] { StartInstruction(); }, float(delay));
}

void ConclusionPopup::OpenConclusion(int delay) {
    scheduleOnce(
        "StartConclusion", [this] { StartConclusion(); }, float(delay));
}

void ConclusionPopup::StartInstruction() {
    isOpenConlusion = true;
    panel_->runAction(MoveTo::create(1.5f, {0, 0}));
    label_->setString(TessikMultiLanguageString(numbered("Instruction%d", phase)));
    label_->runAction(FadeIn::create(2));
    scheduleOnce(
        "StartInstructionSound", [this] { StartInstructionSound(); }, 1.8f);
    if (float t = instructionSeconds(phase); t >= 0)
        scheduleOnce(
            "Navigation", [this] { Navigation(); }, t);
}

void ConclusionPopup::StartConclusion() {
    if (LanguageID != 0) label_->setFontSize(label_->fontSize() - 5);
    panel_->runAction(MoveTo::create(0.2f, {0, 0}));
    label_->setString(TessikMultiLanguageString(numbered("Conclusion%d", phase)));
    label_->runAction(FadeIn::create(2));
    scheduleOnce(
        "StartConclusionSound", [this] { StartConclusionSound(); }, 1.8f);
    if (float t = conclusionSeconds(phase); t >= 0)
        scheduleOnce(
            "unLoadView", [this] { unLoadView(); }, t);
}

namespace {
// The narrations are the background music, always at full volume whatever the sound setting.
void narrate(const std::string& file) {
    is_conclusion_screen = true;
    AudioEngine& a = audio();
    a.stopMusic();
    a.setMusicVolume(1.0f);
    a.playMusic(file, false);
}
} // namespace

void ConclusionPopup::StartInstructionSound() {
    // A scene that is fading out (the Back key was pressed) starts nothing new.
    if (lab::isLeaving(this)) return;
    narrate(numbered("Instruction%d.mp3", phase));
}

void ConclusionPopup::StartConclusionSound() {
    if (lab::isLeaving(this)) return;
    narrate(numbered("Conclusion%d.mp3", phase));
}

void ConclusionPopup::Navigation() {
    if (lab::isLeaving(this)) return;
    is_conclusion_screen = false;
    AudioEngine& a = audio();
    a.stopMusic();
    a.playMusic("main screen.mp3", true);
    a.setMusicVolume(0.1f);
    TessikPromotion_HideMoreButton();
    // An experiment that is not built behaves like an unknown number: the popup stays.
    if (auto next = makeExperimentScene(phase)) Director::get().replaceScene(std::move(next));
}

void ConclusionPopup::unLoadView() {
    if (lab::isLeaving(this)) return;
    // Removing keeps this popup alive until the frame ends, so the rest of this call is safe.
    removeFromParent(true);
    is_conclusion_screen = false;
    if (phase == kLastExperiment) {
        phase = 1;
        Director::get().replaceScene(HelloWorld::scene());
        return;
    }
    SettingsStore& store = settings();
    const int stored = storedProgress();
    const int finished = phase;
    phase = finished + 1;
    // The progress only grows: replaying an earlier experiment must not lock the experiments already reached.
    store.setInt("phase", std::max(stored, phase));
    store.flush();
    Director::get().replaceScene(Levelscreen::scene(), 1.0f);
}

void ConclusionPopup::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint_ = touches.front()->location;
}
void ConclusionPopup::onTouchesMoved(const std::vector<Touch*>& touches) {
    onTouchesBegan(touches);
}
void ConclusionPopup::onTouchesEnded(const std::vector<Touch*>& touches) {
    onTouchesBegan(touches);
}

void ConclusionPopup::onExit() {
    // Whatever leaves the popup (the end, the Back key) also ends its narration's claim on the music volume.
    is_conclusion_screen = false;
    Layer::onExit();
}

/*
 * Builds an experiment's scene and gives its steps their common services: touches, narration,
 * sound effects, bursts and the closing popup. Creation runs the experiment's three hooks once the
 * lab stage exists, and afterwards each touch event is reduced to one stored point and handed to a
 * virtual handler. Work due later goes through keyed schedules or action sequences on the scene.
 * Several of these ask lab::isLeaving when they fall due, because the Back key may have been
 * pressed during the wait.
 */
#include "lab/ExperimentScene.h"

#include "app/host.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/query.h"
#include "lab/Assist.h"
#include "lab/ParticleSetup.h"
#include "screens/ConclusionPopup.h"

#include <algorithm>
#include <cmath>

using namespace eng;

bool ExperimentScene::build() {
    const ScreenNameAt nameAt = screenNameAt();
    // Called at each of the four moments with that moment's value; just the one equal to nameAt
    // sends, so a creation reports one screen name.
    auto sendName = [&](ScreenNameAt when) {
        if (when == nameAt) GoogleAnalytics::sendScreen("Brimlab_" + className(this));
    };
    from_class = true;
    setTouchEnabled(true);
    sendName(ScreenNameAt::kFirst);
    winSize_ = Director::get().winSize();
    // The stage must exist before the hooks below run: addSprite with a null parent, hint() and
    // settingsOverlay() all go through lab_.
    lab_ = PlayArea::create();
    addChild(lab_, 0);
    sendName(ScreenNameAt::kAfterLabStage);
    PlayArea_Create();
    Button_Create();
    sendName(ScreenNameAt::kAfterButtons);
    Begin();
    sendName(ScreenNameAt::kLast);
    // Above the stage and everything on it (the conclusion popup included); it takes no touches.
    assist_ = Assist::create(*this);
    addChild(assist_, Assist::kZ);
    return true;
}

std::optional<Rect> ExperimentScene::shownBox(const Node* node) {
    if (!node || !node->isRunning()) return std::nullopt;
    // A hidden ancestor hides the node too, so the whole parent chain is checked; opacity is
    // tested on the node alone.
    for (const Node* n = node; n; n = n->parent())
        if (!n->visible()) return std::nullopt;
    if (node->opacity() == 0) return std::nullopt;
    const Rect local{0, 0, node->contentSize().width, node->contentSize().height};
    const Vec2 a = node->convertToWorldSpace(local.origin);
    const Vec2 b = node->convertToWorldSpace({local.maxX(), local.maxY()});
    // A mirrored node turns its corners round, so the smaller coordinate and the absolute
    // difference are taken: corners at x 300 and 200 give a box from 200, 100 wide.
    const Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const Rect screen{0, 0, Director::kDesignWidth, Director::kDesignHeight};
    if (box.size.width <= 0 || box.size.height <= 0 || !box.intersects(screen)) return std::nullopt;
    return box;
}

// --- touches

void ExperimentScene::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // Only the first touch of the batch counts. The point is stored before the handler runs, so
    // touchPoint() already agrees with p inside it.
    touchPoint_ = convertTouchToNodeSpace(*touches.front());
    touchBegan(touchPoint_);
}

void ExperimentScene::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertTouchToNodeSpace(*touches.front());
    touchMoved(touchPoint_);
}

void ExperimentScene::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint_ = convertTouchToNodeSpace(*touches.front());
    touchEnded(touchPoint_);
}

// --- narration and sound effects

void ExperimentScene::openAppreciation() {
    appreciationGate_ = true;
    after("enable_appreciation", 1.0f, [this] { enable_appreciation(); });
}

void ExperimentScene::enable_appreciation() {
    appreciationGate_ = true;
}

void ExperimentScene::sound_APPRECIATION() {
    // A narration due while the scene fades out after the Back key would go on over the next screen. (At
    // creation the scene is not running yet and speaks.)
    if (isRunning() && lab::isLeaving(this)) return;
    if (!appreciationGate_) return;
    // Closing the gate before speaking drops requests made during the next second; they are not
    // queued. The second is used up even when soundIndex_ has no entry in the table.
    appreciationGate_ = false;
    after("enable_appreciation", 1.0f, [this] { enable_appreciation(); });
    speak(soundIndex_);
}

const ExperimentScene::Narration* ExperimentScene::narration(int index) const {
    for (const Narration& n : narrations_)
        if (n.index == index) return &n;
    return nullptr;
}

void ExperimentScene::speak(int index) {
    const Narration* n = narration(index);
    if (!n) return;
    // Looked up again when it is due, so that the schedule holds no reference into the table.
    auto play = [this, index] {
        if (const Narration* m = narration(index)) m->run ? m->run() : void(audio().playEffect(m->file));
    };
    // Delayed narrations share one key, so a second one asked for before the first is due takes
    // its place.
    if (n->delay > 0)
        after("narration", n->delay, play);
    else
        play();
}

unsigned ExperimentScene::replaceNarration(const std::string& file) {
    // narrationId_ is set only here and by Voice::kKept, so a narration started as kPlain is never
    // cut off by this call.
    audio().stopEffect(narrationId_);
    narrationId_ = audio().playEffect(file);
    return narrationId_;
}

void ExperimentScene::narrate(const std::string& file, Voice voice) {
    // A step that ends while the scene fades out after the Back key would be heard on the next screen.
    if (lab::isLeaving(this)) return;
    switch (voice) {
    case Voice::kPlain:
        audio().playEffect(file);
        break;
    case Voice::kCutPrevious:
        replaceNarration(file);
        break;
    case Voice::kKept:
        narrationId_ = audio().playEffect(file);
        break;
    }
}

void ExperimentScene::narrateAfter(float delay, const std::string& file, Voice voice) {
    // The file name is captured by value because the caller's string may be gone when the delay
    // ends. Whether the scene is being left is decided then, inside narrate().
    runOnScene(seq(wait(delay), call([this, file, voice] { narrate(file, voice); })));
}

void ExperimentScene::sound_SFX(int n) {
    // The loop does not stop at the first match: a number entered twice plays both files.
    for (const auto& [number, file] : soundEffects_)
        if (number == n) audio().playEffect(file);
}

// --- bursts and the end

std::shared_ptr<Sprite> ExperimentScene::addSprite(Node* parent, int z, const std::string& file,
                                                   SpriteOptions o) {
    auto s = Sprite::create(file);
    s->setAnchor(o.anchor);
    s->setPosition(o.pos);
    s->setScale(o.scaleX, o.scaleY);
    s->setRotation(o.rotation);
    s->setVisible(o.visible);
    (parent ? parent : lab_.get())->addChild(s, z);
    return s;
}

void ExperimentScene::particles() {
    particleSystem_ = ParticleSystem::create("Z_Fernhollow_locks.plist");
    particleSystem_->setScale(POSY);
    particleSystem_->setPosition(particlePoint_.x + (particlesAddI5_ ? float(I5_Height) : 0),
                                 particlePoint_.y);
    addChild(particleSystem_, 10000);
    particleSystem_->resetSystem();
    audio().playEffect("particle.mp3");
}

void ExperimentScene::burst(Vec2 at, float delay) {
    stageParticles()->ResetParticle(false, at, delay);
}

void ExperimentScene::celebrate(float delay) {
    auto layer = ParticleSetup::create();
    // One below the conclusion popup's 5000 on the same stage, so the popup covers a burst still
    // running.
    lab_->addChild(layer, 4999);
    layer->ResetParticle(true, lab::atKeepX(512, 384), delay);
}

void ExperimentScene::finish(const Ending& e) {
    // Both delays count from this call, not one after the other. With burstDelay 1, popupDelay 3
    // and sayingSeconds 4, the burst comes at 1 s, the narration at 3 s and the popup at 7 s.
    celebrate(e.burstDelay);
    if (e.saying.empty())
        runOnScene(seq(wait(e.popupDelay), call([this] { Call_final_Popup(); })));
    else
        runOnScene(
            seq(wait(e.popupDelay), say(e.saying, e.sayingSeconds), call([this] { Call_final_Popup(); })));
}

void ExperimentScene::CreateStepBurst(const char* file, int z) {
    stepBurst_ = ParticleSystem::create(file);
    stepBurst_->setPosition(kOffScreen, kOffScreen);
    stepBurst_->setScale(POSX, POSY);
    stepBurst_->stopSystem();
    lab_->addChild(stepBurst_, z);
}

void ExperimentScene::ResetParticle(float delay, Vec2 point) {
    if (!stepBurst_) return;
    // The burst moves at once but fires later under a single key. A second call within the delay
    // therefore moves it again and restarts the wait, and the first point gets no burst.
    stepBurst_->setPosition(lab::atKeepX(point.x, point.y));
    scheduleOnce(
        "RESETPARTICLEZONE", [this] { RESETPARTICLEZONE(); }, delay);
}

void ExperimentScene::RESETPARTICLEZONE() {
    if (lab::isLeaving(this) || !stepBurst_) return;
    audio().playEffect("particle.mp3");
    stepBurst_->resetSystem();
}

void ExperimentScene::Apply_Scale_In_Out_Action(Node* sprite) {
    const float s = designScale();
    // Both scales are absolute, so the node settles on the design scale whatever it had before.
    // With the default pulse and s = 0.5 it goes to 0.525 in one second and back to 0.5 in the
    // next.
    sprite
        ->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(pulse_.seconds, pulse_.factor * s),
                                                           ScaleTo::create(pulse_.seconds, s))))
        ->setTag(kPulseTag);
}

void ExperimentScene::Call_final_Popup() {
    // Left with the Back key or the menu button in the meantime: the popup is not opened on the way out.
    if (lab::isLeaving(this)) return;
    settingsOverlay()->Btn_Hide();
    settingsOverlay()->Setting_Gose_Out_Of_Screen();
    auto popup = ConclusionPopup::create();
    if (!popup) return;
    lab_->addChild(popup, 5000);
    // Shifts the popup left from the position it already has, so this must run once per popup,
    // before it opens.
    popup->setPosition(popup->position().x - float(I5_Height), popup->position().y);
    popup->OpenConclusion(0);
}

#include "app/scene_factory.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/sprite.h"

#include <array>
#include <string>

namespace {

SceneFactory gPopup;
std::array<SceneFactory, 13> gExperiments; // index = phase; 0 unused
SpriteEffect gShake;

void builtInShake(eng::Sprite* sprite) {
    sprite->stopAllActions();
    auto by = [](float x, float y) { return eng::MoveBy::create(0.025f, {x * POSX, y * POSY}); };
    sprite->runAction(
        eng::Repeat::create(eng::Sequence::create(by(5, 5), by(-5, -5), by(-5, 5), by(5, -5)), 4));
}

// What the screens that show one experiment of several do not tell by their class: the experiment, and for
// the popup whether it opens as the instruction or the conclusion.
std::string gameSceneKey(const eng::Scene& scene) {
    std::string key = eng::sceneClassName(scene);
    const bool popup = key == "ConclusionPopup";
    if (popup || key == "Levelscreen" || key == "BrimlabLevel") key.append(" ").append(std::to_string(phase));
    if (popup) key.append(isOpenConlusion ? " conclusion" : " instruction");
    return key;
}

// The plan of what each scene asks for, made from the play-throughs (bench/scene_plan.py writes it).
constexpr char kScenePlan[] =
#include "app/scene_plan.inc"
    ;

// Before main: the plan and the keys are the game's, whichever of its modules the program links.
const bool gScenePlanSet = [] {
    eng::setSceneKeyFunction(gameSceneKey);
    eng::scenePicturePlan().seed(kScenePlan);
    return true;
}();

} // namespace

void registerPopupScene(SceneFactory make) {
    gPopup = std::move(make);
}

void registerExperimentScene(int phase, SceneFactory make) {
    if (phase >= 1 && phase <= 12) gExperiments[size_t(phase)] = std::move(make);
}

void registerShakeEffect(SpriteEffect effect) {
    gShake = std::move(effect);
}

void clearSceneRegistry() {
    gPopup = nullptr;
    for (auto& f : gExperiments)
        f = nullptr;
    gShake = nullptr;
}

std::shared_ptr<eng::Scene> makePopupScene() {
    return gPopup ? gPopup() : nullptr;
}

std::shared_ptr<eng::Scene> makeExperimentScene(int phase) {
    if (phase < 1 || phase > 12 || !gExperiments[size_t(phase)]) return nullptr;
    return gExperiments[size_t(phase)]();
}

void shakeEffect(eng::Sprite* sprite) {
    if (!sprite) return;
    if (gShake)
        gShake(sprite);
    else
        builtInShake(sprite);
}

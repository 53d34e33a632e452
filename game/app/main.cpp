// A test scene on the real platform layer, until the game's own launch sequence takes this place: the lab
// room, a turning flask, a label in three scripts, a bottle that fills as a progress bar, and a sound at start.
//
//   brimlab                                                       a window
//   brimlab --headless --quit-after 1 --screenshot-every 0.5 DIR  two screenshots, no window, no sound card
#include "engine/action.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/command_line.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {

class TestScene : public eng::ApplicationDelegate {
  public:
    bool didFinishLaunching() override {
        auto& director = eng::Director::get();
        auto scene = eng::Scene::create();

        // A missing picture shows as a magenta checker, so the scene stands even before the assets are built.
        auto room = eng::Sprite::create("BackGround.png");
        room->setPosition(512, 384);
        scene->addChild(room, -1);

        auto flask = eng::Sprite::create("pink_Bottle.png");
        flask->setPosition(300, 420);
        flask->runAction(eng::RepeatForever::create(eng::RotateBy::create(4, 360)));
        scene->addChild(flask);

        auto label = eng::Label::create("Brimlab · مختبر برملاب · ब्रिमलैब प्रयोगशाला", "Arial Rounded MT Bold", 40);
        label->setPosition(512, 680);
        label->setColor({255, 240, 120});
        scene->addChild(label, 2);

        auto bar = eng::ProgressTimer::create(eng::Sprite::create("Blue_Bottle.png"));
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({0, 1});
        bar->setPosition(700, 420);
        bar->setScale(1.5f);
        bar->runAction(eng::RepeatForever::create(eng::ProgressFromTo::create(2, 0, 100)));
        scene->addChild(bar);

        // The particle burst of the test scene goes here once the particle system lands: a burst at the flask
        // each time the bottle is full.

        eng::audio().playEffect("particle.mp3");
        director.runWithScene(scene);
        return true;
    }
    void didEnterBackground() override {
        eng::Director::get().stopAnimation();
        eng::audio().pauseAllEffects();
    }
    void willEnterForeground() override {
        eng::Director::get().startAnimation();
        eng::audio().resumeAllEffects();
    }
};

} // namespace

int main(int argc, char** argv) {
    eng::RunOptions options;
    eng::CommandLine cl("brimlab", "A science game for young children (engine test scene).");
    cl.addEngineOptions(options);
    if (auto status = cl.parse(argc, argv)) return *status;
    TestScene game;
    return eng::runApplication(game, options);
}

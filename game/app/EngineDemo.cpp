/*
 * Builds one scene by hand and runs it, so that sprites, actions, a label, a progress timer,
 * particles and audio work together without game code. The scene is complete before the director
 * gets it; repeating actions then drive it, while the background and foreground calls stop and
 * restart animation and effects.
 */
#include "app/EngineDemo.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/sprite.h"

using namespace eng;

bool EngineDemo::didFinishLaunching() {
    auto scene = Scene::create();

    auto room = Sprite::create("BackGround.png");
    room->setPosition(512, 384);
    scene->addChild(room, -1);

    auto flask = Sprite::create("pink_Bottle.png");
    flask->setPosition(300, 420);
    flask->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    scene->addChild(flask);

    auto label = Label::create("Brimlab · مختبر برملاب · ब्रिमलैब प्रयोगशाला", "Arial Rounded MT Bold", 40);
    label->setPosition(512, 680);
    label->setColor({255, 240, 120});
    scene->addChild(label, 2);

    auto bar = ProgressTimer::create(Sprite::create("Blue_Bottle.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPosition(700, 420);
    bar->setScale(1.5f);
    scene->addChild(bar);

    auto burst = ParticleSystem::create("Z_Fernhollow_locks.plist");
    burst->setPosition(700, 520);
    // Stopped at once, so that the first burst waits for the callback that follows the two-second
    // fill.
    burst->stopSystem();
    scene->addChild(burst, 3);
    // The callback captures this plain pointer, so the burst must live as long as the bar's
    // repeating action.
    ParticleSystem* sparkle = burst.get();
    bar->runAction(RepeatForever::create(Sequence::create(
        ProgressFromTo::create(2, 0, 100), CallFunc::create([sparkle] { sparkle->resetSystem(); }))));

    audio().playEffect("particle.mp3");
    Director::get().runWithScene(scene);
    return true;
}

void EngineDemo::didEnterBackground() {
    Director::get().stopAnimation();
    audio().pauseAllEffects();
}

void EngineDemo::willEnterForeground() {
    Director::get().startAnimation();
    audio().resumeAllEffects();
}

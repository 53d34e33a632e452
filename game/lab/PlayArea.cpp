/*
 * Builds the play scene from sprites laid out in design coordinates and keeps its decoration
 * moving. init() creates the sprites first, because the idle loops read their positions and
 * animate them, and then adds the hint, particle and settings layers. Timers running on this layer
 * call the flask and pouch effects again and again, while each bubble carries its own endless
 * actions. Touches only update a stored point, and the scene is left by replacing it with the
 * popup or the level screen.
 */
#include "lab/PlayArea.h"

#include "app/globals.h"
#include "app/host.h"
#include "app/motion.h"
#include "app/scene_factory.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/random.h"
#include "lab/MyFacility.h"
#include "screens/Levelscreen.h"

#include <cstdio>

using namespace eng;

std::shared_ptr<PlayArea> PlayArea::create() {
    auto p = std::make_shared<PlayArea>();
    p->init();
    return p;
}

std::shared_ptr<Scene> PlayArea::scene() {
    auto s = Scene::create();
    s->addChild(create());
    return s;
}

// Takes x and y in design points and scales them to the window; minusI then moves the sprite left
// by I5_Height, which is subtracted after scaling and so is not in design points.
std::shared_ptr<Sprite> PlayArea::add(const char* image, float x, float y, int z, bool minusI) {
    auto s = Sprite::create(image);
    s->setPosition(x * POSX - (minusI ? float(I5_Height) : 0), y * POSY);
    s->setScale(POSX, POSY);
    addChild(s, z);
    return s;
}

void PlayArea::init() {
    setTouchEnabled(true);
    setKeypadEnabled(true);

    background_ = add(checkwinsize == 1 ? "BG_Iphome_5.png" : "BackGround.png", 512, 384);
    pinkFlask_ = add("pink_Bottle.png", 708, 476);
    pinkSmoke_ = add("Pink_Smoke_Animation_13.png", 707, 538);
    blueFlask_ = add("Blue_Bottle.png", 649, 479);
    blueSmoke_ = add("Blue_Smoke_Animation_13.png", 648, 544);
    pouch_ = add("Pouch_Animation_1.png", 713, 559);
    // The anchor lies near the bottom of the picture, so the pouch squashes and stretches from its
    // base instead of its middle.
    pouch_->setAnchor({0.4f, 0.05f});
    pouchFrame_ = 1;
    const char* bubbleImages[3] = {"Green_Bubbles.png", "Blue_Bubbles.png", "Pink_Bubbles.png"};
    const Vec2 topAt[3] = {{669, 715}, {639, 690}, {615, 685}};
    // The green bubble starts at scale 0 and cannot be seen until bubble() first grows it.
    const float topScale[3] = {0, 0.75f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        topBubbles_[i] = add(bubbleImages[i], topAt[i].x, topAt[i].y);
        topBubbles_[i]->setScale(topScale[i] * designScale());
    }
    desk_ = add("Desk.png", 473, 182);
    panelBack_ = add("Panle_Back_Part.png", 105, 383, 0, true);
    panelFront_ = add("Panle_Front_Part.png", 105, 383, 0, true);
    const Vec2 trayAt[6] = {{124, 588}, {80, 594}, {35, 590}, {124, 301}, {80, 293}, {35, 296}};
    // The remainder repeats the three pictures: 0 and 3 are green, 1 and 4 blue, 2 and 5 pink. The
    // tray table in startIdleLoops() uses the same indices, so keep both in one order.
    for (int i = 0; i < 6; ++i)
        trayBubbles_[i] = add(bubbleImages[i % 3], trayAt[i].x, trayAt[i].y, 0, true);

    // The item sits at the menu's origin, so the menu's position places it and the anchor makes it
    // hang from the top edge or stand on the bottom one. At z 50 it lies above the panel front and
    // the tray bubbles.
    auto shield = [this](const char* image, float y, Vec2 anchor) {
        auto item = MenuItemImage::create(image, image, [this](MenuItem*) { Dummy_Fun(); });
        item->setAnchor(anchor);
        item->setPosition(0, 0);
        auto menu = Menu::createWithItems(item);
        menu->setPosition(110 * POSX - float(I5_Height), y * POSY);
        addChild(menu, 50);
        return menu;
    };
    topShield_ = shield("top_dummy.png", 768, {0.5f, 1});
    bottomShield_ = shield("bottom_dummy.png", 0, {0.5f, 0});

    startIdleLoops();
    // Raises the panel front and the tray bubbles above the desk and the rest at z 0, but keeps
    // them below the hint pointer at 22.
    reorderChild(panelFront_.get(), 20);
    for (auto& b : trayBubbles_)
        reorderChild(b.get(), 20);

    hint = HintAnimation::create();
    addChild(hint, 22);
    particles = ParticleSetup::create();
    addChild(particles, 50);
    settings = SettingButtons::create();
    addChild(settings, 30);
    GoogleAnalytics::sendScreen("Brimlab_PlayArea");
}

void PlayArea::startIdleLoops() {
    // Both waits belong to the repeated sequence, so a round lasts first + after. If the random
    // number is 0.5, the pink flask first wobbles after 1 s and then every 3 s. The number is
    // drawn once per loop and stays the same for all its rounds.
    auto loop = [this](float first, void (PlayArea::*effect)(), float after) {
        runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(first), CallFunc::create([this, effect] { (this->*effect)(); }),
            DelayTime::create(after))));
    };
    loop(0.5f + float(eng::random().next()), &PlayArea::PinkBottelEffect, 2);
    loop(1 + 1.2f * float(eng::random().next()), &PlayArea::BlueBottelEffect, 2.5f);
    loop(1.2f * float(eng::random().next()), &PlayArea::PouchEffect, 2.5f);

    // One bubble's course: d is the wait before it appears, s1 the size it swells to and s2 the
    // slightly smaller size it settles at, both times the design scale. It then climbs `rise`
    // design points in `time` seconds.
    struct Rise {
        float d, s1, s2, rise, time;
        float wobble[6]; // dx, seconds, three times
    };
    const Rise green{0.5f, 1.2f, 1.1f, 90, 4.5f, {6, 1, -12, 2, 6, 1}};
    const Rise blue{0.3f, 0.85f, 0.75f, 90, 4.5f, {5, 0.7f, -8, 1.6f, 4, 0.7f}};
    const Rise pink{0.1f, 0.65f, 0.55f, 130, 4.5f, {10, 1.3f, -20, 2.6f, 10, 1.3f}};
    const Rise tray[6] = {{0.5f, 1.2f, 1.1f, 390, 9, {10, 1, -20, 2, 10, 1}},
                          {0.3f, 0.85f, 0.75f, 250, 6, {5, 0.7f, -8, 1.6f, 4, 0.7f}},
                          {0.1f, 0.65f, 0.55f, 230, 4.5f, {10, 1.3f, -20, 2.6f, 10, 1.3f}},
                          {0.5f, 1.2f, 1.1f, 20, 9, {5, 1, -10, 2, 5, 1}},
                          {0.5f, 0.85f, 0.75f, 8, 5, {3, 0.7f, -6, 2, 3, 0.7f}},
                          {0.5f, 0.65f, 0.55f, 12, 7.5f, {3, 0.5f, -6, 1, 3, 0.5f}}};
    const Rise* top[3] = {&green, &blue, &pink};
    for (int i = 0; i < 3; ++i)
        bubble(*topBubbles_[i], top[i]->d, top[i]->s1, top[i]->s2, top[i]->rise, top[i]->time,
               top[i]->wobble);
    for (int i = 0; i < 6; ++i)
        bubble(*trayBubbles_[i], tray[i].d, tray[i].s1, tray[i].s2, tray[i].rise, tray[i].time,
               tray[i].wobble);
}

void PlayArea::bubble(Sprite& s, float d, float s1, float s2, float rise, float riseTime,
                      const float (&w)[6]) {
    float u = designScale();
    // The start is read here, once, so a bubble must already be in its place when this is called;
    // every round returns to it.
    Vec2 start = s.position();
    // Rising bubbles only decorate: with reduced motion they stay where they start.
    s.runAction(decorative(RepeatForever::create(Sequence::create(
        DelayTime::create(d), ScaleTo::create(0.1f, s1 * u), ScaleTo::create(0.1f, s2 * u),
        MoveBy::create(riseTime, {0, rise * POSY}), ScaleTo::create(0, 0), MoveTo::create(0, start)))));
    // The sway is a second action beside the climb, with its own period. For the green top bubble
    // a climb takes 0.5 + 0.1 + 0.1 + 4.5 = 5.2 s and a sway 1 + 2 + 1 = 4 s, so the path differs
    // from round to round.
    s.runAction(decorative(RepeatForever::create(Sequence::create(MoveBy::create(w[1], {w[0] * POSX, 0}),
                                                                  MoveBy::create(w[3], {w[2] * POSX, 0}),
                                                                  MoveBy::create(w[5], {w[4] * POSX, 0})))));
}

void PlayArea::PinkBottelEffect() {
    // The wobble below has four steps of 0.2 s, so after 0.8 s the smoke starts just as the flask
    // comes to rest.
    pinkSmoke_->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         Animate::create(Animation::numbered("Pink_Smoke_Animation_%d.png", 1, 13, 0.15f))));
    MyFacility::FireJelly(pinkFlask_.get(), 0.2f, 0.5f);
}

void PlayArea::BlueBottelEffect() {
    blueSmoke_->runAction(
        Sequence::create(DelayTime::create(0.8f),
                         Animate::create(Animation::numbered("Blue_Smoke_Animation_%d.png", 1, 13, 0.11f))));
    MyFacility::FireJelly(blueFlask_.get(), 0.2f, 0.5f);
}

void PlayArea::PouchEffect() {
    // init() shows picture 1, so the first call changes to 2 and later calls alternate.
    pouchFrame_ = pouchFrame_ == 1 ? 2 : 1;
    char file[64];
    std::snprintf(file, sizeof file, "Pouch_Animation_%d.png", pouchFrame_);
    // The jelly waits 0.5 s, squashes and stretches for 0.4 s, then hops for 0.4 s. The picture
    // therefore changes at 1.1 s, at the top of the hop.
    pouch_->runAction(Sequence::create(DelayTime::create(1.1f), Animate::create(Animation{{file}, 0.1f})));
    MyFacility::BouncingJelly(pouch_.get(), 0.2f, 0.5f);
}

void PlayArea::call_conclusion() {
    // When no popup scene is made, the play scene simply stays.
    if (auto s = makePopupScene()) Director::get().replaceScene(s);
}

void PlayArea::onTouchesBegan(const std::vector<Touch*>& t) {
    // When several touches arrive together, only the first in the list counts.
    touchPoint_ = convertTouchToNodeSpace(*t[0]);
}
void PlayArea::onTouchesMoved(const std::vector<Touch*>& t) {
    touchPoint_ = convertTouchToNodeSpace(*t[0]);
}

void PlayArea::onBackKey() {
    // Stopping the effects has to come before the button sound, or it would cut that off too.
    audio().stopAllEffects();
    audio().playEffect("other button.mp3");
    Director::get().replaceScene(Levelscreen::scene(), 0.5f);
}

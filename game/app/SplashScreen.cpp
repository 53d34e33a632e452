/*
 * Shows one picture stretched to the window and hands over to the title scene a second later.
 * scene() wraps the layer from create(), whose init() readies the title and sets the timer; the
 * timer's callback starts the music and replaces the scene.
 */
#include "app/SplashScreen.h"

#include "app/globals.h"
#include "app/host.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/touch.h"
#include "screens/HelloWorld.h"

// A layer made without this has no picture and no timer, since init() is private and sets up both.
std::shared_ptr<SplashScreen> SplashScreen::create() {
    auto layer = std::make_shared<SplashScreen>();
    layer->init();
    return layer;
}

std::shared_ptr<eng::Scene> SplashScreen::scene() {
    auto s = eng::Scene::create();
    s->addChild(create());
    return s;
}

bool SplashScreen::init() {
    TessikPromotion_HideMoreButton();
    TessikPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);

    eng::Size win = eng::Director::get().winSize();
    picture_ = eng::Sprite::create("Splash_ipad_landscape@Normal.png");
    picture_->setPosition(win.width / 2, win.height / 2);
    picture_->setScale(POSX, POSY);
    addChild(picture_);
    // The title follows in a second: its words in its language are decoded first, its notice's text laid out.
    HelloWorld::prepare();

    scheduleOnce(
        "RunMyScene", [this] { RunMyScene(); }, 1.0f);
    return true;
}

void SplashScreen::RunMyScene() {
    eng::AudioEngine& audio = eng::audio();
    audio.playMusic("main screen.mp3", true);
    audio.setMusicVolume(0);
    audio.setEffectsVolume(1.0f);
    eng::Director::get().replaceScene(HelloWorld::scene());
}

void SplashScreen::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    // Moves and ends come through here too, so the point is the first touch's latest position; an
    // empty list leaves it unchanged.
    if (!touches.empty()) touchPoint_ = convertTouchToNodeSpace(*touches.front());
}
void SplashScreen::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    onTouchesBegan(touches);
}
void SplashScreen::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    onTouchesBegan(touches);
}

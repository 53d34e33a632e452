#include "app/AppDelegate.h"

#include "app/SplashScreen.h"
#include "app/device_language.h"
#include "app/first_launch.h"
#include "app/game_date.h"
#include "app/globals.h"
#include "app/host.h"
#include "app/parents.h"
#include "app/stored_values.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/render.h"
#include "engine/settings_store.h"

bool AppDelegate::didFinishLaunching() {
    prepareLaunch(true);
    eng::Director::get().runWithScene(SplashScreen::scene());
    return true;
}

std::vector<std::string> AppDelegate::firstScenePictures() {
    return eng::scenePicturePlan().picturesOf("SplashScreen");
}

void AppDelegate::relaunch() {
    prepareLaunch(false);
    eng::Director::get().replaceScene(SplashScreen::scene());
}

void AppDelegate::prepareLaunch(bool first) {
    GoogleAnalytics::setTrackerWithTrackingId(analyticsTrackingId());

    // Each kind of sound at the level the grown-ups set (all at 100 % unless they changed it). Launched
    // again, the sound groups stay where they are in the chain of audio engines and take the levels again.
    if (first)
        ParentCorner::get().installAudio();
    else
        ParentCorner::get().applyVolumes();

    // The design resolution is the engine's fixed 1024 x 768 canvas, stretched over the window.
    updateDesignFactors();

    eng::SettingsStore& store = eng::settings();
    // Provisional: a device id until the title screen turns it into a game language.
    LanguageID = storedLanguageChoice().value_or(deviceLanguageId());
    demoClass::My_LanguageCodeIs(LanguageID);

    std::shared_ptr<GameDate> today = dateSource_ ? dateSource_() : GameDate::createWithCurrentTime();
    if (!store.getBool("isGameLaunchFirstTime")) runFirstLaunchDefaults(*today);
    // A progress that is no whole number from 1 to 12 would leave every experiment locked.
    repairStoredProgress();
    (void)store.getInt("TotalCoinsInGame");

    if (std::optional<int> chosen = storedLanguageChoice()) {
        LanguageID = *chosen;
        demoClass::My_LanguageCodeIs(LanguageID);
    } else {
        int device = deviceLanguageId();
        LanguageID = isGameDeviceId(device) ? device : kEnglishDeviceId;
    }

    store.setFloat("Scale_Ratio", 1.0f);
    store.setBool("Ad_Gravity_Bottom", true);
    store.flush();

    eng::Director::get().setAnimationInterval(1.0f / 60);
}

void AppDelegate::didEnterBackground() {
    eng::Director::get().stopAnimation();
    eng::AudioEngine& audio = eng::audio();
    audio.pauseAllEffects();
    audio.pauseMusic();
    audio.setMusicVolume(0);
    audio.setEffectsVolume(0);
}

void AppDelegate::willEnterForeground() {
    eng::Director::get().startAnimation();
    eng::AudioEngine& audio = eng::audio();
    audio.setEffectsVolume(1.0f);
    if (is_Sound_on == 1) {
        audio.resumeAllEffects();
        audio.resumeMusic();
        audio.setMusicVolume(0.1f);
    }
    // The popup's narration is the background music and is always heard at full volume.
    if (is_conclusion_screen) {
        audio.setEffectsVolume(1.0f);
        audio.setMusicVolume(1.0f);
    }
}

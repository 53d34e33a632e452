/*
 * Holds the game's shared state with its starting values and derives the layout factors from the
 * window size. The starting values stand twice, at the definitions and in resetGlobals(), and the
 * two sets must agree.
 */
#include "app/globals.h"

#include "app/first_launch.h"
#include "engine/director.h"

float POSX = 1;
float POSY = 1;
int32_t I5_Height = 0;
int32_t checkwinsize = 0;
int32_t isIphone5 = 0;

int32_t phase = 1;
int32_t is_Sound_on = 1;
int32_t LanguageID = 13;
bool is_conclusion_screen = false;
bool isOpenConlusion = false;
bool LevelScroll = false;
bool multi_lang_open = false;
bool isFromMainScreen = false;
std::weak_ptr<eng::Node> multi_hello;
std::weak_ptr<eng::Node> multi_Level;
bool from_class = false;
bool isPopup = false;
float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;
int32_t timezoneOffset = 2147483647;

void updateDesignFactors() {
    eng::Size win = eng::Director::get().winSize();
    // A 568 x 320 window gives POSX of about 0.555 and POSY of about 0.417.
    POSX = win.width / 1024.0f;
    POSY = win.height / 768.0f;
    // The small phone shapes, in points, landscape.
    bool smallPhone = (win.width == 480 && win.height == 320) || (win.width == 568 && win.height == 320);
    // Only raised here: a later call with another window shape leaves the flag at 1 until
    // resetGlobals().
    if (smallPhone) isIphone5 = 1;
}

void resetGlobals() {
    POSX = POSY = 1;
    I5_Height = checkwinsize = isIphone5 = 0;
    phase = 1;
    is_Sound_on = 1;
    LanguageID = 13;
    is_conclusion_screen = isOpenConlusion = LevelScroll = multi_lang_open = isFromMainScreen = false;
    multi_hello.reset();
    multi_Level.reset();
    from_class = isPopup = false;
    ScalePixels = 100.0f;
    IsScaleWithAnimation = false;
    timezoneOffset = 2147483647;
    resetDayKeyCounter();
}

// The game's shared state: plain globals read and written on the main thread, and the design-coordinate
// factors every layout multiplies by.
//
// Positions are written in design points (x, y) and placed at (x * POSX - I5_Height, y * POSY); scales are
// multiplied by POSX and POSY or by their mean. With the 1024 x 768 design resolution set at launch both
// factors are 1 and I5_Height is 0, but the layout code multiplies by them all the same.
#pragma once

#include <cstdint>
#include <memory>

namespace eng {
class Node;
}

// --- design coordinates
// Window width / 1024 and window height / 768; refreshed by updateDesignFactors() at launch.
extern float POSX;
extern float POSY;
// Horizontal offset subtracted from x by the experiments' layout: 44 when checkwinsize is 1, else 0 (set by
// every settings overlay).
extern int32_t I5_Height;
// Screen-shape flags of narrow phones; never set to 1 at the 1024 x 768 design resolution.
extern int32_t checkwinsize;
extern int32_t isIphone5;

// Recomputes POSX and POSY from the window size in points, and isIphone5 from the window's shape.
void updateDesignFactors();
// The uniform design scale (POSX + POSY) / 2.
inline float designScale() {
    return (POSX + POSY) / 2;
}

// --- game state
// The experiment in progress, 1 to 12.
extern int32_t phase;
// 1: background music on, 0: off. Not stored: every start begins with music on.
extern int32_t is_Sound_on;
// The current language id (0 Chinese ... 10 English; a device id such as 13 until the title screen runs).
extern int32_t LanguageID;
// True while the popup's spoken instruction or conclusion is the background music.
extern bool is_conclusion_screen;
// Which mode the next popup opens in: false instruction, true conclusion.
extern bool isOpenConlusion;
// The selection screen is being entered from the title screen (it then plays its intro scroll).
extern bool LevelScroll;
// The language overlay is open.
extern bool multi_lang_open;
// The language overlay was opened from the title screen.
extern bool isFromMainScreen;
// The language overlay opened by the title screen / by the selection screen. Weak, so that a Back key that
// arrives after the overlay's scene was replaced finds nothing instead of a freed node.
extern std::weak_ptr<eng::Node> multi_hello;
extern std::weak_ptr<eng::Node> multi_Level;
// Written by the scenes as the game always did; nothing reads them.
extern bool from_class;
extern bool isPopup;
// Banner height reported by the host, in percent plus one.
extern float ScalePixels;
// The next view scaling is animated.
extern bool IsScaleWithAnimation;
// Cached offset of local time from UTC in seconds; 2147483647 while not yet known.
extern int32_t timezoneOffset;

// Every global back to its value at process start (for tests).
void resetGlobals();

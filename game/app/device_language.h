// The device's language: the two-letter code the host reports, its device id, and the game language it means.
//
// The device id is the position of the code in a fixed list of 55 codes ("ad" = 0, "en" = 13, "zh" = 54);
// a code that is not in the list gives 13. Eleven device ids are languages of the game:
//   54 zh -> 0 Chinese, 19 fr -> 1 French, 10 de -> 2 German, 15 es -> 3 Spanish, 41 ru -> 4 Russian,
//   29 ko -> 5 Korean, 26 ja -> 6 Japanese, 34 nl -> 7 Dutch, 2 ar -> 8 Arabic, 21 hi -> 9 Hindi,
//   13 en -> 10 English (and every other id).
#pragma once

#include <string>
#include <string_view>

inline constexpr int kEnglishDeviceId = 13;
inline constexpr int kEnglishLanguageId = 10;

// The device id of a two-letter code, compared exactly.
int deviceIdForCode(std::string_view code);
// Whether a device id is one of the eleven the game is made in.
bool isGameDeviceId(int deviceId);
// The game language id (0 to 10) of a device id; English for any id that is not a game language.
int languageIdForDeviceId(int deviceId);

// The two-letter code of a locale name such as "pt_BR.UTF-8", "zh-Hans" or "C" (lower case; "" for none).
std::string languageCodeOfLocale(std::string_view locale);

// Whether `text` can name a language: two or three ASCII letters, optionally followed by a region, script,
// encoding or modifier ("pt_BR.UTF-8", "zh-Hans", "sr@latin"), at most 32 printable characters.
bool isLanguageCode(std::string_view text);

// The device's language code: the override when one is set, else the system's first preferred locale
// (SDL_GetPreferredLocales), else LC_ALL, LC_MESSAGES or LANG.
std::string deviceLanguageCode();
// The device id of deviceLanguageCode().
int deviceLanguageId();
// `--lang CODE`: pretend the device is set to this language. An empty code removes the override.
void setDeviceLanguageOverride(std::string_view code);

/*
 * Turns a locale name into a language code, the code into its position in a fixed list, and that
 * position into a game language. deviceLanguageId() covers the first two steps, and
 * languageIdForDeviceId() is a separate call for the last. The override is shared by the whole
 * process and wins over the system until it is cleared. A code or id that is not found ends as
 * English.
 */
#include "app/device_language.h"

#include <SDL.h>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace {

// The index is the device id, so inserting or removing a code shifts all later ids and breaks both
// kGameLanguages and kEnglishDeviceId.
constexpr std::array<std::string_view, 55> kCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};

struct GameLanguage {
    int deviceId;
    int languageId;
};
constexpr std::array<GameLanguage, 11> kGameLanguages = {{
    {54, 0},
    {19, 1},
    {10, 2},
    {15, 3},
    {41, 4},
    {29, 5},
    {26, 6},
    {34, 7},
    {2, 8},
    {21, 9},
    {13, 10},
}};

std::optional<std::string> gOverride;

std::string systemLanguageCode() {
    // The code is copied into a string before the list is freed. An empty list has a null language
    // in its first entry, which leads on to the environment variables.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code = locales[0].language ? languageCodeOfLocale(locales[0].language) : std::string();
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    // A variable that names no language does not end the search: with LC_ALL set to "C" and LANG
    // to "fr_FR", the result is "fr".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            std::string code = languageCodeOfLocale(value);
            if (!code.empty()) return code;
        }
    }
    return {};
}

} // namespace

int deviceIdForCode(std::string_view code) {
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code) return int(i);
    return kEnglishDeviceId;
}

bool isGameDeviceId(int deviceId) {
    for (const GameLanguage& g : kGameLanguages)
        if (g.deviceId == deviceId) return true;
    return false;
}

int languageIdForDeviceId(int deviceId) {
    for (const GameLanguage& g : kGameLanguages)
        if (g.deviceId == deviceId) return g.languageId;
    return kEnglishLanguageId;
}

std::string languageCodeOfLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // The cast matters for bytes above 127, since std::tolower is undefined for negative
        // values.
        code.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    // "C" and "POSIX" name no language.
    if (code == "c" || code == "posix") return {};
    return code;
}

bool isLanguageCode(std::string_view text) {
    if (text.size() > 32) return false;
    std::size_t letters = 0;
    while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])))
        ++letters;
    // "sr@latin" has two letters before its separator and passes; "e" and "engl" fail here.
    if (letters < 2 || letters > 3) return false;
    if (letters == text.size()) return true;
    const char sep = text[letters];
    if (sep != '_' && sep != '-' && sep != '.' && sep != '@') return false;
    for (std::size_t i = letters + 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.' && c != '@') return false;
    }
    return true;
}

std::string deviceLanguageCode() {
    return gOverride ? *gOverride : systemLanguageCode();
}

int deviceLanguageId() {
    return deviceIdForCode(deviceLanguageCode());
}

// The code is normalised as a system locale is, so "pt_BR" is kept as "pt". "C" is kept as an
// empty code, which still counts as an override and gives device id 13.
void setDeviceLanguageOverride(std::string_view code) {
    if (code.empty())
        gOverride.reset();
    else
        gOverride = languageCodeOfLocale(code);
}

/*
 * Turns family names and single characters into installed font files, and those into opened
 * SDL_ttf faces. A name becomes a request of families, weight and style; fontconfig sorts the
 * installed fonts against it, and the first usable one gets an id, its index in fonts_. Ids are
 * cached by name and by character, and open() turns an id and a size into a face. A worker does
 * the first look-ups, and the public calls that use its results join it through settle() before
 * touching shared state. Faces and font entries are kept until the destructor.
 */
#include "text/font_library.h"

#include "engine/log.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <mutex>

namespace eng::text {
namespace {

// One mutex for every library in the process, since SDL_ttf's start count is shared by them all; a
// function-local static is initialised safely even when two threads arrive first together.
std::mutex& ttfInitMutex() {
    static std::mutex m;
    return m;
}

// Above this, a font file's face costs megabytes (see FontFile::large).
constexpr std::uintmax_t kLargeFontFile = 4u << 20;

// The game's font names and the installed families that stand in for them (see text.h). Every name the game
// gives is drawn in its one rounded-looking bold sans, so that each script falls back to the sans face too.
struct Alias {
    std::string_view name;
    // In order of preference; primary() warns when the font found is not of the first family.
    std::vector<std::string> families;
    int weight;
    StyleClass style;
};

const std::vector<Alias>& aliases() {
    static const std::vector<Alias> table = {
        {"Cambria", {"Noto Sans", "DejaVu Sans", "sans-serif"}, FC_WEIGHT_BOLD, StyleClass::Sans},
        {"Arial Rounded MT Bold",
         {"Noto Sans", "DejaVu Sans", "sans-serif"},
         FC_WEIGHT_BOLD,
         StyleClass::Sans},
        {"Prototype",
         {"Noto Sans Display", "Noto Sans", "DejaVu Sans", "sans-serif"},
         FC_WEIGHT_BOLD,
         StyleClass::Sans},
    };
    return table;
}

// The sizes must be compared first, because std::equal reads as many characters of b as a has. The
// casts matter too: tolower is undefined for a negative char.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Fonts to try first for a script the primary font lacks, by style class.
std::vector<std::string> scriptFamilies(Script script, StyleClass style, std::string_view lang) {
    const bool serif = style == StyleClass::Serif;
    switch (script) {
    case Script::Arabic:
        return serif ? std::vector<std::string>{"Noto Naskh Arabic", "Noto Sans Arabic"}
                     : std::vector<std::string>{"Noto Sans Arabic", "Noto Naskh Arabic"};
    case Script::Hebrew:
        return serif ? std::vector<std::string>{"Noto Serif Hebrew", "Noto Sans Hebrew"}
                     : std::vector<std::string>{"Noto Sans Hebrew"};
    case Script::Devanagari:
        return serif ? std::vector<std::string>{"Noto Serif Devanagari", "Noto Sans Devanagari"}
                     : std::vector<std::string>{"Noto Sans Devanagari"};
    case Script::Bengali:
        return {serif ? "Noto Serif Bengali" : "Noto Sans Bengali", "Noto Sans Bengali"};
    case Script::Thai:
        return {serif ? "Noto Serif Thai" : "Noto Sans Thai", "Noto Sans Thai"};
    case Script::Hangul:
        return {serif ? "Noto Serif CJK KR" : "Noto Sans CJK KR", "Noto Sans CJK KR"};
    case Script::Han: {
        // The same ideograph is drawn differently in each CJK locale.
        std::string region = "SC";
        if (lang.starts_with("ja")) {
            region = "JP";
        } else if (lang.starts_with("ko")) {
            region = "KR";
        } else if (lang == "zh-tw" || lang == "zh-TW" || lang == "zh-hant" || lang == "zh-Hant") {
            region = "TC";
        } else if (lang == "zh-hk" || lang == "zh-HK") {
            region = "HK";
        }
        // Serif text with "ja" gives "Noto Serif CJK JP", then "Noto Sans CJK JP"; a language that
        // matches no branch above, the empty one included, gets "SC".
        return {std::string(serif ? "Noto Serif CJK " : "Noto Sans CJK ") + region,
                "Noto Sans CJK " + region};
    }
    default:
        // With no script families, fallback() searches with the request's own families alone.
        return {};
    }
}

// Judges by the file name's ending alone, in either case: "A.TTF" passes, "a.pfb" does not.
bool loadable(const char* path) {
    // SDL_ttf opens what FreeType opens; bitmap-only formats are skipped by the scalable test.
    std::string_view p(path);
    auto ends = [&](std::string_view ext) {
        return p.size() >= ext.size() && equalsIgnoringCase(p.substr(p.size() - ext.size()), ext);
    };
    return ends(".ttf") || ends(".otf") || ends(".ttc") || ends(".otc");
}

} // namespace

// "DejaVu Serif Bold" is no alias, so it yields the families "DejaVu Serif Bold" and "serif", bold
// weight and the Serif class. A name holding both "serif" and "sans" counts as sans.
FontRequest requestFor(std::string_view family) {
    for (const Alias& a : aliases()) {
        if (equalsIgnoringCase(a.name, family)) return FontRequest{a.families, a.weight, a.style};
    }
    // Any other name is asked of fontconfig as it stands; "serif" in the name picks the serif fallbacks.
    std::string lower(family);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool serif = lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos;
    const bool bold = lower.find("bold") != std::string::npos;
    std::vector<std::string> families;
    if (!family.empty()) families.emplace_back(family);
    // The generic family also keeps the list from being empty, which primary() relies on when it
    // takes the front.
    families.emplace_back(serif ? "serif" : "sans-serif");
    return FontRequest{families, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                       serif ? StyleClass::Serif : StyleClass::Sans};
}

FontLibrary::FontLibrary() : worker_([this] { warmUp(); }) {}

// Fontconfig's configuration (some milliseconds: it reads its caches of every installed font), SDL_ttf, and
// the primary font of each of the game's family names, opened: what the first labels would otherwise wait
// for. Nothing is logged here; settle() reports on the caller's thread.
void FontLibrary::warmUp() {
    config_ = FcInitLoadConfigAndFonts();
    // On either early return ready_ stays false, so match() answers -1 from then on and no text
    // font is found.
    if (!config_) {
        startError_ = "text disabled: fontconfig cannot be initialised";
        return;
    }
    // TTF_Init counts its callers, so each library balances its own call; the count is not atomic, and
    // another library's worker may be starting while one on the main thread ends.
    std::lock_guard<std::mutex> lock(ttfInitMutex());
    if (TTF_Init() != 0) {
        startError_ = std::string("text disabled: SDL_ttf cannot be initialised: ") + TTF_GetError();
        return;
    }
    // Must be set before the loop, since match() gives up while it is false.
    ready_ = true;
    for (const Alias& a : aliases()) {
        const FontRequest request = requestFor(a.name);
        // An empty language and character 0 are what primary() passes as well, so it can take
        // these results in place of its own search.
        warmed_.emplace(std::string(a.name), match(request.families, request.weight, {}, 0));
    }
}

// Only the first call finds the worker joinable, so the wait and the error report happen once. The
// join also makes everything the worker wrote visible to the calling thread.
void FontLibrary::settle() {
    if (!worker_.joinable()) return;
    worker_.join();
    if (!startError_.empty()) log::error("%s", startError_.c_str());
}

// Order matters: the worker must end before its data is released, and faces must be closed before
// TTF_Quit. TTF_Quit runs only if TTF_Init succeeded, which ready_ records.
FontLibrary::~FontLibrary() {
    if (worker_.joinable()) worker_.join();
    for (auto& [key, f] : opened_)
        if (f.ttf) TTF_CloseFont(f.ttf);
    for (FontFile& f : fonts_) {
        if (f.charset) FcCharSetDestroy(f.charset);
    }
    if (ready_) {
        std::lock_guard<std::mutex> lock(ttfInitMutex());
        TTF_Quit();
    }
    if (config_) FcConfigDestroy(config_);
}

int FontLibrary::remember(const std::string& path, int index, const std::string& family, int weight,
                          FcCharSet* charset) {
    // The same face of the same file keeps one id however often it is matched. Entries are never
    // removed, so an id stays good for the library's life.
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].path == path && fonts_[i].index == index) return static_cast<int>(i);
    }
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    // FcCharSetCopy takes a reference of its own, so the set outlives the font list that match()
    // destroys. A file whose size cannot be read counts as small, and so does one of exactly
    // 4194304 bytes.
    fonts_.push_back(FontFile{path, index, family, weight, charset ? FcCharSetCopy(charset) : nullptr,
                              !error && bytes > kLargeFontFile});
    return static_cast<int>(fonts_.size() - 1);
}

// The best installed font for the families (in order), weight and language that has `cp` (0: any).
int FontLibrary::match(const std::vector<std::string>& families, int weight, std::string_view lang,
                       char32_t cp) {
    if (!ready_) return -1;
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& f : families) {
        // Repeated adds append, so the order of the families is their order of preference.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (!lang.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(std::string(lang).c_str()));
    FcCharSet* wanted = nullptr;
    // The character in the pattern only influences the sorting; the loop below still has to test
    // each font for it.
    if (cp != 0) {
        wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    }
    // Both substitutions must come before the sort: the first applies the configuration's rules,
    // such as what "sans-serif" stands for, and the second fills in unset values.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    int found = -1;
    FcResult result = FcResultNoMatch;
    // FcFalse asks for the untrimmed list. Trimming would drop fonts that add no characters to
    // earlier ones, yet an earlier one may be rejected by the tests below.
    if (FcFontSet* set = FcFontSort(config_, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && found < 0; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            FcCharSet* charset = nullptr;
            FcBool scalable = FcFalse;
            int index = 0, fontWeight = FC_WEIGHT_REGULAR;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            if (!scalable || !loadable(reinterpret_cast<const char*>(file))) continue;
            FcPatternGetCharSet(font, FC_CHARSET, 0, &charset);
            if (cp != 0 && (!charset || !FcCharSetHasChar(charset, cp))) continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight);
            FcPatternGetString(font, FC_FAMILY, 0, &family);
            // The strings belong to the font pattern, so they are copied here, before the set is
            // destroyed.
            found = remember(reinterpret_cast<const char*>(file), index,
                             family ? reinterpret_cast<const char*>(family) : "", fontWeight, charset);
        }
        FcFontSetDestroy(set);
    }
    if (wanted) FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

int FontLibrary::primary(std::string_view family) {
    settle();
    // A result of -1 is cached like any other, so a failed name is not searched again.
    if (auto it = primaries_.find(family); it != primaries_.end()) return it->second;
    const FontRequest request = requestFor(family);
    int font = -1;
    // Both maps compare the exact spelling: "cambria" misses the warmed entry for "Cambria" and is
    // matched here, with the same request.
    if (auto it = warmed_.find(family); it != warmed_.end())
        font = it->second;
    else
        font = match(request.families, request.weight, {}, 0);
    if (font < 0) {
        log::warnOnce("font-none", "no usable font installed; text is not drawn");
    } else {
        const FontFile& f = file(font);
        if (!equalsIgnoringCase(f.family, request.families.front())) {
            log::warnOnce("font-substitute:" + std::string(family), "font \"%.*s\" is drawn with \"%s\" (%s)",
                          static_cast<int>(family.size()), family.data(), f.family.c_str(), f.path.c_str());
        }
    }
    primaries_.emplace(std::string(family), font);
    return font;
}

int FontLibrary::fallback(std::string_view family, Script script, std::string_view lang, char32_t cp) {
    settle();
    const auto key = std::make_tuple(std::string(family), script, std::string(lang));
    // The font remembered for a script serves only the characters it has; others go on to the
    // cache by character and then to a search.
    if (auto it = fallbacks_.find(key); it != fallbacks_.end() && covers(it->second, cp)) return it->second;
    const auto cpKey = std::make_tuple(std::string(family), cp);
    if (auto it = byCodePoint_.find(cpKey); it != byCodePoint_.end()) return it->second;

    const FontRequest request = requestFor(family);
    std::vector<std::string> families = scriptFamilies(script, request.style, lang);
    // Script fonts come first and the request's own families after them, so the latter are still
    // considered when no script font is installed.
    families.insert(families.end(), request.families.begin(), request.families.end());
    const int font = match(families, request.weight, lang, cp);
    if (font < 0) {
        log::warnOnce("font-missing-char:" + std::to_string(static_cast<unsigned>(cp)),
                      "no installed font has the character U+%04X", static_cast<unsigned>(cp));
    }
    // A missing character is stored as -1, which spares a full sort each time it is drawn.
    byCodePoint_.emplace(cpKey, font);
    // try_emplace keeps the first font found for the script, so one odd character that needs
    // another font does not displace it.
    if (font >= 0) fallbacks_.try_emplace(key, font);
    return font;
}

bool FontLibrary::covers(int font, char32_t cp) const {
    if (font < 0) return false;
    const FontFile& f = file(font);
    return f.charset && FcCharSetHasChar(f.charset, cp);
}

// The id must be one that primary() or fallback() returned and not -1, since file() indexes
// without a check.
TTF_Font* FontLibrary::open(int font, int pixelSize, bool wantBold) {
    settle();
    const FontFile& f = file(font);
    const bool syntheticBold = wantBold && f.weight < FC_WEIGHT_DEMIBOLD;
    // A small file asked for at 16 and then 24 pixels gets two faces; a large one gets a single
    // entry under 0, which the second call resizes.
    const auto key = std::make_tuple(font, syntheticBold, f.large ? 0 : pixelSize);
    auto it = opened_.find(key);
    if (it == opened_.end()) {
        TTF_Font* ttf = TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
        if (!ttf) {
            log::warnOnce("font-open:" + f.path, "cannot open font \"%s\": %s", f.path.c_str(),
                          TTF_GetError());
        } else if (syntheticBold) {
            TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
        }
        // A failed open is stored as a null face, so the file is not tried again at this key.
        it = opened_.emplace(key, Face{ttf, pixelSize}).first;
    }
    Face& face = it->second;
    if (face.ttf && face.size != pixelSize) {
        if (TTF_SetFontSize(face.ttf, pixelSize) != 0) {
            log::warnOnce("font-size:" + f.path, "cannot set font \"%s\" to %d pixels: %s", f.path.c_str(),
                          pixelSize, TTF_GetError());
            // face.size still holds the old size, so the next request for this one tries again.
            return nullptr;
        }
        face.size = pixelSize;
    }
    return face.ttf;
}

// Null entries left by failed opens are not counted.
std::size_t FontLibrary::openFaceCount() {
    settle();
    return static_cast<std::size_t>(std::count_if(opened_.begin(), opened_.end(),
                                                  [](const auto& kv) { return kv.second.ttf != nullptr; }));
}

} // namespace eng::text

/*
 * Turns UTF-8 text into code points and answers per-character questions for text layout: script,
 * bidi class, spacing, combining behaviour and where CJK text may break. Layout calls the decoder
 * first and then the classifiers on single code points. Script lookup consults the combining table
 * before its block ranges, and the bidi and line-break answers are built on that script, so a
 * change to a range or table here also shifts direction and wrapping. Nothing keeps state between
 * calls; the tables are constant, and lookups in them rely on their sorted order.
 */
#include "text/unicode.h"

#include <algorithm>
#include <iterator>

namespace eng::text {
namespace {

// Both ends are inclusive, so a single code point is written with first equal to last.
struct Range {
    char32_t first, last;
};

// Binary search, so a table must be in ascending order without overlaps; an entry out of place can
// make other entries unreachable.
template <std::size_t N> bool inRanges(char32_t cp, const Range (&ranges)[N]) {
    // Ranges are sorted; find the first whose end is not below cp.
    const Range* it = std::lower_bound(std::begin(ranges), std::end(ranges), cp,
                                       [](const Range& r, char32_t c) { return r.last < c; });
    // The range found may start above cp when cp lies in a gap: for 0x05BE the search stops at
    // {0x05BF, 0x05BF}, whose first is larger, so the answer is false.
    return it != std::end(ranges) && it->first <= cp;
}

// Characters that stay with the one before them: scriptOf reports them as Inherited, and no CJK
// break is allowed in front of them. Besides accents and vowel signs this holds the Hangul medial
// and final jamo (0x1160 to 0x11FF), the zero-width joiners and the variation selectors.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8},   {0x06EA, 0x06ED}, {0x08D3, 0x08FF},
    {0x0900, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F},   {0x0951, 0x0957}, {0x0962, 0x0963},
    {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09CD},   {0x09D7, 0x09D7}, {0x09E2, 0x09E3},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x1160, 0x11FF}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF},   {0x302A, 0x302F}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// Characters that may not start a line (closing punctuation, small kana, prolonged sound mark).
constexpr Range kNoBreakBefore[] = {
    {0x0021, 0x0021}, {0x0029, 0x0029}, {0x002C, 0x002C}, {0x002E, 0x002E}, {0x003A, 0x003B},
    {0x003F, 0x003F}, {0x005D, 0x005D}, {0x007D, 0x007D}, {0x2019, 0x2019}, {0x201D, 0x201D},
    {0x2026, 0x2026}, {0x3001, 0x3002}, {0x3005, 0x3005}, {0x3009, 0x3009}, {0x300B, 0x300B},
    {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017},
    {0x3019, 0x3019}, {0x301B, 0x301B}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045},
    {0x3047, 0x3047}, {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085},
    {0x3087, 0x3087}, {0x308E, 0x308E}, {0x309D, 0x309E}, {0x30A1, 0x30A1}, {0x30A3, 0x30A3},
    {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3}, {0x30E3, 0x30E3},
    {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6}, {0x30FB, 0x30FE},
    {0x31F0, 0x31FF}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E},
    {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D}, {0xFF60, 0xFF61},
    {0xFF63, 0xFF65},
};

// Characters that may not end a line (opening punctuation).
constexpr Range kNoBreakAfter[] = {
    {0x0028, 0x0028}, {0x005B, 0x005B}, {0x007B, 0x007B}, {0x2018, 0x2018}, {0x201C, 0x201C},
    {0x3008, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010},
    {0x3014, 0x3014}, {0x3016, 0x3016}, {0x3018, 0x3018}, {0x301A, 0x301A}, {0xFF08, 0xFF08},
    {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B}, {0xFF5F, 0xFF5F}, {0xFF62, 0xFF62},
};

bool isAsciiLetter(char32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
}

} // namespace

// Never fails: a byte that does not begin a valid sequence becomes U+FFFD with length 1, and
// decoding resumes at the next byte. Offsets and lengths count bytes of s and cover it without
// gaps, so callers can cut substrings from the original text by them. Example: E2 82 AC gives
// 0x02, then 0x82, then 0x20AC with length 3; a lone E2 82 at the end gives two U+FFFD.
std::vector<CodePoint> decodeUtf8(std::string_view s) {
    std::vector<CodePoint> out;
    // Each code point takes at least one byte, so the byte count is an upper bound and the vector
    // does not grow in the loop.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::uint32_t len = 1;
        char32_t cp = 0xFFFD;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            std::uint32_t need = 0;
            // Smallest value that needs this sequence length; anything below it is an overlong
            // encoding, such as C0 80 for zero.
            char32_t min = 0;
            if ((b0 & 0xE0) == 0xC0) {
                need = 1, cp = b0 & 0x1F, min = 0x80;
            } else if ((b0 & 0xF0) == 0xE0) {
                need = 2, cp = b0 & 0x0F, min = 0x800;
            } else if ((b0 & 0xF8) == 0xF0) {
                need = 3, cp = b0 & 0x07, min = 0x10000;
            }
            // Still zero for a stray continuation byte or a lead byte of F8 and above.
            bool ok = need > 0;
            for (std::uint32_t k = 1; ok && k <= need; ++k) {
                if (i + k >= s.size()) {
                    ok = false;
                    break;
                }
                const auto b = static_cast<unsigned char>(s[i + k]);
                if ((b & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (b & 0x3F);
            }
            // Surrogates and values past 0x10FFFF are refused even when the bytes are well formed:
            // ED A0 80 decodes to 0xD800 and is replaced.
            if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                len = need + 1;
            } else {
                cp = 0xFFFD;
            }
        }
        out.push_back(CodePoint{cp, static_cast<std::uint32_t>(i), len});
        i += len;
    }
    return out;
}

bool isCombining(char32_t cp) {
    // The table starts at 0x0300, so the comparison spares ASCII and Latin-1 text the search.
    return cp >= 0x0300 && inRanges(cp, kCombining);
}

// Spaces at which a line may break and which are trimmed from its end. The no-break spaces 0x00A0,
// 0x2007 and 0x202F are left out on purpose of that, and '\n' is not a space here.
bool isSpace(char32_t cp) {
    return cp == 0x20 || cp == 0x09 || cp == 0x3000 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A && cp != 0x2007) || cp == 0x205F;
}

bool isKana(char32_t cp) {
    return (cp >= 0x3041 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF);
}

// The order of tests matters: up to 0x0A00 each one gives only an upper bound and relies on the
// earlier ones having returned. Later tests carry both bounds, and whatever falls between them,
// such as 0x0A00 to 0x0DFF, ends as Other.
Script scriptOf(char32_t cp) {
    if (cp < 0x80) return isAsciiLetter(cp) ? Script::Latin : Script::Common;
    // Must precede the block ranges, or a mark such as 0x064B would count as an Arabic letter
    // instead of following its base character.
    if (isCombining(cp)) return Script::Inherited;
    if (cp < 0x00C0) return Script::Common;
    if (cp < 0x0250) return (cp == 0xD7 || cp == 0xF7) ? Script::Common : Script::Latin;
    if (cp < 0x02B0) return Script::Latin;
    if (cp < 0x0370) return Script::Common;
    if (cp < 0x0400) return Script::Greek;
    if (cp < 0x0530) return Script::Cyrillic;
    if (cp < 0x0590) return Script::Armenian;
    if (cp < 0x0600) return Script::Hebrew;
    if (cp < 0x0900) return (cp == 0x060C) ? Script::Common : Script::Arabic;
    if (cp < 0x0980) return Script::Devanagari;
    if (cp < 0x0A00) return Script::Bengali;
    if (cp >= 0x0E00 && cp < 0x0E80) return Script::Thai;
    if (cp >= 0x10A0 && cp < 0x1100) return Script::Georgian;
    if (cp >= 0x1100 && cp < 0x1200) return Script::Hangul;
    if (cp >= 0x1E00 && cp < 0x1F00) return Script::Latin;
    if (cp >= 0x1F00 && cp < 0x2000) return Script::Greek;
    if (cp >= 0x2000 && cp < 0x2C00) return Script::Common; // punctuation, currency, symbols, arrows
    if (cp >= 0x2C60 && cp < 0x2C80) return Script::Latin;
    if (cp >= 0x2DE0 && cp < 0x2E00) return Script::Cyrillic;
    if (cp >= 0x2E00 && cp < 0x2E80) return Script::Common;
    // Kana share Han so that mixed Japanese text is not split into runs by script and
    // cjkBreakAllowed treats both alike. The ideographic space 0x3000 falls here too.
    if (cp >= 0x2E80 && cp < 0x3130) return Script::Han; // radicals, CJK punctuation, kana, bopomofo
    if (cp >= 0x3130 && cp < 0x3190) return Script::Hangul;
    if (cp >= 0x3190 && cp < 0xA000) return Script::Han;
    if (cp >= 0xA640 && cp < 0xA6A0) return Script::Cyrillic;
    if (cp >= 0xA720 && cp < 0xA800) return Script::Latin;
    if (cp >= 0xA8E0 && cp < 0xA900) return Script::Devanagari;
    if (cp >= 0xA960 && cp < 0xA980) return Script::Hangul;
    if (cp >= 0xAC00 && cp < 0xD800) return Script::Hangul;
    if (cp >= 0xF900 && cp < 0xFB00) return Script::Han;
    if (cp >= 0xFB00 && cp < 0xFB1D) return Script::Latin;
    if (cp >= 0xFB1D && cp < 0xFB50) return Script::Hebrew;
    if (cp >= 0xFB50 && cp < 0xFE00) return Script::Arabic;
    if (cp >= 0xFE30 && cp < 0xFE50) return Script::Han;
    if (cp >= 0xFE70 && cp < 0xFF00) return Script::Arabic;
    if (cp >= 0xFF00 && cp < 0xFFF0) return Script::Han; // full- and half-width forms
    if (cp >= 0xFFF0 && cp < 0x10000) return Script::Common;
    if (cp >= 0x1F000 && cp < 0x20000) return Script::Common; // emoji and symbols
    if (cp >= 0x20000 && cp < 0x40000) return Script::Han;
    return Script::Other;
}

const char* scriptTag(Script script) {
    switch (script) {
    case Script::Latin:
        return "Latn";
    case Script::Greek:
        return "Grek";
    case Script::Cyrillic:
        return "Cyrl";
    case Script::Armenian:
        return "Armn";
    case Script::Hebrew:
        return "Hebr";
    case Script::Arabic:
        return "Arab";
    case Script::Devanagari:
        return "Deva";
    case Script::Bengali:
        return "Beng";
    case Script::Thai:
        return "Thai";
    case Script::Georgian:
        return "Geor";
    case Script::Hangul:
        return "Hang";
    case Script::Han:
        return "Hani";
    case Script::Common:
    case Script::Inherited:
    case Script::Other:
        break;
    }
    // Reached, for instance, by a paragraph of digits and punctuation alone, where no letter
    // supplies a script.
    return "Zyyy";
}

// Digits are tested before the script, which would otherwise make 0x0660 an R as Arabic and 0xFF10
// an L as Han.
BidiClass bidiClassOf(char32_t cp) {
    if (cp >= '0' && cp <= '9') return BidiClass::EN;
    if (cp >= 0xFF10 && cp <= 0xFF19) return BidiClass::EN;
    if (cp >= 0x06F0 && cp <= 0x06F9) return BidiClass::EN;
    if ((cp >= 0x0660 && cp <= 0x0669) || cp == 0x066B || cp == 0x066C) return BidiClass::AN;
    const Script script = scriptOf(cp);
    if (script == Script::Inherited) return BidiClass::NSM;
    if (script == Script::Hebrew || script == Script::Arabic) return BidiClass::R;
    // scriptOf gives Other for these right-to-left blocks, which would end as L below.
    if ((cp >= 0x10800 && cp < 0x11000) || (cp >= 0x1E800 && cp < 0x1F000)) return BidiClass::R;
    if (script == Script::Common) return BidiClass::N;
    return BidiClass::L;
}

// Tells whether a line may end after `before` and continue with `after` without a space between
// them. One Han side is enough, so a break between a Latin letter and an ideograph is allowed,
// while two Hangul syllables give false.
bool cjkBreakAllowed(char32_t before, char32_t after) {
    const bool cjkBefore = scriptOf(before) == Script::Han;
    const bool cjkAfter = scriptOf(after) == Script::Han;
    if (!cjkBefore && !cjkAfter) return false;
    // A mark must stay with its base, and a space such as 0x3000 must stay at the end of the line,
    // where it is trimmed, not open the next one.
    if (isCombining(after) || isSpace(after)) return false;
    // The tables include ASCII punctuation because only one side need be Han: an ideograph
    // followed by ')' stays together, as does '(' followed by an ideograph.
    if (inRanges(after, kNoBreakBefore)) return false;
    if (inRanges(before, kNoBreakAfter)) return false;
    return true;
}

} // namespace eng::text

// The little Unicode knowledge the text layout needs: UTF-8 decoding, a script per code point (by block), a
// bidirectional class, and line-break rules for spaces and CJK. Tables cover the scripts of the game's eleven
// languages precisely and everything else coarsely.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng::text {

struct CodePoint {
    char32_t cp;
    std::uint32_t offset; // byte offset in the UTF-8 text
    std::uint32_t length; // bytes
};

// Malformed bytes decode to U+FFFD, one per byte, so offsets always cover the text.
std::vector<CodePoint> decodeUtf8(std::string_view utf8);

enum class Script : std::uint8_t {
    Common,    // spaces, digits, punctuation, symbols: take the script of their neighbours
    Inherited, // combining marks, joiners: belong to the character before
    Latin,
    Greek,
    Cyrillic,
    Armenian,
    Hebrew,
    Arabic,
    Devanagari,
    Bengali,
    Thai,
    Georgian,
    Hangul,
    Han, // ideographs, kana and CJK punctuation shaped together
    Other,
};

Script scriptOf(char32_t cp);
// The ISO 15924 tag HarfBuzz is given for a run of this script.
const char* scriptTag(Script script);

enum class BidiClass : std::uint8_t {
    L,   // strong left to right
    R,   // strong right to left (Hebrew, Arabic letters)
    EN,  // European digits
    AN,  // Arabic-Indic digits
    N,   // neutral: spaces, punctuation
    NSM, // non-spacing mark: the class of the character before
};

BidiClass bidiClassOf(char32_t cp);

bool isSpace(char32_t cp);
// Never break before this (combining marks, joiners, virama followers).
bool isCombining(char32_t cp);
// May a line break between `before` and `after` (besides after spaces)?
bool cjkBreakAllowed(char32_t before, char32_t after);
bool isKana(char32_t cp);

} // namespace eng::text

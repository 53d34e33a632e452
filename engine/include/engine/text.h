// Text to pixels: font lookup by family, script fallback, shaping, wrapping and alignment.
//
// Font families. The game names three fonts; they are drawn with installed Debian fonts, all in the game's
// one friendly bold sans (the labels of every screen look alike, in every script):
//
//   | asked for               | kind         | drawn with (first installed)                 | weight  |
//   |-------------------------|--------------|----------------------------------------------|---------|
//   | "Cambria"               | rounded sans | Noto Sans, DejaVu Sans, sans-serif           | bold    |
//   | "Arial Rounded MT Bold" | rounded sans | Noto Sans, DejaVu Sans, sans-serif           | bold    |
//   | "Prototype"             | display      | Noto Sans Display, Noto Sans, DejaVu Sans    | bold    |
//
// Any other name goes to fontconfig as it stands. Characters the chosen font lacks are drawn with an
// installed font that has them (fontconfig character-set coverage), trying first, for serif / sans text:
// Arabic: Noto Naskh Arabic / Noto Sans Arabic; Devanagari: Noto Serif / Sans Devanagari; Han and kana: Noto
// Serif / Sans CJK in the language's variant (JP, KR, TC, HK, else SC); Hangul: Noto Sans CJK KR; Hebrew,
// Bengali, Thai alike.
//
// Layout. The text is split into runs of one font, one script and one direction; each run is shaped by
// HarfBuzz through SDL_ttf with its script and direction (Arabic joined right to left, Devanagari conjuncts).
// Right-to-left paragraphs (the first strong letter is Arabic or Hebrew) order their runs right to left,
// numbers and Latin words inside them left to right. Lines break at '\n', after spaces, and between CJK
// characters (not before closing punctuation or small kana); a word wider than the box is broken between
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace eng {

// What one drawn text may cost. A text longer than kMaxTextBytes is cut there (at a character boundary) and
// logged; sizes above kMaxTextSize points are drawn at kMaxTextSize; a text whose pictures would hold more
// than kMaxTextPixels pixels (64 MB) is not drawn, with a logged reason.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024;
inline constexpr float kMaxTextSize = 1024;
inline constexpr std::int64_t kMaxTextPixels = 4096LL * 4096;

struct TextStyle {
    enum class Align { Left, Center, Right };

    std::string family; // e.g. "Arial Rounded MT Bold"
    float size = 24;    // points; one point is one pixel at the design resolution
    // > 0: lines are wrapped to this width and aligned within it; the surface is this wide (or wider, if a
    // single character is). 0: each line as wide as its text, aligned against the widest line.
    float wrapWidth = 0;
    Align align = Align::Left;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    // Optional language code ("ja", "zh", "zh-TW", "ko", "ar", "hi") choosing between CJK glyph variants.
    // When empty, kana in the text mean Japanese, Hangul Korean, other ideographs simplified Chinese.
    std::string language;

    bool operator==(const TextStyle&) const = default;
};

// The installed font the renderer uses for a family (for the text's first character that needs one).
struct FontChoice {
    std::string file;
    int faceIndex = 0;
    std::string family;
};

// The size of a drawn text's surface, in pixels.
struct TextExtent {
    int width = 0, height = 0;
    bool operator==(const TextExtent&) const = default;
};

class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text drawn into a new RGBA32 surface (straight alpha, transparent background). The baseline of the
    // first line lies at the tallest font's ascent; lines follow at a fixed line height. nullptr when there
    // is nothing to draw (empty text, no font installed). Results are cached by text and style and shared:
    // callers must not modify the surface.
    std::shared_ptr<SDL_Surface> render(std::string_view utf8, const TextStyle& style);

    // The size render() gives the text's surface, found by laying the text out without drawing it (cheaper:
    // no glyph is drawn, no surface made) and remembered; nullopt where render() gives nullptr.
    std::optional<TextExtent> measure(std::string_view utf8, const TextStyle& style);

    // Lays the text out and draws it ahead on the renderer's own worker thread, so that render() of the same
    // text and style later finds its surface made (with `drawn` false, only lays it out, for measure()). The
    // surface is the one render() would have drawn on the spot: the same code draws it, one text at a time in
    // the order asked. A text asked for before its turn is drawn by the caller as ever (the worker then
    // skips it); one in the worker's hands is waited for. Every call of the renderers that touches a font
    // holds one lock, so that no face is ever used by two threads at once.
    void prepare(std::string_view utf8, const TextStyle& style, bool drawn = true);
    // Blocks until every text asked of prepare() is done (for tests and benchmarks).
    void waitForPrepared();

    // The font chosen for `family`, or for the first character of `utf8` that the family's font lacks.
    std::optional<FontChoice> fontFor(std::string_view family, std::string_view utf8 = {});

    // Drops rendered surfaces and measured sizes (fonts stay open).
    void clearCache();
    std::size_t cachedSurfaceCount() const;
    // Font faces open: one per font file (and face of a collection) and size drawn, but one whatever the
    // sizes for a file of several megabytes (a CJK collection), set to each size in turn. Fontconfig's start
    // and the look-up of the game's own family names run on a worker thread from construction on (every
    // other call waits for it).
    std::size_t openFaceCount();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng

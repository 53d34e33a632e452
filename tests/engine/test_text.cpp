#include "engine/text.h"
#include "support/log_capture.h"
#include "support/param_name.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Align = eng::TextStyle::Align;

eng::TextStyle style(std::string family = "Arial Rounded MT Bold", float size = 32, float wrap = 0,
                     Align align = Align::Left) {
    eng::TextStyle s;
    s.family = std::move(family);
    s.size = size;
    s.wrapWidth = wrap;
    s.align = align;
    return s;
}

std::uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3]; // RGBA32: alpha is the fourth byte
}

// Sum of alpha per column: where ink is, left to right, independent of vertical placement.
std::vector<long> columnInk(const SDL_Surface* s) {
    std::vector<long> ink(static_cast<std::size_t>(s->w), 0);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x)
            ink[static_cast<std::size_t>(x)] += alphaAt(s, x, y);
    }
    return ink;
}

std::vector<long> rowInk(const SDL_Surface* s) {
    std::vector<long> ink(static_cast<std::size_t>(s->h), 0);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x)
            ink[static_cast<std::size_t>(y)] += alphaAt(s, x, y);
    }
    return ink;
}

// First and last column with ink.
std::pair<int, int> inkSpan(const SDL_Surface* s) {
    const std::vector<long> ink = columnInk(s);
    int first = -1, last = -1;
    for (int x = 0; x < s->w; ++x) {
        if (ink[static_cast<std::size_t>(x)] > 0) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// Number of separate bands of rows with ink: the number of lines drawn.
int inkBands(const SDL_Surface* s) {
    int bands = 0;
    bool in = false;
    for (long v : rowInk(s)) {
        if (v > 0 && !in) ++bands;
        in = v > 0;
    }
    return bands;
}

class Text : public testing::Test {
  protected:
    static void SetUpTestSuite() { renderer = new eng::TextRenderer(); }
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
    }
    static int width(std::string_view text, const eng::TextStyle& s = style()) {
        auto surface = renderer->render(text, s);
        return surface ? surface->w : 0;
    }
    static eng::TextRenderer* renderer;
};
eng::TextRenderer* Text::renderer = nullptr;

// ---- Fonts ------------------------------------------------------------------------------------------------

struct FontCase {
    std::string family;
    std::string text;
    std::string expectedFamily; // a part of the chosen family's name
};

class TextFonts : public Text, public testing::WithParamInterface<FontCase> {};

TEST_P(TextFonts, FamilyAndScriptChooseAnInstalledFont) {
    const auto choice = renderer->fontFor(GetParam().family, GetParam().text);
    ASSERT_TRUE(choice.has_value());
    EXPECT_NE(choice->family.find(GetParam().expectedFamily), std::string::npos)
        << GetParam().family << " / " << GetParam().text << " -> " << choice->family << " (" << choice->file
        << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFonts,
    testing::Values(FontCase{"Cambria", "", "Noto Sans"}, FontCase{"Arial Rounded MT Bold", "", "Noto Sans"},
                    FontCase{"Prototype", "", "Noto Sans Display"}, FontCase{"cambria", "", "Noto Sans"},
                    FontCase{"Arial Rounded MT Bold", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA8", "Noto Sans Arabic"},
                    FontCase{"Cambria", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA8", "Noto Sans Arabic"},
                    FontCase{"Cambria", "\xE5\xBC\x80\xE5\xA7\x8B", "Noto Sans CJK SC"},
                    FontCase{"Cambria", "\xE3\x81\x82\xE3\x81\x9D\xE3\x81\xB6", "Noto Sans CJK JP"},
                    FontCase{"Cambria", "\xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2", "Noto Sans Devanagari"},
                    FontCase{"Prototype", "\xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82",
                             "Devanagari"},
                    FontCase{"Arial Rounded MT Bold", "\xE5\xBC\x80\xE5\xA7\x8B", "CJK SC"},
                    FontCase{"Arial Rounded MT Bold", "\xE3\x81\x82\xE3\x81\x9D\xE3\x81\xB6", "CJK JP"},
                    FontCase{"Arial Rounded MT Bold", "\xEB\x86\x80\xEC\x9D\xB4", "CJK KR"},
                    FontCase{"Arial Rounded MT Bold", "Play \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "Noto Sans"}),
    [](const testing::TestParamInfo<FontCase>& info) {
        return test::paramName(info.index, info.param.family + " " + info.param.expectedFamily);
    });

// ---- Fonts opened once, set to each size ------------------------------------------------------------------

// The text as SDL_ttf draws it with the font freshly opened at that size: one run, white, the script and
// direction the renderer gives it.
std::shared_ptr<SDL_Surface> freshlyOpened(const eng::FontChoice& font, int size, std::string_view text,
                                           const char* script, bool rightToLeft) {
    if (TTF_Init() != 0) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(font.file.c_str(), size, font.faceIndex);
    if (!f) return nullptr;
    TTF_SetFontDirection(f, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, script);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(f);
    TTF_Quit();
    return std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface);
}

// Whether `drawn` holds `run` at its top left, byte for byte, and nothing but transparency beside it.
bool holdsAtTopLeft(const SDL_Surface* drawn, const SDL_Surface* run) {
    if (drawn->w != run->w || drawn->h < run->h || run->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    for (int y = 0; y < drawn->h; ++y) {
        const auto* d = static_cast<const std::uint8_t*>(drawn->pixels) + y * drawn->pitch;
        for (int x = 0; x < drawn->w; ++x) {
            std::uint8_t want[4] = {0, 0, 0, 0}; // RGBA32 bytes
            if (y < run->h) {
                std::uint32_t argb;
                std::memcpy(&argb, static_cast<const std::uint8_t*>(run->pixels) + y * run->pitch + x * 4, 4);
                want[0] = std::uint8_t(argb >> 16), want[1] = std::uint8_t(argb >> 8);
                want[2] = std::uint8_t(argb), want[3] = std::uint8_t(argb >> 24);
            }
            if (std::memcmp(d + x * 4, want, 4) != 0) return false;
        }
    }
    return true;
}

// A text drawn at size A, then B, then A again is the same bytes as with its font opened afresh at that size:
// in Latin, shaped right to left, and in a CJK collection, whose one face is set to each size in turn (which
// empties SDL_ttf's glyph cache).
TEST(TextFaces, EverySizeInAnyOrderDrawsAsAFreshlyOpenedFont) {
    struct Case {
        std::string text;
        const char* script;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Beaker", "Latn", false},
        {"\xE3\x83\x93\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC", "Hani", false}, // katakana
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "Arab", true},
    };
    eng::TextRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<eng::FontChoice> font = renderer.fontFor("Arial Rounded MT Bold", c.text);
        ASSERT_TRUE(font.has_value());
        for (int size : {40, 33, 40, 20, 33, 61, 40}) {
            SCOPED_TRACE(size);
            renderer.clearCache();
            const auto drawn = renderer.render(c.text, style("Arial Rounded MT Bold", float(size)));
            const auto fresh = freshlyOpened(*font, size, c.text, c.script, c.rightToLeft);
            ASSERT_NE(drawn, nullptr);
            ASSERT_NE(fresh, nullptr);
            EXPECT_TRUE(holdsAtTopLeft(drawn.get(), fresh.get()));
            EXPECT_EQ(renderer.measure(c.text, style("Arial Rounded MT Bold", float(size))),
                      (eng::TextExtent{drawn->w, drawn->h}));
        }
    }
}

// Families that resolve to the same file share its faces; a small file has one face per size, a CJK
// collection one face whatever the sizes.
TEST(TextFaces, FacesAreSharedByFamiliesAndACjkFileOpensOnce) {
    eng::TextRenderer renderer;
    ASSERT_EQ(renderer.fontFor("Cambria")->file, renderer.fontFor("Arial Rounded MT Bold")->file);
    const float sizes[] = {20, 33, 40, 33, 20};
    for (float size : sizes)
        ASSERT_NE(renderer.render("Equipment", style("Cambria", size)), nullptr);
    const std::size_t latin = renderer.openFaceCount();
    EXPECT_EQ(latin, 3u) << "one face per size of the one file";
    for (float size : sizes) {
        ASSERT_NE(renderer.render("Beaker", style("Arial Rounded MT Bold", size)), nullptr);
        renderer.measure("Beaker 12", style("Arial Rounded MT Bold", size));
    }
    EXPECT_EQ(renderer.openFaceCount(), latin);

    const std::string kana = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF";
    for (float size : sizes)
        ASSERT_NE(renderer.render(kana, style("Arial Rounded MT Bold", size)), nullptr);
    EXPECT_EQ(renderer.openFaceCount(), latin + 1);
}

// The worker may still be starting fontconfig when the renderer goes (a game quit during its splash) or is
// first used: the one waits for it, the other draws as ever; nothing leaks (the sanitizer build checks).
TEST(TextFaces, RendererGoesOrDrawsWhileFontconfigStarts) {
    for (int i = 0; i < 4; ++i) {
        eng::TextRenderer gone;
    }
    eng::TextRenderer first;
    const auto s = first.render("Play", style());
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 0);
}

// ---- Texts prepared ahead on the worker
// --------------------------------------------------------------------

bool sameBytes(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4))
            return false;
    return true;
}

struct PreparedCase {
    const char* name;
    std::string text;
    eng::TextStyle style;
};

// Latin, kana and hanzi (one CJK collection, its one face set to each size in turn: the sizes alternate),
// Arabic joined right to left and wrapped, Devanagari, a text wrapped and centred in a box.
std::vector<PreparedCase> preparedCases() {
    const std::string kana = "\xE3\x83\x93\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC";
    const std::string hanzi = "\xE7\x83\xA7\xE6\x9D\xAF\xE5\x92\x8C\xE6\xB0\xB4";
    const std::string arabic =
        "\xD8\xA7\xD9\x84\xD9\x87\xD9\x88\xD8\xA7\xD8\xA1\x20\xD9\x8A\xD8\xAF\xD9\x81\xD8"
        "\xB9\x20\xD8\xA7\xD9\x84\xD9\x85\xD8\xA7\xD8\xA1\x20\xD8\xA5\xD9\x84\xD9\x89\x20"
        "\xD8\xA7\xD9\x84\xD8\xA3\xD8\xB9\xD9\x84\xD9\x89 12";
    return {
        {"latin", "Sodium Bicarbonate", style("Cambria", 27)},
        {"kana 40", kana, style("Cambria", 40)},
        {"hanzi 33", hanzi, style("Arial Rounded MT Bold", 33)},
        {"kana 21", kana + hanzi, style("Cambria", 21)},
        {"arabic", arabic, style("Arial Rounded MT Bold", 35, 300, Align::Right)},
        {"devanagari",
         "\xE0\xA4\x95\xE0\xA4\xAA\x20\xE0\xA4\x94\xE0\xA4\xB0\x20\xE0\xA4\xAA\xE0\xA4\xBE\xE0\xA4\xA8"
         "\xE0\xA5\x80",
         style("Cambria", 30)},
        {"wrapped", "Fill a beaker. Cover it and poke holes. Then turn it over!",
         style("Arial Rounded MT Bold", 40, 660, Align::Center)},
    };
}

// A text prepared ahead is the very surface render() then gives, drawn once (render() draws nothing more),
// and the same bytes as the text drawn on the spot by a renderer that prepared nothing; a text prepared
// only to be measured measures as on the spot and draws nothing until render() asks.
TEST(TextPrepared, APreparedTextIsTheTextDrawnOnTheSpot) {
    const std::vector<PreparedCase> cases = preparedCases();
    eng::TextRenderer onTheSpot;
    eng::TextRenderer ahead;
    for (const PreparedCase& c : cases)
        ahead.prepare(c.text, c.style);
    eng::TextStyle measuredOnly = style("Cambria", 44);
    ahead.prepare("Hot Water", measuredOnly, false);
    ahead.waitForPrepared();
    EXPECT_EQ(ahead.cachedSurfaceCount(), cases.size());
    for (const PreparedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = ahead.render(c.text, c.style);
        const auto drawn = onTheSpot.render(c.text, c.style);
        ASSERT_NE(prepared, nullptr);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(sameBytes(prepared.get(), drawn.get()));
        EXPECT_EQ(ahead.measure(c.text, c.style), onTheSpot.measure(c.text, c.style));
    }
    EXPECT_EQ(ahead.cachedSurfaceCount(), cases.size()) << "nothing drawn again";
    EXPECT_EQ(ahead.measure("Hot Water", measuredOnly), onTheSpot.measure("Hot Water", measuredOnly));
    EXPECT_EQ(ahead.cachedSurfaceCount(), cases.size()) << "measured, not drawn";
    const auto hot = ahead.render("Hot Water", measuredOnly);
    ASSERT_NE(hot, nullptr);
    EXPECT_TRUE(sameBytes(hot.get(), onTheSpot.render("Hot Water", measuredOnly).get()));
}

// The main thread draws and measures texts in the same faces at other sizes while the worker prepares (the
// CJK collection's one face is set to a size by each in turn): every surface is still the one a renderer
// alone draws. Run under the sanitizers, this also shows no face is freed or resized under the other thread.
TEST(TextPrepared, TheCallerDrawsWhileTheWorkerPrepares) {
    const std::vector<PreparedCase> cases = preparedCases();
    struct Asked {
        std::string text;
        eng::TextStyle style;
    };
    std::vector<Asked> prepared, onMain;
    for (int round = 0; round < 6; ++round)
        for (const PreparedCase& c : cases) {
            eng::TextStyle a = c.style, b = c.style;
            a.size = c.style.size + float(round);
            b.size = c.style.size + float(round) + 7;
            prepared.push_back({c.text + std::to_string(round), a});
            onMain.push_back({c.text, b});
        }
    eng::TextRenderer reference;
    eng::TextRenderer shared;
    for (const Asked& t : prepared)
        shared.prepare(t.text, t.style);
    std::vector<std::shared_ptr<SDL_Surface>> mainDrawn;
    for (const Asked& t : onMain) {
        mainDrawn.push_back(shared.render(t.text, t.style));
        shared.measure(t.text + "!", t.style);
    }
    shared.waitForPrepared();
    for (std::size_t i = 0; i < onMain.size(); ++i) {
        SCOPED_TRACE(onMain[i].text);
        const auto want = reference.render(onMain[i].text, onMain[i].style);
        ASSERT_NE(mainDrawn[i], nullptr);
        EXPECT_TRUE(sameBytes(mainDrawn[i].get(), want.get()));
    }
    for (const Asked& t : prepared) {
        SCOPED_TRACE(t.text);
        const auto got = shared.render(t.text, t.style);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(sameBytes(got.get(), reference.render(t.text, t.style).get()));
    }
}

// A renderer that goes with texts still waiting to be prepared, or in the worker's hands, stops its worker
// first; a text asked for twice, or drawn by the caller before its turn, is drawn once.
TEST(TextPrepared, TheRendererGoesWithTextsStillToPrepare) {
    for (int i = 0; i < 3; ++i) {
        eng::TextRenderer gone;
        for (int k = 0; k < 40; ++k)
            gone.prepare("Water " + std::to_string(k), style("Cambria", float(20 + k)));
    }
    eng::TextRenderer once;
    once.prepare("Jug", style());
    once.prepare("Jug", style());
    const auto drawn = once.render("Jug", style());
    once.waitForPrepared();
    EXPECT_EQ(once.render("Jug", style()), drawn);
    EXPECT_EQ(once.cachedSurfaceCount(), 1u);
    once.prepare("", style());
    once.waitForPrepared();
    EXPECT_EQ(once.cachedSurfaceCount(), 1u);
}

// ---- Every language renders -------------------------------------------------------------------------------

struct LanguageCase {
    const char* language;
    std::string text;
};

class TextLanguages : public Text, public testing::WithParamInterface<LanguageCase> {};

TEST_P(TextLanguages, RendersInkOfPlausibleWidth) {
    const std::string& text = GetParam().text;
    const eng::TextStyle s = style("Arial Rounded MT Bold", 32);
    auto surface = renderer->render(text, s);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_RGBA32);
    // At least a few glyphs' worth and less than a wide glyph per byte.
    EXPECT_GT(surface->w, 32) << GetParam().language;
    EXPECT_LT(surface->w, 32 * static_cast<int>(text.size())) << GetParam().language;
    EXPECT_GE(surface->h, 32) << GetParam().language;
    EXPECT_LT(surface->h, 32 * 3) << GetParam().language;
    long opaque = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x)
            opaque += alphaAt(surface.get(), x, y) > 128;
    }
    EXPECT_GT(opaque, 100) << GetParam().language;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextLanguages,
    testing::Values(LanguageCase{"zh", "\xE5\xBC\x80\xE5\xA7\x8B\xE6\xB8\xB8\xE6\x88\x8F"},
                    LanguageCase{"fr", "Jouer \xC3\xA0 l'exp\xC3\xA9rience"},
                    LanguageCase{"de", "Spielen \xC3\xBC"}, LanguageCase{"es", "Jugar \xC2\xA1ya!"},
                    LanguageCase{"ru", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C"},
                    LanguageCase{"ko", "\xEB\x86\x80\xEC\x9D\xB4 \xEC\x8B\x9C\xEC\x9E\x91"},
                    LanguageCase{"ja", "\xE3\x81\x82\xE3\x81\x9D\xE3\x81\xB6\xE5\xAE\x9F\xE9\xA8\x93"},
                    LanguageCase{"nl", "Spelen"},
                    LanguageCase{"ar", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA8 \xD8\xA7\xD9\x84\xD8\xA2\xD9\x86"},
                    LanguageCase{"hi", "\xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82 "
                                       "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7"},
                    LanguageCase{"en", "Play"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.language); });

// ---- Shaping and direction --------------------------------------------------------------------------------

// A 200,000-character text, or a huge size, costs a bounded picture and says why (it took gigabytes).
TEST_F(Text, AHugeTextCostsABoundedPicture) {
    test::LogCapture log;
    const std::string longText(200000, 'a');
    auto oneLine = renderer->render(longText, style("Arial Rounded MT Bold", 24));
    if (oneLine) {
        EXPECT_LE(int64_t(oneLine->w) * oneLine->h, eng::kMaxTextPixels);
    }
    EXPECT_TRUE(log.contains("longer than a label draws"));
    EXPECT_TRUE(log.contains("not drawn") || oneLine);

    std::string words;
    while (words.size() < 200000)
        words += "water ";
    auto wrapped = renderer->render(words, style("Arial Rounded MT Bold", 24, 800));
    ASSERT_TRUE(wrapped) << "a wrapped text within the limit is drawn, cut at the limit";
    EXPECT_EQ(wrapped->w, 800);
    EXPECT_LE(int64_t(wrapped->w) * wrapped->h, eng::kMaxTextPixels);

    auto giant = renderer->render("Hi", style("Arial Rounded MT Bold", 1e7f));
    ASSERT_TRUE(giant);
    EXPECT_LE(giant->h, int(2 * eng::kMaxTextSize));
}

TEST_F(Text, ArabicLettersAreJoined) {
    // "salam": four letters that connect; joined forms are narrower than the letters standing alone.
    const std::string letters[] = {"\xD8\xB3", "\xD9\x84", "\xD8\xA7", "\xD9\x85"};
    int isolated = 0;
    for (const std::string& l : letters)
        isolated += width(l);
    const int joined = width(letters[0] + letters[1] + letters[2] + letters[3]);
    EXPECT_GT(joined, 0);
    EXPECT_LT(joined, isolated * 9 / 10) << "joined " << joined << " isolated " << isolated;
}

TEST_F(Text, DevanagariConjunctIsOneGlyph) {
    // KA + VIRAMA + SSA forms the conjunct KSSA, narrower than half-KA with its virama next to SSA.
    const int conjunct = width("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");
    const int apart = width("\xE0\xA4\x95\xE0\xA5\x8D") + width("\xE0\xA4\xB7");
    EXPECT_GT(conjunct, 0);
    EXPECT_LT(conjunct, apart) << "conjunct " << conjunct << " apart " << apart;
}

TEST_F(Text, RightToLeftParagraphPutsTheFirstWordAtTheRight) {
    // "salam 12": in an Arabic sentence the Arabic word comes first from the right, the number left of it.
    const std::string word = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
    auto alone = renderer->render(word, style());
    auto sentence = renderer->render(word + " 12", style());
    ASSERT_TRUE(alone && sentence);
    ASSERT_GT(sentence->w, alone->w);
    const std::vector<long> a = columnInk(alone.get());
    const std::vector<long> s = columnInk(sentence.get());
    const std::vector<long> right(s.end() - static_cast<std::ptrdiff_t>(a.size()), s.end());
    const std::vector<long> left(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(a.size()));
    EXPECT_EQ(right, a) << "the Arabic word is not at the right end";
    EXPECT_NE(left, a);
}

TEST_F(Text, LeftToRightParagraphKeepsLatinFirst) {
    const std::string word = "Play";
    auto alone = renderer->render(word, style());
    auto sentence = renderer->render(word + " \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", style());
    ASSERT_TRUE(alone && sentence);
    const std::vector<long> a = columnInk(alone.get());
    const std::vector<long> s = columnInk(sentence.get());
    EXPECT_EQ(std::vector<long>(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(a.size())), a);
}

// ---- Wrapping and alignment -------------------------------------------------------------------------------

TEST_F(Text, WrapsWithinTheWidth) {
    const std::string sentence = "Take the jug from the tray and pour the water into the beaker slowly";
    const auto oneLine = renderer->render(sentence, style());
    const auto wrapped = renderer->render(sentence, style("Arial Rounded MT Bold", 32, 300));
    ASSERT_TRUE(oneLine && wrapped);
    EXPECT_GT(oneLine->w, 900);
    EXPECT_EQ(wrapped->w, 300);
    const int lines = inkBands(wrapped.get());
    EXPECT_GE(lines, oneLine->w / 300 + 1);
    EXPECT_LE(lines, oneLine->w / 300 + 3);
    EXPECT_EQ(inkBands(oneLine.get()), 1);
}

TEST_F(Text, WrapsCjkBetweenCharacters) {
    // Twelve ideographs, no spaces: they must still wrap.
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "\xE5\xBC\x80\xE5\xA7\x8B";
    const auto wrapped = renderer->render(text, style("Arial Rounded MT Bold", 32, 32 * 4 + 8));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(inkBands(wrapped.get()), 3);
}

TEST_F(Text, OverlongWordIsCutBetweenCharacters) {
    const auto wrapped = renderer->render("Supercalifragilisticexpialidocious", style("Cambria", 32, 120));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->w, 120);
    EXPECT_GE(inkBands(wrapped.get()), 3);
    EXPECT_LE(inkSpan(wrapped.get()).second, 119);
}

TEST_F(Text, NewlinesStartNewLines) {
    const auto one = renderer->render("Abc", style());
    const auto three = renderer->render("Abc\nDef\n\nGhi", style());
    ASSERT_TRUE(one && three);
    EXPECT_EQ(three->h, one->h * 4);
    EXPECT_EQ(inkBands(three.get()), 3);
}

struct AlignCase {
    Align align;
    int expectedLeft;  // -1: not checked
    int expectedRight; // -1: not checked
};

class TextAlignment : public Text, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesEachLineInTheBox) {
    const auto s = renderer->render("Hi", style("Arial Rounded MT Bold", 32, 400, GetParam().align));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 400);
    const auto [first, last] = inkSpan(s.get());
    if (GetParam().expectedLeft >= 0) {
        EXPECT_LE(std::abs(first - GetParam().expectedLeft), 6) << first;
    }
    if (GetParam().expectedRight >= 0) {
        EXPECT_LE(std::abs(last - GetParam().expectedRight), 6) << last;
    }
    if (GetParam().align == Align::Center) {
        EXPECT_LE(std::abs(first - (399 - last)), 6) << first << " " << last;
    }
}

const char* const kAlignNames[] = {"left", "center", "right"};

INSTANTIATE_TEST_SUITE_P(Table, TextAlignment,
                         testing::Values(AlignCase{Align::Left, 0, -1}, AlignCase{Align::Right, -1, 399},
                                         AlignCase{Align::Center, -1, -1}),
                         [](const testing::TestParamInfo<AlignCase>& info) {
                             return std::string(kAlignNames[static_cast<int>(info.param.align)]);
                         });

TEST_F(Text, AlignmentAppliesPerLine) {
    // A short last line under a long first line: centred, its ink is in the middle.
    const auto s = renderer->render("A much longer first line\nab", style("Cambria", 32, 0, Align::Center));
    ASSERT_NE(s, nullptr);
    const int lineHeight = s->h / 2;
    int first = s->w, last = -1;
    for (int y = lineHeight; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (alphaAt(s.get(), x, y) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    ASSERT_GE(last, 0);
    EXPECT_LE(std::abs(first - (s->w - 1 - last)), 6) << first << " " << last << " of " << s->w;
}

// ---- Colour, size, cache, odd input -----------------------------------------------------------------------

TEST_F(Text, DrawsInTheRequestedColour) {
    eng::TextStyle s = style();
    s.r = 255, s.g = 0, s.b = 0;
    const auto surface = renderer->render("Red", s);
    ASSERT_NE(surface, nullptr);
    int checked = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            if (p[3] > 200) {
                EXPECT_EQ(p[0], 255);
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[2], 0);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

TEST_F(Text, BiggerSizeDrawsBigger) {
    const int small = width("Play", style("Prototype", 16));
    const int big = width("Play", style("Prototype", 48));
    EXPECT_GT(big, small * 2);
    EXPECT_LT(big, small * 4);
}

// Measuring lays the text out as drawing does: the size is the drawn surface's, before and after drawing.
TEST_F(Text, MeasureGivesTheSizeOfTheDrawnSurface) {
    struct Case {
        std::string text;
        eng::TextStyle style;
    };
    const std::string arabic = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 12 abc";
    const std::string japanese = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"
                                 "\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82";
    const std::string devanagari = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 \xE0\xA4\xA8\xE0\xA4\xAE";
    const Case cases[] = {
        {"Hi", style()},
        {"Hi", style("Arial Rounded MT Bold", 40, 660)},
        {"Water rises in the glass when the candle goes out", style("Cambria", 40, 300, Align::Center)},
        {"Abc\nDef\n\nGhi", style("Prototype", 48, 0, Align::Right)},
        {"Supercalifragilisticexpialidocious", style("Cambria", 32, 120)},
        {"   ", style()},
        {arabic, style("Arial Rounded MT Bold", 36, 200, Align::Right)},
        {japanese, style("Arial Rounded MT Bold", 32, 32 * 4 + 8)},
        {devanagari, style("Cambria", 30)},
        {"Hi", style("Arial Rounded MT Bold", 1e7f)},
        {"", style()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        renderer->clearCache();
        const std::optional<eng::TextExtent> measured = renderer->measure(c.text, c.style);
        EXPECT_EQ(renderer->cachedSurfaceCount(), 0u) << "measuring draws nothing";
        const auto drawn = renderer->render(c.text, c.style);
        ASSERT_EQ(measured.has_value(), drawn != nullptr);
        if (!drawn) continue;
        EXPECT_EQ(*measured, (eng::TextExtent{drawn->w, drawn->h}));
        EXPECT_EQ(renderer->measure(c.text, c.style), measured);
    }
}

TEST_F(Text, SameTextAndStyleShareOneSurface) {
    renderer->clearCache();
    const auto a = renderer->render("Cached", style());
    const auto b = renderer->render("Cached", style());
    EXPECT_EQ(a.get(), b.get());
    eng::TextStyle other = style();
    other.g = 10;
    EXPECT_NE(renderer->render("Cached", other).get(), a.get());
    EXPECT_NE(renderer->render("Cached", style("Arial Rounded MT Bold", 33)).get(), a.get());
    EXPECT_EQ(renderer->cachedSurfaceCount(), 3u);
    renderer->clearCache();
    EXPECT_EQ(renderer->cachedSurfaceCount(), 0u);
    // Callers that still hold a surface keep it.
    EXPECT_GT(a->w, 0);
}

TEST_F(Text, CacheStaysBounded) {
    renderer->clearCache();
    for (int i = 0; i < 600; ++i) {
        renderer->render(std::to_string(i), style());
    }
    EXPECT_LE(renderer->cachedSurfaceCount(), 256u);
}

TEST_F(Text, EmptyAndMalformedText) {
    EXPECT_EQ(renderer->render("", style()), nullptr);
    // Invalid UTF-8 draws replacement marks instead of failing.
    const auto s = renderer->render("\xFF\xFE ok \xC3", style());
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->w, 0);
    // A family nobody has installed still draws, with fontconfig's choice.
    EXPECT_GT(width("Play", style("No Such Family 123")), 0);
}

} // namespace

// Text layout and rendering. Sections: itemisation (script, direction, font per character), line breaking,
// visual ordering of a line, drawing, the surface and size caches, preparing texts ahead on a worker.
#include "engine/log.h"
#include "engine/text.h"
#include "text/font_library.h"
#include "text/unicode.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fontconfig/fontconfig.h>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace eng {
namespace {

using text::BidiClass;
using text::CodePoint;
using text::FontLibrary;
using text::Script;

constexpr std::size_t kMaxCachedSurfaces = 256;
constexpr std::size_t kMaxCachedBytes = 32u << 20;
constexpr std::size_t kMaxCachedExtents = 1024;

// Held by every renderer's font work, on any thread: an SDL_ttf face is not safe to use from two threads,
// and FreeType's one library for all of SDL_ttf must not open or close two faces at once.
std::mutex& fontWork() {
    static std::mutex m;
    return m;
}

// One character as laid out: its resolved script, bidi level and font.
struct Glyph {
    char32_t cp;
    std::uint32_t offset, length;
    Script script;
    int level;
    int font;
};

// A piece of a line drawn by one SDL_ttf call.
struct Run {
    std::size_t begin, end; // glyph indices
    int level;
};

std::string guessLanguage(const std::vector<CodePoint>& cps) {
    bool han = false;
    for (const CodePoint& c : cps) {
        if (text::isKana(c.cp)) return "ja";
        const Script s = text::scriptOf(c.cp);
        if (s == Script::Hangul) return "ko";
        han = han || s == Script::Han;
    }
    return han ? "zh-cn" : "";
}

// The script of Common characters is that of the nearest letter before them (after, at the start); combining
// marks take the script of the character they sit on.
void resolveScripts(std::vector<Glyph>& g, std::size_t begin, std::size_t end) {
    Script last = Script::Common;
    for (std::size_t i = begin; i < end; ++i) {
        if (g[i].script == Script::Inherited) {
            g[i].script = i > begin ? g[i - 1].script : Script::Common;
        } else if (g[i].script == Script::Common) {
            g[i].script = last;
        } else {
            if (last == Script::Common) {
                for (std::size_t k = begin; k < i; ++k)
                    g[k].script = g[i].script;
            }
            last = g[i].script;
        }
    }
}

// A reduced form of the Unicode bidirectional algorithm without explicit embeddings: paragraph level from the
// first strong letter, numbers after right-to-left letters at level 2, neutrals between equal directions take
// that direction, else the paragraph's. Levels are 0, 1 or 2.
int resolveLevels(std::vector<Glyph>& g, std::size_t begin, std::size_t end) {
    std::vector<BidiClass> types;
    types.reserve(end - begin);
    int paragraph = 0;
    bool foundStrong = false;
    for (std::size_t i = begin; i < end; ++i) {
        const BidiClass t = text::bidiClassOf(g[i].cp);
        types.push_back(t);
        if (!foundStrong && (t == BidiClass::L || t == BidiClass::R)) {
            paragraph = t == BidiClass::R ? 1 : 0;
            foundStrong = true;
        }
    }
    const BidiClass sos = paragraph ? BidiClass::R : BidiClass::L;
    // Marks take the class of what they follow; numbers after a left-to-right letter (or at the start of a
    // left-to-right paragraph) are plain left-to-right text. AN marks the remaining numbers.
    BidiClass lastStrong = sos;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == BidiClass::NSM) types[i] = i > 0 ? types[i - 1] : sos;
        if (types[i] == BidiClass::L || types[i] == BidiClass::R) lastStrong = types[i];
        if (types[i] == BidiClass::EN || types[i] == BidiClass::AN) {
            types[i] =
                (types[i] == BidiClass::EN && lastStrong == BidiClass::L) ? BidiClass::L : BidiClass::AN;
        }
    }
    auto strongOf = [](BidiClass t) { return t == BidiClass::AN ? BidiClass::R : t; };
    for (std::size_t i = 0; i < types.size();) {
        if (types[i] != BidiClass::N) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < types.size() && types[j] == BidiClass::N)
            ++j;
        const BidiClass before = i > 0 ? strongOf(types[i - 1]) : sos;
        const BidiClass after = j < types.size() ? strongOf(types[j]) : sos;
        const BidiClass resolved = before == after ? before : sos;
        for (std::size_t k = i; k < j; ++k)
            types[k] = resolved;
        i = j;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        int level = 0;
        switch (types[i]) {
        case BidiClass::R:
            level = 1;
            break;
        case BidiClass::AN:
            level = 2;
            break;
        default:
            level = paragraph ? 2 : 0;
        }
        g[begin + i].level = level;
    }
    return paragraph;
}

bool clusterBoundary(const std::vector<Glyph>& g, std::size_t i) {
    return !text::isCombining(g[i].cp) && g[i - 1].cp != 0x094D && g[i - 1].cp != 0x200D;
}

} // namespace

struct TextRenderer::Impl {
    FontLibrary fonts;

    struct Cached {
        std::string key;
        std::shared_ptr<SDL_Surface> surface;
        std::size_t bytes;
    };
    std::list<Cached> lru; // most recent first
    std::unordered_map<std::string, std::list<Cached>::iterator> cache;
    std::size_t cachedBytes = 0;
    // Sizes of texts laid out and not drawn, by the same key as the surfaces.
    std::unordered_map<std::string, std::optional<TextExtent>> extents;

    // Texts to prepare ahead, taken in order by the worker (started by the first of them).
    struct Job {
        std::string text;
        TextStyle style;
        bool drawn;
    };
    std::mutex jobsMutex;
    std::condition_variable jobsChanged;
    std::deque<Job> jobs;
    bool preparing = false; // the worker holds a job
    bool stopping = false;
    std::thread worker;

    // State of one render call.
    std::string_view utf8;
    std::vector<Glyph> glyphs;
    int pixelSize = 0;
    bool bold = false;
    SDL_Color color{};

    // With `extentOnly`, lays the text out without drawing it and stores the size its surface would have.
    std::shared_ptr<SDL_Surface> render(std::string_view text, const TextStyle& style,
                                        std::optional<TextExtent>* extentOnly = nullptr);
    std::vector<int> itemise(std::string_view family, const std::string& lang);
    std::vector<Run> runsOf(std::size_t begin, std::size_t end) const;
    TTF_Font* prepare(const Glyph& first, int level);
    int measure(std::size_t begin, std::size_t end);
    void breakParagraph(std::size_t begin, std::size_t end, float wrap,
                        std::vector<std::pair<std::size_t, std::size_t>>& lines);
    std::optional<TextExtent> extentOf(std::string_view text, const TextStyle& style);
    static std::string cacheKey(std::string_view text, const TextStyle& style);
    void store(std::string key, const std::shared_ptr<SDL_Surface>& surface);
    void prepareLoop();
    void stopPreparing();
};

// Resolves script, level and font of every glyph; returns the level (0 or 1) of each paragraph.
std::vector<int> TextRenderer::Impl::itemise(std::string_view family, const std::string& lang) {
    const int primary = fonts.primary(family);
    // Paragraphs end at '\n'; script and direction are resolved per paragraph.
    std::vector<int> paragraphLevels;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        if (i < glyphs.size() && glyphs[i].cp != '\n') continue;
        resolveScripts(glyphs, start, i);
        paragraphLevels.push_back(resolveLevels(glyphs, start, i));
        start = i + 1;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& g = glyphs[i];
        const Script own = text::scriptOf(g.cp);
        const int previous = i > 0 && glyphs[i - 1].cp != '\n' ? glyphs[i - 1].font : -1;
        if (g.cp == '\n' || g.cp == '\t') {
            g.font = previous >= 0 ? previous : primary; // never drawn
        } else if (own == Script::Inherited && previous >= 0) {
            g.font = previous;
        } else if (own == Script::Common && previous >= 0 && fonts.covers(previous, g.cp)) {
            g.font = previous;
        } else if (fonts.covers(primary, g.cp)) {
            g.font = primary;
        } else {
            const int fallback = fonts.fallback(family, g.script, lang, g.cp);
            g.font = fallback >= 0 ? fallback : primary;
        }
    }
    return paragraphLevels;
}

// Maximal pieces of [begin, end) in one font, script and level, in logical order.
std::vector<Run> TextRenderer::Impl::runsOf(std::size_t begin, std::size_t end) const {
    std::vector<Run> runs;
    for (std::size_t i = begin; i < end; ++i) {
        const Glyph& g = glyphs[i];
        if (!runs.empty()) {
            const Glyph& h = glyphs[runs.back().begin];
            if (h.font == g.font && h.script == g.script && runs.back().level == g.level) {
                runs.back().end = i + 1;
                continue;
            }
        }
        runs.push_back(Run{i, i + 1, g.level});
    }
    return runs;
}

TTF_Font* TextRenderer::Impl::prepare(const Glyph& first, int level) {
    if (first.font < 0) return nullptr;
    TTF_Font* font = fonts.open(first.font, pixelSize, bold);
    if (!font) return nullptr;
    if (TTF_SetFontDirection(font, level % 2 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR) != 0 ||
        TTF_SetFontScriptName(font, text::scriptTag(first.script)) != 0) {
        log::warnOnce("text-no-harfbuzz", "SDL_ttf has no HarfBuzz: text is not shaped (%s)", TTF_GetError());
    }
    return font;
}

int TextRenderer::Impl::measure(std::size_t begin, std::size_t end) {
    int total = 0;
    for (const Run& run : runsOf(begin, end)) {
        TTF_Font* font = prepare(glyphs[run.begin], run.level);
        if (!font) continue;
        const std::uint32_t from = glyphs[run.begin].offset;
        const std::uint32_t to = glyphs[run.end - 1].offset + glyphs[run.end - 1].length;
        const std::string piece(utf8.substr(from, to - from));
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

// Greedy line filling: the longest prefix up to a break opportunity that fits, trailing spaces not counted; a
// piece without opportunities that is wider than the box is cut between characters.
void TextRenderer::Impl::breakParagraph(std::size_t begin, std::size_t end, float wrap,
                                        std::vector<std::pair<std::size_t, std::size_t>>& lines) {
    auto trimmed = [&](std::size_t from, std::size_t to) {
        while (to > from && text::isSpace(glyphs[to - 1].cp))
            --to;
        return to;
    };
    if (wrap <= 0 || begin == end) {
        lines.emplace_back(begin, end);
        return;
    }
    std::vector<std::size_t> opportunities;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const char32_t before = glyphs[i - 1].cp, here = glyphs[i].cp;
        if ((text::isSpace(before) && !text::isSpace(here)) || text::cjkBreakAllowed(before, here)) {
            opportunities.push_back(i);
        }
    }
    opportunities.push_back(end);

    std::size_t lineStart = begin;
    std::size_t k = 0;
    std::size_t lastFit = 0; // 0: none yet on this line
    while (k < opportunities.size()) {
        const std::size_t q = opportunities[k];
        if (q <= lineStart) {
            ++k;
            continue;
        }
        if (measure(lineStart, trimmed(lineStart, q)) <= wrap) {
            lastFit = q;
            ++k;
            continue;
        }
        if (lastFit > lineStart) {
            lines.emplace_back(lineStart, trimmed(lineStart, lastFit));
            lineStart = lastFit;
            continue;
        }
        // Nothing fits: cut inside, keeping at least one character cluster on the line.
        std::size_t cut = 0;
        for (std::size_t i = lineStart + 1; i < q; ++i) {
            if (!clusterBoundary(glyphs, i)) continue;
            if (cut != 0 && measure(lineStart, i) > wrap) break;
            cut = i;
        }
        if (cut == 0) cut = q;
        lines.emplace_back(lineStart, trimmed(lineStart, cut));
        lineStart = cut;
        while (lineStart < end && text::isSpace(glyphs[lineStart].cp))
            ++lineStart;
        lastFit = 0;
    }
    if (lineStart < end || lines.empty()) lines.emplace_back(lineStart, end);
}

std::string TextRenderer::Impl::cacheKey(std::string_view text, const TextStyle& s) {
    std::string key(text);
    key += '\x1f';
    key += s.family;
    key += '\x1f';
    key += std::to_string(s.size) + '/' + std::to_string(s.wrapWidth) + '/' +
           std::to_string(static_cast<int>(s.align)) + '/' + std::to_string(s.r) + ',' + std::to_string(s.g) +
           ',' + std::to_string(s.b) + ',' + std::to_string(s.a) + '/' + s.language;
    return key;
}

void TextRenderer::Impl::store(std::string key, const std::shared_ptr<SDL_Surface>& surface) {
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
    lru.push_front(Cached{key, surface, bytes});
    cache[std::move(key)] = lru.begin();
    cachedBytes += bytes;
    while (lru.size() > 1 && (lru.size() > kMaxCachedSurfaces || cachedBytes > kMaxCachedBytes)) {
        cachedBytes -= lru.back().bytes;
        cache.erase(lru.back().key);
        lru.pop_back();
    }
}

// The size of a drawn surface, or of one measured before, else the text laid out (and its size remembered).
std::optional<TextExtent> TextRenderer::Impl::extentOf(std::string_view text, const TextStyle& style) {
    std::string key = cacheKey(text, style);
    if (auto it = cache.find(key); it != cache.end())
        return TextExtent{it->second->surface->w, it->second->surface->h};
    if (auto it = extents.find(key); it != extents.end()) return it->second;
    std::optional<TextExtent> extent;
    render(text, style, &extent);
    if (extents.size() >= kMaxCachedExtents) extents.clear();
    extents.emplace(std::move(key), extent);
    return extent;
}

std::shared_ptr<SDL_Surface> TextRenderer::Impl::render(std::string_view text, const TextStyle& style,
                                                        std::optional<TextExtent>* extentOnly) {
    if (text.empty()) return nullptr;
    std::string key = cacheKey(text, style);
    if (auto it = cache.find(key); it != cache.end()) {
        const std::shared_ptr<SDL_Surface>& surface = it->second->surface;
        if (extentOnly) {
            *extentOnly = TextExtent{surface->w, surface->h};
            return nullptr;
        }
        lru.splice(lru.begin(), lru, it->second);
        return surface;
    }

    if (text.size() > kMaxTextBytes) {
        std::size_t cut = kMaxTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        log::warnOnce("text-too-long",
                      "a text of %zu bytes is longer than a label draws (%zu); drawing its first %zu",
                      text.size(), kMaxTextBytes, cut);
        text = text.substr(0, cut);
    }
    utf8 = text;
    pixelSize = std::clamp(static_cast<int>(std::lround(std::min(style.size, kMaxTextSize))), 1,
                           static_cast<int>(kMaxTextSize));
    bold = text::requestFor(style.family).weight >= FC_WEIGHT_BOLD;
    color = SDL_Color{style.r, style.g, style.b, style.a};
    glyphs.clear();
    const std::vector<CodePoint> cps = text::decodeUtf8(text);
    for (const CodePoint& c : cps) {
        if (c.cp == '\r') continue;
        glyphs.push_back(Glyph{c.cp, c.offset, c.length, text::scriptOf(c.cp), 0, -1});
    }
    const std::string lang = style.language.empty() ? guessLanguage(cps) : style.language;
    if (fonts.primary(style.family) < 0) return nullptr;
    const std::vector<int> paragraphLevels = itemise(style.family, lang);

    // Lines as glyph ranges, paragraph by paragraph, with each paragraph's direction.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::vector<int> lineParagraphLevel;
    std::size_t start = 0, paragraph = 0;
    for (std::size_t i = 0; i <= glyphs.size(); ++i) {
        if (i < glyphs.size() && glyphs[i].cp != '\n') continue;
        breakParagraph(start, i, style.wrapWidth, lines);
        lineParagraphLevel.resize(lines.size(), paragraphLevels[paragraph++]);
        start = i + 1;
    }

    // Draw every run of every line; remember where it goes.
    struct Placed {
        SDL_Surface* surface;
        int line;
        int x;
        int ascent;
    };
    std::vector<Placed> placed;
    std::vector<int> lineWidths(lines.size(), 0);
    std::int64_t pixels = 0;
    bool tooLarge = false;
    int ascent = 0, descent = 0, lineSkip = 0;
    auto noteFont = [&](TTF_Font* f) {
        ascent = std::max(ascent, TTF_FontAscent(f));
        descent = std::max(descent, -TTF_FontDescent(f));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
    };
    if (TTF_Font* f = fonts.open(fonts.primary(style.family), pixelSize, bold)) noteFont(f);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        auto [lb, le] = lines[li];
        // Trailing spaces take the paragraph's direction, so they stay at the line's end.
        for (std::size_t k = le; k > lb && text::isSpace(glyphs[k - 1].cp); --k) {
            glyphs[k - 1].level = lineParagraphLevel[li] ? 1 : 0;
        }
        std::vector<Run> runs = runsOf(lb, le);
        // Visual order: from the highest level down to 1, reverse every maximal sequence at that level or
        // above.
        for (int level = 2; level >= 1; --level) {
            for (std::size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < runs.size() && runs[j].level >= level)
                    ++j;
                std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                             runs.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        }
        int x = 0;
        for (const Run& run : runs) {
            TTF_Font* font = prepare(glyphs[run.begin], run.level);
            if (!font) continue;
            noteFont(font);
            const std::uint32_t from = glyphs[run.begin].offset;
            const std::uint32_t to = glyphs[run.end - 1].offset + glyphs[run.end - 1].length;
            const std::string piece(utf8.substr(from, to - from));
            // Measured before it is drawn, so that a text too large to draw costs nothing.
            int pw = 0, ph = 0;
            if (TTF_SizeUTF8(font, piece.c_str(), &pw, &ph) == 0) pixels += std::int64_t(pw) * ph;
            if (pixels > kMaxTextPixels) {
                tooLarge = true;
                break;
            }
            // SDL_ttf draws a piece into a surface exactly as large as it measures it (none when zero wide).
            if (extentOnly) {
                x += pw;
                continue;
            }
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.c_str(), color);
            if (!s) continue;
            placed.push_back(Placed{s, static_cast<int>(li), x, TTF_FontAscent(font)});
            x += s->w;
        }
        lineWidths[li] = x;
        if (tooLarge) break;
    }

    const int lineHeight = std::max(lineSkip, ascent + descent);
    const int widest = lines.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
    const std::int64_t wrap = std::int64_t(std::ceil(std::clamp(style.wrapWidth, 0.0f, 1e9f)));
    const std::int64_t wide = std::max<std::int64_t>({1, widest, wrap});
    const std::int64_t high =
        std::max<std::int64_t>(1, std::int64_t(lineHeight) * std::int64_t(lines.size()));
    if (tooLarge || wide > 32767 || high > 32767 || wide * high > kMaxTextPixels) {
        for (const Placed& p : placed)
            SDL_FreeSurface(p.surface);
        log::warnOnce("text-too-large",
                      "a text of %zu bytes at %d points would take more than %lld pixels to draw; not drawn",
                      text.size(), pixelSize, static_cast<long long>(kMaxTextPixels));
        return nullptr;
    }
    const int width = int(wide);
    const int height = int(high);
    if (extentOnly) {
        *extentOnly = TextExtent{width, height};
        return nullptr;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) {
        for (const Placed& p : placed)
            SDL_FreeSurface(p.surface);
        log::warnOnce("text-surface", "cannot create a text surface: %s", SDL_GetError());
        return nullptr;
    }
    for (const Placed& p : placed) {
        const int lineWidth = lineWidths[static_cast<std::size_t>(p.line)];
        int offset = 0;
        if (style.align == TextStyle::Align::Center) offset = (width - lineWidth) / 2;
        if (style.align == TextStyle::Align::Right) offset = width - lineWidth;
        SDL_Rect to{offset + p.x, p.line * lineHeight + ascent - p.ascent, p.surface->w, p.surface->h};
        // Runs do not overlap, so copying (not blending) keeps the glyphs' own alpha.
        SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(p.surface, nullptr, target, &to);
        SDL_FreeSurface(p.surface);
    }
    std::shared_ptr<SDL_Surface> result(target, SDL_FreeSurface);
    store(std::move(key), result);
    return result;
}

void TextRenderer::Impl::prepareLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(jobsMutex);
            jobsChanged.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
            preparing = true;
        }
        {
            // A text the caller has drawn or measured since it was asked for is found in the caches here.
            std::lock_guard work(fontWork());
            if (job.drawn)
                render(job.text, job.style);
            else
                extentOf(job.text, job.style);
        }
        {
            std::lock_guard lock(jobsMutex);
            preparing = false;
        }
        jobsChanged.notify_all();
    }
}

void TextRenderer::Impl::stopPreparing() {
    {
        std::lock_guard lock(jobsMutex);
        stopping = true;
        jobs.clear();
    }
    jobsChanged.notify_all();
    if (worker.joinable()) worker.join();
}

// The worker starts with the renderer, early in the program's start: a thread started later can wait for
// a library another thread is loading (a new thread's memory for thread-locals is set up under the same
// lock as a library's loading), and the OpenGL driver takes some 90 ms to load.
TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {
    impl_->worker = std::thread([this] { impl_->prepareLoop(); });
}

TextRenderer::~TextRenderer() {
    impl_->stopPreparing();
    // Its faces close under the lock: another renderer's worker may be opening one.
    std::lock_guard work(fontWork());
    impl_.reset();
}

std::shared_ptr<SDL_Surface> TextRenderer::render(std::string_view utf8, const TextStyle& style) {
    std::lock_guard work(fontWork());
    return impl_->render(utf8, style);
}

std::optional<TextExtent> TextRenderer::measure(std::string_view utf8, const TextStyle& style) {
    std::lock_guard work(fontWork());
    return impl_->extentOf(utf8, style);
}

void TextRenderer::prepare(std::string_view utf8, const TextStyle& style, bool drawn) {
    if (utf8.empty()) return;
    {
        std::lock_guard lock(impl_->jobsMutex);
        impl_->jobs.push_back(Impl::Job{std::string(utf8), style, drawn});
    }
    impl_->jobsChanged.notify_all();
}

void TextRenderer::waitForPrepared() {
    std::unique_lock lock(impl_->jobsMutex);
    impl_->jobsChanged.wait(lock, [this] { return impl_->jobs.empty() && !impl_->preparing; });
}

std::optional<FontChoice> TextRenderer::fontFor(std::string_view family, std::string_view utf8) {
    std::lock_guard work(fontWork());
    FontLibrary& fonts = impl_->fonts;
    int font = fonts.primary(family);
    if (font < 0) return std::nullopt;
    const std::vector<CodePoint> cps = text::decodeUtf8(utf8);
    const std::string lang = guessLanguage(cps);
    for (const CodePoint& c : cps) {
        if (!fonts.covers(font, c.cp)) {
            font = fonts.fallback(family, text::scriptOf(c.cp), lang, c.cp);
            break;
        }
    }
    if (font < 0) return std::nullopt;
    const text::FontFile& f = fonts.file(font);
    return FontChoice{f.path, f.index, f.family};
}

void TextRenderer::clearCache() {
    std::lock_guard work(fontWork());
    impl_->lru.clear();
    impl_->cache.clear();
    impl_->cachedBytes = 0;
    impl_->extents.clear();
}

std::size_t TextRenderer::cachedSurfaceCount() const {
    std::lock_guard work(fontWork());
    return impl_->lru.size();
}

std::size_t TextRenderer::openFaceCount() {
    std::lock_guard work(fontWork());
    return impl_->fonts.openFaceCount();
}

} // namespace eng

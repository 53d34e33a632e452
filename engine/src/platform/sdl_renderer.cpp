// SdlRenderer: a DrawList in design points submitted to SDL_RenderGeometry, batch by batch.
#include "engine/log.h"
#include "engine/render.h"
#include "engine/triangle_raster.h"
#include "platform/modulated_blend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Fewer pixels than this are blended or stretched on the calling thread alone: waking others would cost more
// than they save.
constexpr std::int64_t kPixelsForThreads = 128 * 1024;
// Rows per band of a blend or stretch shared among threads: small enough for a thread woken late to find
// bands left to take, or none.
constexpr int kBandRows = 16;

// Row `row` of pixels whose rows lie `pitch` bytes apart.
inline const std::uint32_t* rowAt(const std::uint32_t* pixels, int pitch, int row) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const Uint8*>(pixels) +
                                                  size_t(row) * size_t(pitch));
}
inline std::uint32_t* rowAt(std::uint32_t* pixels, int pitch, int row) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<Uint8*>(pixels) + size_t(row) * size_t(pitch));
}

void blendRows(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h,
               Color4 colour, bool withAlpha) {
    // x / 255 truncated, for x up to 255 x 255.
    auto div255 = [](std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
    const std::uint32_t mod[4] = {colour.b, colour.g, colour.r, colour.a}; // the bytes' order in a pixel
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* s = rowAt(src, srcPitch, row);
        std::uint32_t* d = rowAt(dst, dstPitch, row);
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time.
        const ModulatedBlend4 blend(mod[0], mod[1], mod[2], mod[3], withAlpha);
        for (; x + 4 <= w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), blend(sv, dv));
        }
#endif
        for (; x < w; ++x) {
            const std::uint32_t sp = s[x], dp = d[x];
            const std::uint32_t a = div255((sp >> 24) * mod[3]);
            std::uint32_t out = withAlpha ? (a + div255((255 - a) * (dp >> 24))) << 24 : 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t c = div255(div255(((sp >> shift) & 255) * mod[shift / 8]) * a);
                out |= (c + div255((255 - a) * ((dp >> shift) & 255))) << shift;
            }
            d[x] = out;
        }
    }
}

} // namespace

void blendModulated(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h,
                    Color4 colour, bool withAlpha, int threads) {
    if (w <= 0 || h <= 0) return;
    if (threads <= 1 || std::int64_t(w) * h < kPixelsForThreads) {
        blendRows(src, srcPitch, dst, dstPitch, w, h, colour, withAlpha);
        return;
    }
    // Each row is blended alone: bands of rows give the same bytes on any number of threads.
    shareBands(threads, (h + kBandRows - 1) / kBandRows, [&](int band) {
        const int r0 = band * kBandRows, rows = std::min(kBandRows, h - r0);
        blendRows(rowAt(src, srcPitch, r0), srcPitch, rowAt(dst, dstPitch, r0), dstPitch, w, rows, colour,
                  withAlpha);
    });
}

namespace {

void pixelAlphaRows(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h) {
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* s = rowAt(src, srcPitch, row);
        std::uint32_t* d = rowAt(dst, dstPitch, row);
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time, two to a register of 16-bit lanes (blue, green, red, alpha).
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
        const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
        auto blendTwo = [&](__m128i sp, __m128i dp) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
            // The source's alpha is weighed by 255, its colours by its alpha; the destination by 255 - alpha.
            const __m128i weight =
                _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, weight), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(dp, _mm_xor_si128(a, full)), 8));
        };
        for (; x + 4 <= w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            const __m128i lo = blendTwo(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
            const __m128i hi = blendTwo(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
            const __m128i blended = _mm_packus_epi16(lo, hi);
            const __m128i alpha = _mm_and_si128(sv, opaque);
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero), solid = _mm_cmpeq_epi32(alpha, opaque);
            // Clear: the destination as it was; opaque: the source.
            __m128i out = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, blended));
            out = _mm_or_si128(_mm_and_si128(solid, sv), _mm_andnot_si128(solid, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
        }
#endif
        for (; x < w; ++x) {
            const std::uint32_t sp = s[x], dp = d[x], a = sp >> 24;
            if (a == 0) continue;
            if (a == 255) {
                d[x] = sp;
                continue;
            }
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t weight = shift == 24 ? 255 : a;
                out |= ((((sp >> shift) & 255) * weight >> 8) + (((dp >> shift) & 255) * (255 - a) >> 8))
                       << shift;
            }
            d[x] = out;
        }
    }
}

} // namespace

void blendPixelAlpha(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h,
                     int threads) {
    if (w <= 0 || h <= 0) return;
    if (threads <= 1 || std::int64_t(w) * h < kPixelsForThreads) {
        pixelAlphaRows(src, srcPitch, dst, dstPitch, w, h);
        return;
    }
    shareBands(threads, (h + kBandRows - 1) / kBandRows, [&](int band) {
        const int r0 = band * kBandRows;
        pixelAlphaRows(rowAt(src, srcPitch, r0), srcPitch, rowAt(dst, dstPitch, r0), dstPitch, w,
                       std::min(kBandRows, h - r0));
    });
}

namespace {

// Where output pixel i of a stretch from n pixels to m samples the source, in 16.16 fixed point: the start,
// the step, and how many of the first (last) outputs lie before the first (past the last but one) source
// pixel, which SDL's bilinear stretch clamps to the edge.
struct StretchAxis {
    int start, step, leftPad, rightPad;
    StretchAxis(int n, int m) {
        step = int((std::int64_t(n) << 16) / m);
        // The first output's centre in source pixels (rounded as SDL rounds it), less half a pixel.
        const std::int64_t half = std::int64_t(step) * 0x8000;
        start = int((half + 0x8000) >> 16) - 0x8000;
        leftPad = rightPad = 0;
        int sum = start;
        for (int i = 0; i < m; ++i, sum += step) {
            if (sum < 0)
                ++leftPad;
            else if (int(Uint32(sum) >> 16) > n - 2)
                ++rightPad;
        }
    }
};

// 7 bits of the fraction of a 16.16 position, as SDL takes them.
inline int frac7(int fp) {
    return int(Uint32(fp >> 9) & 127);
}

// Output rows [row0, row1) of the stretch, columns [col0, col1), written from `dst` on (the pixel of row
// `top`, column col0; see stretchLinear).
void stretchRows(const Uint8* src, int srcPitch, int sw, int sh, Uint8* dst, int dstPitch, int dw, int dh,
                 const StretchAxis& across, const StretchAxis& down, int top, int col0, int col1, int row0,
                 int row1) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int i = row0; i < row1; ++i) {
        const int fpH = down.start + i * down.step;
        const bool inside = !(i < down.leftPad || i > dh - 1 - down.rightPad);
        const int index = inside ? int(Uint32(fpH) >> 16) : (i < down.leftPad ? 0 : sh - 1);
        const int fracH0 = inside ? frac7(fpH) : 0, fracH1 = 128 - fracH0;
        const auto* s0 = reinterpret_cast<const Uint32*>(src + size_t(index) * size_t(srcPitch));
        const auto* s1 =
            inside ? reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(s0) + srcPitch) : s0;
        auto* out = reinterpret_cast<Uint32*>(dst + size_t(i - top) * size_t(dstPitch)) - col0;
        // Pixels c and c + 1 of both rows, weighted down then across by weights out of 128, the sum kept
        // whole between the two (as SDL's SSE2 stretch keeps it) and divided by 128 x 128 at the end.
#ifdef __SSE2__
        const __m128i wh0 = _mm_set1_epi16(short(fracH1)), wh1 = _mm_set1_epi16(short(fracH0));
        auto sample = [&](int c, int fracW) {
            const __m128i a =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0 + c)), zero);
            const __m128i b =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1 + c)), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, wh0), _mm_mullo_epi16(b, wh1));
            // Each channel of pixel c beside the same channel of pixel c + 1, times their weights, summed.
            const __m128i pairs = _mm_unpackhi_epi16(_mm_unpacklo_epi64(v, v), v);
            const short w0 = short(128 - fracW), w1 = short(fracW);
            const __m128i sum = _mm_madd_epi16(pairs, _mm_setr_epi16(w0, w1, w0, w1, w0, w1, w0, w1));
            const __m128i d = _mm_srli_epi32(sum, 14);
            const __m128i e = _mm_packs_epi32(d, d);
            return Uint32(_mm_cvtsi128_si32(_mm_packus_epi16(e, e)));
        };
#else
        auto sample = [&](int c, int fracW) {
            Uint32 px = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto down = [&](int k) {
                    return Uint32(fracH1) * ((s0[k] >> shift) & 255) +
                           Uint32(fracH0) * ((s1[k] >> shift) & 255);
                };
                px |= ((Uint32(128 - fracW) * down(c) + Uint32(fracW) * down(c + 1)) >> 14) << shift;
            }
            return px;
        };
#endif
        int x = col0;
        for (; x < std::min(across.leftPad, col1); ++x)
            out[x] = sample(0, 0);
        // The position of output x is the first one plus x steps, however many columns are left out.
        int fpW = across.start + x * across.step;
        for (const int end = std::min(dw - across.rightPad, col1); x < end; ++x, fpW += across.step)
            out[x] = sample(int(Uint32(fpW) >> 16), frac7(fpW));
        for (; x < col1; ++x)
            out[x] = sample(sw - 2, 128);
    }
}

} // namespace

void stretchLinear(const std::uint32_t* src, int srcPitch, int sw, int sh, std::uint32_t* dst, int dstPitch,
                   int dw, int dh, int threads) {
    stretchLinear(src, srcPitch, sw, sh, dst, dstPitch, dw, dh, 0, 0, dw, dh, threads);
}

void stretchLinear(const std::uint32_t* src, int srcPitch, int sw, int sh, std::uint32_t* dst, int dstPitch,
                   int dw, int dh, int partX, int partY, int partW, int partH, int threads) {
    if (sw < 2 || sh < 2 || dw <= 0 || dh <= 0) return;
    const int x0 = std::max(partX, 0), x1 = std::min(partX + partW, dw);
    const int y0 = std::max(partY, 0), y1 = std::min(partY + partH, dh);
    if (x0 >= x1 || y0 >= y1) return;
    const StretchAxis across(sw, dw), down(sh, dh);
    const auto* from = reinterpret_cast<const Uint8*>(src);
    auto* to = reinterpret_cast<Uint8*>(dst) + size_t(x0 - partX) * 4 + size_t(y0 - partY) * size_t(dstPitch);
    const int rows = y1 - y0;
    if (threads <= 1 || std::int64_t(x1 - x0) * rows < kPixelsForThreads) {
        stretchRows(from, srcPitch, sw, sh, to, dstPitch, dw, dh, across, down, y0, x0, x1, y0, y1);
        return;
    }
    // Each output row is worked out alone: bands of rows give the same bytes on any number of threads.
    shareBands(threads, (rows + kBandRows - 1) / kBandRows, [&](int band) {
        const int r0 = y0 + band * kBandRows;
        stretchRows(from, srcPitch, sw, sh, to, dstPitch, dw, dh, across, down, y0, x0, x1, r0,
                    std::min(y1, r0 + kBandRows));
    });
}

namespace {
// The stretched copies alive in the process and their bytes (the memory report of long runs).
std::atomic<long> liveCopies = 0;
std::atomic<long long> liveCopyBytes = 0;

void copyGone(long long bytes) {
    --liveCopies;
    liveCopyBytes -= bytes;
}
} // namespace

StretchedCopies stretchedCopies() {
    return {liveCopies, liveCopyBytes};
}

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr; // the off-screen surface of a headless renderer (owned)
    SDL_Window* window = nullptr;  // the window a window renderer draws into
    bool software = false;
    // Scratch buffers kept between frames, so a frame allocates nothing once they have grown.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // SDL's software renderer stretches a blended picture pixel by pixel on every frame, which makes a
    // scaled full-screen overlay cost many milliseconds. A picture asked for at the same size on consecutive
    // frames (drawn, or hidden under a cover) is due a copy (a large one on whole pixels on its first frame,
    // see prescaledCopy): from then on it is drawn from a copy of that size, stretched once, copied or
    // blended unscaled. The copy is made when a frame first paints it, so a picture
    // that stays hidden costs nothing; once made, copies are kept within a byte budget, the least recently
    // painted dropped first and made again, the same bytes, when painted again. A copy on whole pixels holds
    // only the part of it that lies on the output (a veil twice the screen's width: half of it); should
    // another part be asked for (the picture moved), it is made again whole, and stays whole.
    struct Prescaled {
        SDL_Texture* source;
        // A freed texture's address may come back for another picture; the serial number does not.
        uint64_t serial;
        SDL_Rect src;
        int w, h;
        // The copy: pixels of its own (stretched here), or a texture (stretched by SDL, or made of those
        // pixels when SDL is to draw it, which then go).
        SDL_Texture* scaled = nullptr;
        uint64_t lastFrame = 0;                            // asked for (painted or hidden)
        uint64_t lastPainted = 0;                          // drawn from its copy
        bool due = false;                                  // asked for on two frames in a row, or at once
        std::unique_ptr<std::uint32_t[]> pixels = nullptr; // part.w x part.h, rows of 4 part.w bytes
        SDL_Rect part{0, 0, 0, 0};                         // what of the w x h copy is held, once made
        bool wholeOnly = false; // another part was asked for: made whole from then on
        bool made() const { return scaled || pixels; }
        long long bytes() const { return 4LL * part.w * part.h; }
        // Where the part held goes for a copy of the whole drawn at `dst` (on whole pixels when it is a
        // part).
        SDL_FRect placed(const SDL_FRect& dst) const {
            if (part.w == w && part.h == h) return dst;
            return {dst.x + float(part.x), dst.y + float(part.y), float(part.w), float(part.h)};
        }
    };
    std::vector<Prescaled> prescaled;
    long long copyBytes = 0; // of the copies made
    long long copyBudget = SdlRenderer::kStretchedCopyBudget;
    uint64_t frame = 0;
    bool shortcuts = true;
    // The pixel rectangles (less a pixel of margin) of this frame's unblended quads, with their first index.
    struct Cover {
        float x0, y0, x1, y1;
        int at;
    };
    std::vector<Cover> covers;
    // Covers at this index or later are ignored (while the batches ahead of it are drawn into the snapshot).
    int coverLimit = INT_MAX;
    float outW = 0, outH = 0; // the output in pixels: only the part of a quad on it needs covering

    // In software, the frame as drawn through its first batches, kept while those batches stay the same: a
    // popup over a still scene then costs one copy of that picture plus what changes above it. A batch is
    // known by a hash of its texture, blending and vertices as drawn, in pixels.
    SDL_PixelFormatEnum targetFormat = SDL_PIXELFORMAT_ARGB8888;
    bool cleared = false; // clear() ran since the last submit
    Color4 clearColour{0, 0, 0, 255};
    struct Snapshot {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        Color4 clear{0, 0, 0, 0};
        std::vector<uint64_t> batches; // the hashes of the batches it holds
    } snapshot;
    std::vector<uint64_t> hashes, lastHashes; // of the batches not hidden, in order
    std::vector<size_t> shown;                // their indices in the frame's batches
    std::vector<bool> hidden;                 // per batch: every quad under a later cover

    Prescaled* prescale(SDL_Texture* source, uint64_t serial, const SDL_Rect& src, int w, int h, bool paint,
                        bool dueAtOnce, bool forSdl, const SDL_Rect& shown);
    void makeCopy(Prescaled& p, bool forSdl);
    SDL_Texture* textureOf(Prescaled& p);
    SDL_Surface* drawnSurface() const;
    // A texture whose triangles are drawn here (see ownTriangles), its size and blending, and the surface.
    struct OwnTexture {
        SDL_Surface* surface;
        int w, h;
        RasterBlend blend;
    };
    bool trianglesHere(SDL_Texture* tex, OwnTexture& out) const;
    // A blended picture SDL would copy stretched as a rectangle, drawn here (see stretchedHere).
    struct Stretched {
        SDL_Surface* surface;
        SDL_Rect src, dst;
        SDL_Color colour;
    };
    bool stretchedHere(const int* quad, SDL_Texture* tex, Stretched& out) const;
    void drawStretched(SDL_Texture* tex, const Stretched& s);
    bool ownTriangles(const int* first, int count, int lo, int hi, SDL_Texture* tex);
    // Scratch for ownTriangles.
    struct Piece {
        int at;            // the first of its indices
        bool quad;         // six indices SDL copies as a rectangle; otherwise a triangle set up here
        int triangle = -1; // in `triangles`; -1 for a flat one, which SDL leaves out
    };
    std::vector<Piece> pieces;
    std::vector<RasterTriangle> triangles;
    std::vector<int> quadIndices;
    void dropCopy(Prescaled& p) {
        if (!p.made()) return;
        if (p.scaled) SDL_DestroyTexture(p.scaled);
        p.scaled = nullptr;
        p.pixels.reset();
        copyGone(p.bytes());
        copyBytes -= p.bytes();
    }
    void keepWithinBudget();
    void dropPrescaled() {
        for (auto& p : prescaled)
            dropCopy(p);
        prescaled.clear();
    }
    void dropSnapshot() {
        if (snapshot.texture) SDL_DestroyTexture(snapshot.texture);
        snapshot = {};
        lastHashes.clear();
    }

    ~Impl() {
        dropPrescaled();
        dropSnapshot();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

// The stretched copy of part of a texture for a quad asked for now: due from the second frame in a row that
// it is asked for (a picture whose size changes every frame, such as a pulsing button, is never copied), or
// from its first when the copy gives the very pixels of drawing it directly (see prescaledCopy); made when
// painted. nullptr: drawn stretched (not yet due), or not painted. `shown`: the part of the copy that is
// drawn (the whole, or what of a copy on whole pixels lies on the output).
SdlRenderer::Impl::Prescaled* SdlRenderer::Impl::prescale(SDL_Texture* source, uint64_t serial,
                                                          const SDL_Rect& src, int w, int h, bool paint,
                                                          bool dueAtOnce, bool forSdl,
                                                          const SDL_Rect& shown) {
    Prescaled* found = nullptr;
    for (auto& p : prescaled)
        if (p.source == source && p.serial == serial && p.w == w && p.h == h && p.src.x == src.x &&
            p.src.y == src.y && p.src.w == src.w && p.src.h == src.h) {
            found = &p;
            break;
        }
    if (!found) {
        prescaled.push_back({source, serial, src, w, h, nullptr, frame, 0, dueAtOnce});
        found = &prescaled.back();
    } else {
        if (found->lastFrame + 1 == frame || dueAtOnce) found->due = true;
        found->lastFrame = frame;
    }
    Prescaled& p = *found;
    if (!p.due || !paint) return nullptr;
    p.lastPainted = frame;
    const bool inside = shown.x >= p.part.x && shown.y >= p.part.y &&
                        shown.x + shown.w <= p.part.x + p.part.w && shown.y + shown.h <= p.part.y + p.part.h;
    if (p.made() && !inside) {
        dropCopy(p);
        p.wholeOnly = true;
    }
    if (!p.made()) {
        // A picture growing or shrinking (a title coming in) asks for a new size every frame or two: the
        // copies of the sizes it has left, not asked for on the last two frames, go now rather than after
        // seconds unused (some 40 copies of a title at once).
        for (auto& other : prescaled)
            if (&other != &p && other.made() && other.source == source && other.serial == serial &&
                other.src.x == src.x && other.src.y == src.y && other.src.w == src.w &&
                other.src.h == src.h && other.lastFrame + 2 < frame)
                dropCopy(other); // still due: back at that size, it is drawn from a copy made again at once
        p.part = p.wholeOnly ? SDL_Rect{0, 0, w, h} : shown;
        makeCopy(p, forSdl);
        if (p.made()) ++liveCopies, liveCopyBytes += p.bytes(), copyBytes += p.bytes();
    }
    return p.made() ? &p : nullptr;
}

// Stretches part of a texture into a copy of its own, as SDL stretches a picture it draws scaled (the
// whole of it at the size drawn, unblended, then blended in place). A picture whose pixels the renderer can
// read (a streaming texture, as the software renderer's pictures are) is stretched here into pixels of the
// copy's own, a large one on several threads (which also share the page faults of its new memory): the
// renderer blends those itself (see blendCopy); or, for a copy SDL is to draw (`forSdl`: drawn untinted at
// full opacity, or not blended), into a streaming texture. Another is stretched by SDL into a target
// texture, whose pixels start clear, as a stretch into part of one leaves them.
void SdlRenderer::Impl::makeCopy(Prescaled& p, bool forSdl) {
    SDL_Texture* source = p.source;
    const SDL_Rect& src = p.src;
#ifdef __SSE2__
    Uint32 format = 0;
    int access = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (software && SDL_QueryTexture(source, &format, &access, nullptr, nullptr) == 0 &&
        access == SDL_TEXTUREACCESS_STREAMING && format == SDL_PIXELFORMAT_ARGB8888 &&
        SDL_GetTextureScaleMode(source, &scaleMode) == 0 && scaleMode != SDL_ScaleModeNearest && src.w >= 2 &&
        src.h >= 2) {
        void* from = nullptr;
        int fromPitch = 0;
        if (SDL_LockTexture(source, &src, &from, &fromPitch) != 0) return;
        void* to = nullptr;
        const SDL_Rect& part = p.part;
        int toPitch = 4 * part.w;
        if (forSdl) {
            p.scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         part.w, part.h);
            if (p.scaled && SDL_LockTexture(p.scaled, nullptr, &to, &toPitch) != 0) {
                SDL_DestroyTexture(p.scaled);
                p.scaled = nullptr;
            }
        } else {
            // Not cleared: the stretch writes every pixel.
            p.pixels.reset(new std::uint32_t[size_t(part.w) * size_t(part.h)]);
            to = p.pixels.get();
        }
        if (to) {
            const int threads = int64_t(part.w) * part.h >= kCopyAtOnceFewestPixels ? 4 : 1;
            stretchLinear(static_cast<const std::uint32_t*>(from), fromPitch, src.w, src.h,
                          static_cast<std::uint32_t*>(to), toPitch, p.w, p.h, part.x, part.y, part.w, part.h,
                          threads);
        }
        if (p.scaled) SDL_UnlockTexture(p.scaled);
        SDL_UnlockTexture(source);
        return;
    }
#endif
    // SDL stretches the whole.
    p.part = {0, 0, p.w, p.h};
    SDL_Texture* stretched =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, p.w, p.h);
    if (!stretched) return;
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, stretched) != 0) {
        SDL_SetRenderTarget(renderer, before);
        SDL_DestroyTexture(stretched);
        return;
    }
    Uint8 r, g, b, a;
    SDL_BlendMode mode;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, source, &src, nullptr);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetRenderTarget(renderer, before);
    p.scaled = stretched;
}

// The copy as a texture, for SDL to draw: made of its own pixels the first time (which then go).
SDL_Texture* SdlRenderer::Impl::textureOf(Prescaled& p) {
    if (p.scaled || !p.pixels) return p.scaled;
    p.scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p.part.w,
                                 p.part.h);
    if (p.scaled && SDL_UpdateTexture(p.scaled, nullptr, p.pixels.get(), 4 * p.part.w) != 0) {
        SDL_DestroyTexture(p.scaled);
        p.scaled = nullptr;
    }
    if (p.scaled) p.pixels.reset();
    return p.scaled;
}

// The surface SDL's software renderer draws into now, when the renderer can blend into it itself: the
// headless target, or the window's own pixels, unlocked, ARGB8888 or RGB888; nullptr while a render target
// is set, for another renderer or another layout.
SDL_Surface* SdlRenderer::Impl::drawnSurface() const {
    if (!software || SDL_GetRenderTarget(renderer)) return nullptr;
    SDL_Surface* drawn = target ? target : window ? SDL_GetWindowSurface(window) : nullptr;
    if (!drawn || SDL_MUSTLOCK(drawn)) return nullptr;
    const Uint32 format = drawn->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? drawn : nullptr;
}

namespace {
// Threads that share the rows of the triangles drawn here (no more than the processors).
int triangleThreads() {
    static const int threads = std::clamp(SDL_GetCPUCount(), 1, 4);
    return threads;
}
} // namespace

// Textured triangles SDL's software renderer would draw one by one (SDL_SW_BlitTriangle), drawn here into the
// surface drawn now with the same bytes (see triangle_raster.h), when the texture's pixels can be read here
// (an ARGB8888 streaming texture) and it is blended, added or copied. SDL first pairs the triangles and
// copies a pair that makes an axis-aligned rectangle of one colour as a rectangle: such pairs are found as
// it finds them and still given to it, in their place. False (nothing drawn): SDL is to draw them all.
bool SdlRenderer::Impl::trianglesHere(SDL_Texture* tex, OwnTexture& out) const {
    if (!shortcuts || !software || !tex) return false;
    out.surface = drawnSurface();
    if (!out.surface) return false;
    Uint32 format = 0;
    int access = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(tex, &format, &access, &out.w, &out.h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(tex, &mode) != 0)
        return false;
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
    out.blend = mode == SDL_BLENDMODE_NONE    ? RasterBlend::None
                : mode == SDL_BLENDMODE_BLEND ? RasterBlend::Blend
                                              : RasterBlend::Add;
    // Pixels of the renderer are pixels of the surface, from its top left.
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    return scaleX == 1.f && scaleY == 1.f && viewport.x == 0 && viewport.y == 0 &&
           viewport.w == out.surface->w && viewport.h == out.surface->h;
}

bool SdlRenderer::Impl::ownTriangles(const int* first, int count, int lo, int hi, SDL_Texture* tex) {
    OwnTexture own;
    if (count % 3 != 0 || count == 0 || !trianglesHere(tex, own)) return false;
    SDL_Surface* surface = own.surface;
    const int tw = own.w, th = own.h;
    // SDL refuses the whole call when any vertex given has texture coordinates outside [0, 1].
    for (int i = lo; i <= hi; ++i) {
        const SDL_FPoint& t = vertices[size_t(i)].tex_coord;
        if (!(t.x >= 0.f && t.y >= 0.f && t.x <= 1.f && t.y <= 1.f)) return false;
    }
    // The pairs SDL takes for rectangles, as SDL_RenderGeometry finds them.
    pieces.clear();
    auto colourOf = [&](int k) {
        const SDL_Color& c = vertices[size_t(k)].color;
        return Uint32(c.r) | Uint32(c.g) << 8 | Uint32(c.b) << 16 | Uint32(c.a) << 24;
    };
    int prev = -1; // where the triangle kept for pairing starts
    for (int i = 0; i < count; i += 3) {
        const int k0 = first[i], k1 = first[i + 1], k2 = first[i + 2];
        if (prev < 0) {
            prev = i;
            continue;
        }
        const int* p = first + prev;
        int shared = 0;
        for (int j = 0; j < 3; ++j)
            shared += p[j] == k0 || p[j] == k1 || p[j] == k2;
        bool quad = shared == 2;
        if (quad) {
            auto at = [&](int k) { return vertices[size_t(k)].position; };
            const SDL_FPoint v0 = at(k0), v1 = at(k1), v2 = at(k2);
            int a, b;
            if (v0.x <= v1.x && v0.y <= v1.y)
                a = v0.x <= v2.x && v0.y <= v2.y ? k0 : k2;
            else
                a = v1.x <= v2.x && v1.y <= v2.y ? k1 : k2;
            if (v0.x >= v1.x && v0.y >= v1.y)
                b = v0.x >= v2.x && v0.y >= v2.y ? k0 : k2;
            else
                b = v1.x >= v2.x && v1.y >= v2.y ? k1 : k2;
            const int c = k0 != a && k0 != b ? k0 : k1 != a && k1 != b ? k1 : k2;
            const int c2 = p[0] != a && p[0] != b ? p[0] : p[1] != a && p[1] != b ? p[1] : p[2];
            const SDL_FPoint pa = at(a), pb = at(b);
            auto corner = [&](SDL_FPoint q) {
                return (pa.x == q.x && pb.y == q.y) || (pa.y == q.y && pb.x == q.x);
            };
            quad = corner(at(c)) && corner(at(c2)) && colourOf(a) == colourOf(b) &&
                   colourOf(a) == colourOf(c) && colourOf(a) == colourOf(c2);
        }
        if (quad) {
            pieces.push_back({prev, true});
            prev = -1;
        } else {
            pieces.push_back({prev, false});
            prev = i;
        }
    }
    if (prev >= 0) pieces.push_back({prev, false});
    // Every other triangle set up first: one beyond what is drawn here leaves them all to SDL.
    triangles.clear();
    for (Piece& piece : pieces) {
        if (piece.quad) continue;
        const int* k = first + piece.at;
        RasterTriangle t;
        const TriangleSetUp set =
            setUpTriangle(vertices[size_t(k[0])], vertices[size_t(k[1])], vertices[size_t(k[2])], tw, th, t);
        if (set == TriangleSetUp::SdlOnly) return false;
        if (set == TriangleSetUp::Drawn) {
            piece.triangle = int(triangles.size());
            triangles.push_back(t);
        }
    }
    RasterTarget target{static_cast<std::uint32_t*>(surface->pixels),
                        surface->pitch,
                        surface->w,
                        surface->h,
                        surface->format->format == SDL_PIXELFORMAT_ARGB8888,
                        {0, 0, surface->w, surface->h}};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&clip, &target.clip, &target.clip)) target.clip = {0, 0, 0, 0};
    }
    const RasterBlend blend = own.blend;
    // Triangles [drawn, upTo) are set up and not yet drawn.
    size_t drawn = 0, upTo = 0;
    auto drawPending = [&] {
        if (drawn == upTo) return;
        void* pixels = nullptr;
        int pitch = 0;
        // What SDL queued before is drawn first.
        SDL_RenderFlush(renderer);
        if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
            rasteriseTriangles(target, {static_cast<const std::uint32_t*>(pixels), pitch, tw, th}, blend,
                               triangles.data() + drawn, int(upTo - drawn), triangleThreads());
            SDL_UnlockTexture(tex);
        }
        drawn = upTo;
    };
    for (const Piece& piece : pieces) {
        const int* k = first + piece.at;
        if (!piece.quad) {
            if (piece.triangle >= 0) upTo = size_t(piece.triangle) + 1;
            continue;
        }
        drawPending();
        int qlo = INT_MAX, qhi = -1;
        for (int j = 0; j < 6; ++j)
            qlo = std::min(qlo, k[j]), qhi = std::max(qhi, k[j]);
        quadIndices.resize(6);
        for (int j = 0; j < 6; ++j)
            quadIndices[size_t(j)] = k[j] - qlo;
        if (SDL_RenderGeometry(renderer, tex, vertices.data() + qlo, qhi - qlo + 1, quadIndices.data(), 6) !=
            0)
            log::errorOnce("render-geometry", "SDL_RenderGeometry failed: %s", SDL_GetError());
    }
    drawPending();
    return true;
}

// Over the budget, the copies least recently painted go (never one this frame painted: a frame that paints
// more than the budget keeps them all until they are no longer painted).
void SdlRenderer::Impl::keepWithinBudget() {
    while (copyBytes > copyBudget) {
        Prescaled* oldest = nullptr;
        for (auto& p : prescaled)
            if (p.made() && p.lastPainted < frame && (!oldest || p.lastPainted < oldest->lastPainted))
                oldest = &p;
        if (!oldest) return;
        dropCopy(*oldest);
    }
}

namespace {

bool rendererIsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_BlendMode sdlBlend(Blend b) {
    switch (b) {
    case Blend::None:
        return SDL_BLENDMODE_NONE;
    case Blend::Additive:
        return SDL_BLENDMODE_ADD;
    case Blend::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

} // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    // Stretched pictures are filtered; this applies to textures created from now on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer draws into the window's own pixels. SDL would otherwise put them on screen
    // through an OpenGL texture, which costs an OpenGL context at start-up and several milliseconds a frame
    // (an environment setting of the hint still wins).
    auto framebufferUnaccelerated = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) framebufferUnaccelerated();
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        log::warn("no hardware renderer (%s); drawing in software", SDL_GetError());
        framebufferUnaccelerated();
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log::error("cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    return adopt(r, window);
}

std::unique_ptr<SdlRenderer> SdlRenderer::adopt(SDL_Renderer* renderer, SDL_Window* window) {
    if (!renderer || !window) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    auto impl = std::make_unique<Impl>();
    impl->renderer = renderer;
    impl->window = window;
    impl->software = rendererIsSoftware(renderer);
    if (const Uint32 format = SDL_GetWindowPixelFormat(window); format != SDL_PIXELFORMAT_UNKNOWN)
        impl->targetFormat = SDL_PixelFormatEnum(format);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    auto impl = std::make_unique<Impl>();
    impl->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->target) {
        log::error("cannot create the off-screen surface: %s", SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->target);
    if (!impl->renderer) {
        log::error("cannot create the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl->software = true;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

SDL_Renderer* SdlRenderer::sdl() const {
    return impl_->renderer;
}
bool SdlRenderer::isSoftware() const {
    return impl_->software;
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void SdlRenderer::clear(Color4 c) {
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(impl_->renderer);
    impl_->cleared = true;
    impl_->clearColour = c;
}

// An axis-aligned quad of one colour showing part of its texture at its own size.
struct SdlRenderer::Unscaled {
    SDL_Rect src;  // in the texture's pixels
    SDL_FRect dst; // in the target's
    int flip;
    // Corners exactly on the axes: SDL's software renderer copies such a quad as a rectangle (its corners
    // truncated to whole pixels), any other one it draws as two triangles.
    bool exact;
    // Turned by a quarter: the texture's columns run down or up the target.
    bool turned;
    // Where the texture's column (row) t lies across the target's columns (rows; when turned, the other way).
    float column0, columnStep, row0, rowStep;
    float columnAt(int t) const { return column0 + float(t) * columnStep; }
    float rowAt(int t) const { return row0 + float(t) * rowStep; }
};

// A picture SDL would copy unscaled: an exactly axis-aligned quad of one colour, tinted or below full
// opacity, SDL's rectangles (taken as it takes them from the quad's top left and bottom right corners, in
// whole pixels, truncated) of the same size, drawn into the surface drawn now from a streaming texture.
struct SdlRenderer::OwnBlend {
    SDL_Texture* texture;
    SDL_Rect src;
    int x, y;
    SDL_Color colour;
};

// A stretched picture drawn from its stretched copy.
struct SdlRenderer::CopyDraw {
    Impl::Prescaled* copy;
    SDL_FRect dst;
    SDL_Color colour;
    int flip;
};

namespace {

// The pixel rectangle of a quad as DrawList::addQuad writes it (bottom left, bottom right, top left, top
// right) when it is axis-aligned.
bool axisAlignedRect(const std::vector<SDL_Vertex>& v, const int* quad, SDL_FRect& out) {
    if (quad[3] != quad[1] || quad[5] != quad[2]) return false;
    const SDL_FPoint &bl = v[size_t(quad[0])].position, &br = v[size_t(quad[1])].position;
    const SDL_FPoint &tl = v[size_t(quad[2])].position, &tr = v[size_t(quad[4])].position;
    auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    if (!same(bl.y, br.y) || !same(tl.y, tr.y) || !same(bl.x, tl.x) || !same(br.x, tr.x)) return false;
    out = {std::min(bl.x, br.x), std::min(bl.y, tl.y), std::abs(br.x - bl.x), std::abs(bl.y - tl.y)};
    return true;
}

// Untinted at full opacity: SDL blends such a copy by another formula than a tinted or faded one's, so the
// renderer leaves it to SDL.
bool untintedOpaque(const SDL_Color& c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

bool oneColour(const std::vector<SDL_Vertex>& v, const int* quad) {
    auto same = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    const SDL_Color& c = v[size_t(quad[0])].color;
    return same(c, v[size_t(quad[1])].color) && same(c, v[size_t(quad[2])].color) &&
           same(c, v[size_t(quad[4])].color);
}

} // namespace

void SdlRenderer::setShortcuts(bool on) {
    impl_->shortcuts = on;
}

namespace {

// FNV-1a over some bytes, continuing from h.
uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

} // namespace

void SdlRenderer::submit(const DrawList& list) {
    Impl& m = *impl_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    // Exact fit: each axis is scaled on its own; design y grows upwards, pixel rows downwards.
    const float sx = float(w) / Director::kDesignWidth, sy = float(h) / Director::kDesignHeight;
    const float bottom = float(h);

    const std::vector<Vertex>& in = list.vertices();
    m.vertices.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const Vertex& v = in[i];
        m.vertices[i] = SDL_Vertex{
            {v.x * sx, bottom - v.y * sy}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }

    const std::vector<int>& idx = list.indices();
    m.indices.resize(idx.size());
    // Frames are counted for the stretched copies, which only the shortcuts use.
    if (m.shortcuts) ++m.frame;
    m.outW = float(w), m.outH = float(h);
    if (m.shortcuts) findCovers(list);
    const std::vector<DrawList::Batch>& batches = list.batches();
    const size_t held = m.shortcuts && m.software ? fromSnapshot(list, w, h) : 0;
    for (size_t i = 0; i < batches.size(); ++i)
        drawBatch(list, batches[i], i >= held);
    m.cleared = false;
    // Stretched copies not used for a few seconds are let go.
    std::erase_if(m.prescaled, [&](Impl::Prescaled& p) {
        if (p.lastFrame + 180 >= m.frame) return false;
        m.dropCopy(p);
        return true;
    });
    m.keepWithinBudget();
}

void SdlRenderer::setStretchedCopyBudget(long long bytes) {
    impl_->copyBudget = bytes;
}

// Puts the snapshot of the frame's first batches on the target, made again first when it no longer matches or
// when more batches than it holds stayed the same since the last frame. Batches entirely hidden under a later
// cover are left out of the comparison (an animation behind a popup's panel changes nothing seen). Returns
// how many batches it stands for (0: none, the frame is drawn in full).
size_t SdlRenderer::fromSnapshot(const DrawList& list, int w, int h) {
    Impl& m = *impl_;
    const std::vector<DrawList::Batch>& batches = list.batches();
    const std::vector<int>& idx = list.indices();
    m.hidden.assign(batches.size(), false);
    m.hashes.clear();
    m.shown.clear();
    for (size_t i = 0; i < batches.size(); ++i) {
        const DrawList::Batch& b = batches[i];
        if (b.indexCount > 0 && b.indexCount % 6 == 0) {
            bool all = true;
            for (int q = b.firstIndex; all && q < b.firstIndex + b.indexCount; q += 6)
                all = covered(idx.data() + q, q);
            if (all) {
                m.hidden[i] = true;
                continue;
            }
        }
        uint64_t hash = 14695981039346656037ull;
        const uint64_t serial = b.texture ? sdlTextureSerial(*b.texture) : 0;
        const SDL_Texture* tex = b.texture ? sdlTextureOf(*b.texture) : nullptr;
        hash = hashBytes(hash, &serial, sizeof serial);
        hash = hashBytes(hash, &tex, sizeof tex);
        hash = hashBytes(hash, &b.blend, sizeof b.blend);
        hash = hashBytes(hash, &b.indexCount, sizeof b.indexCount);
        for (int j = b.firstIndex; j < b.firstIndex + b.indexCount; ++j)
            hash = hashBytes(hash, &m.vertices[size_t(idx[size_t(j)])], sizeof(SDL_Vertex));
        m.hashes.push_back(hash);
        m.shown.push_back(i);
    }
    auto common = [&](const std::vector<uint64_t>& other) {
        size_t n = 0;
        while (n < other.size() && n < m.hashes.size() && other[n] == m.hashes[n])
            ++n;
        return n;
    };
    // The batch index where the first n shown batches end.
    auto end = [&](size_t n) { return n < m.shown.size() ? m.shown[n] : batches.size(); };
    Impl::Snapshot& snap = m.snapshot;
    const size_t stable = common(m.lastHashes);
    m.lastHashes = m.hashes;
    const bool sameClear = m.cleared && snap.w == w && snap.h == h && snap.clear.r == m.clearColour.r &&
                           snap.clear.g == m.clearColour.g && snap.clear.b == m.clearColour.b &&
                           snap.clear.a == m.clearColour.a;
    size_t held = sameClear && common(snap.batches) == snap.batches.size() ? snap.batches.size() : 0;
    if (!held) snap.batches.clear();
    // Worth a snapshot: a few batches that were the same on the last frame, more than the snapshot holds.
    constexpr size_t kFewest = 4;
    if (m.cleared && stable >= kFewest && stable >= held + kFewest) {
        if (snap.texture && (snap.w != w || snap.h != h)) {
            SDL_DestroyTexture(snap.texture);
            snap.texture = nullptr;
        }
        if (!snap.texture) {
            snap.texture = SDL_CreateTexture(m.renderer, m.targetFormat, SDL_TEXTUREACCESS_TARGET, w, h);
            snap.w = w, snap.h = h;
        }
        SDL_Texture* before = SDL_GetRenderTarget(m.renderer);
        if (!snap.texture || SDL_SetRenderTarget(m.renderer, snap.texture) != 0) {
            SDL_SetRenderTarget(m.renderer, before);
            snap.batches.clear();
            return 0;
        }
        SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m.renderer, m.clearColour.r, m.clearColour.g, m.clearColour.b,
                               m.clearColour.a);
        SDL_RenderClear(m.renderer);
        // Covers in the later batches change from frame to frame: the snapshot keeps what they hide, except
        // for the batches left out as hidden, which a change of cover brings back into the comparison.
        const size_t through = end(stable);
        m.coverLimit = through < batches.size() ? batches[through].firstIndex : INT_MAX;
        for (size_t i = 0; i < through; ++i)
            drawBatch(list, batches[i], !m.hidden[i]);
        m.coverLimit = INT_MAX;
        SDL_SetRenderTarget(m.renderer, before);
        snap.clear = m.clearColour;
        snap.batches.assign(m.hashes.begin(), m.hashes.begin() + std::ptrdiff_t(stable));
        held = stable;
    }
    if (!held) return 0;
    SDL_SetTextureBlendMode(snap.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m.renderer, snap.texture, nullptr, nullptr);
    return end(held);
}

// A blended quad of one colour making a rectangle exactly, its picture stretched (not on the nearest pixel)
// and lying wholly on the surface drawn now: SDL copies it as a rectangle, the part of the picture at the top
// left corner's texture coordinates (truncated to whole pixels) stretched to the rectangle's size (truncated)
// into a picture of its own with its bilinear stretch, then blended in place, modulated by the quad's colour
// or, untinted at full opacity, pixel by pixel. Drawn here with the same arithmetic (see drawStretched);
// false when SDL is to draw it.
bool SdlRenderer::Impl::stretchedHere(const int* quad, SDL_Texture* tex, Stretched& out) const {
    if (!shortcuts || !software || !tex || SDL_RenderIsClipEnabled(renderer)) return false;
    const SDL_Vertex &bl = vertices[size_t(quad[0])], &br = vertices[size_t(quad[1])];
    const SDL_Vertex &tl = vertices[size_t(quad[2])], &tr = vertices[size_t(quad[4])];
    if (quad[3] != quad[1] || quad[5] != quad[2] || !oneColour(vertices, quad)) return false;
    // Top left and bottom right: the corners SDL takes the rectangle and its texture coordinates from.
    const SDL_FPoint &p0 = tl.position, &p1 = br.position;
    if (bl.position.x != p0.x || bl.position.y != p1.y || tr.position.x != p1.x || tr.position.y != p0.y ||
        !(p0.x < p1.x) || !(p0.y < p1.y))
        return false;
    OwnTexture own;
    if (!trianglesHere(tex, own) || own.blend != RasterBlend::Blend) return false;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(tex, &scaleMode) != 0 || scaleMode == SDL_ScaleModeNearest) return false;
    const SDL_Color& c = bl.color;
    // Untinted at full opacity, SDL's per-pixel blend is reproduced into pixels with alpha only.
    if (untintedOpaque(c) && own.surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_Rect src{int(tl.tex_coord.x * float(own.w)), int(tl.tex_coord.y * float(own.h)), 0, 0};
    src.w = int(br.tex_coord.x * float(own.w) - float(src.x));
    src.h = int(br.tex_coord.y * float(own.h) - float(src.y));
    if (src.w < 2 || src.h < 2 || src.x < 0 || src.y < 0 || src.x + src.w > own.w || src.y + src.h > own.h)
        return false;
    const SDL_Rect dst{int(p0.x), int(p0.y), int(p1.x - p0.x), int(p1.y - p0.y)};
    if (dst.w == src.w && dst.h == src.h) return false; // copied unscaled
    if (dst.w <= 0 || dst.h <= 0 || dst.x < 0 || dst.y < 0 || dst.x + dst.w > own.surface->w ||
        dst.y + dst.h > own.surface->h)
        return false; // SDL stretches one cut by the edge another way
    out = {own.surface, src, dst, c};
    return true;
}

// Draws what stretchedHere found, band by band of rows on several threads: each band stretched into rows
// of its own, then blended in place. The picture keeps the colour and opacity SDL's copy of the quad leaves
// it with.
void SdlRenderer::Impl::drawStretched(SDL_Texture* tex, const Stretched& s) {
    SDL_SetTextureColorMod(tex, s.colour.r, s.colour.g, s.colour.b);
    SDL_SetTextureAlphaMod(tex, s.colour.a);
    // What SDL queued before is drawn first.
    SDL_RenderFlush(renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, &s.src, &pixels, &pitch) != 0) return;
    const auto* picture = static_cast<const std::uint32_t*>(pixels);
    SDL_Surface* target = s.surface;
    const bool plain = untintedOpaque(s.colour);
    const bool withAlpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    const int w = s.dst.w, h = s.dst.h;
    const int threads = std::int64_t(w) * h >= kPixelsForThreads ? triangleThreads() : 1;
    shareBands(threads, (h + kBandRows - 1) / kBandRows, [&](int band) {
        thread_local std::vector<std::uint32_t> rows;
        const int r0 = band * kBandRows, n = std::min(kBandRows, h - r0);
        rows.resize(size_t(w) * size_t(n));
        stretchLinear(picture, pitch, s.src.w, s.src.h, rows.data(), 4 * w, w, h, 0, r0, w, n, 1);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) +
                                                    size_t(s.dst.y + r0) * size_t(target->pitch)) +
                   s.dst.x;
        if (plain)
            blendPixelAlpha(rows.data(), 4 * w, to, target->pitch, w, n, 1);
        else
            blendModulated(rows.data(), 4 * w, to, target->pitch, w, n,
                           {s.colour.r, s.colour.g, s.colour.b, s.colour.a}, withAlpha, 1);
    });
    SDL_UnlockTexture(tex);
}

// One batch, in its order: quads hidden under a later unblended one are left out; in software, untextured
// rectangles are filled and stretched pictures come from their stretched copies. The rest go as geometry.
// Unpainted (the batch is in the snapshot), only what the stretched copies count is done.
void SdlRenderer::drawBatch(const DrawList& list, const DrawList::Batch& b, bool paint) {
    Impl& m = *impl_;
    const std::vector<int>& idx = list.indices();
    if (b.indexCount <= 0) return;
    SDL_Texture* tex = nullptr;
    if (b.texture) {
        tex = sdlTextureOf(*b.texture);
        if (!tex) return; // empty text, or a texture of another backend
    }
    if (!paint) {
        if (!m.shortcuts || !m.software || !tex || b.indexCount % 6 != 0) return;
        CopyDraw unused;
        for (int q = b.firstIndex; q < b.firstIndex + b.indexCount; q += 6)
            prescaledCopy(idx.data() + q, *b.texture, tex, unused, false);
        return;
    }
    // Each call gets only the vertices its batch uses, with indices rebased onto them, so that SDL's
    // per-call work stays proportional to the batch.
    const SDL_BlendMode mode = sdlBlend(b.blend);
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(m.renderer, mode);
    if (!m.shortcuts || b.indexCount % 6 != 0) {
        drawRange(idx, b.firstIndex, b.indexCount, tex);
        return;
    }
    int run = b.firstIndex;
    for (int q = b.firstIndex; q < b.firstIndex + b.indexCount; q += 6) {
        const int* quad = idx.data() + q;
        if (covered(quad, q)) {
            drawRange(idx, run, q - run, tex);
            run = q + 6;
            // A hidden picture still counts as asked for: its copy is due on the same frame as when it is
            // drawn, so that the frames that show it do not change, but it is only made once painted.
            CopyDraw unused;
            if (m.software && tex) prescaledCopy(quad, *b.texture, tex, unused, false);
            continue;
        }
        if (!m.software) continue;
        SDL_FRect rect;
        if (!tex) {
            // Only unblended: a blended fill costs as much as the triangles. SDL fills the same pixels
            // for a rectangle either way.
            if (b.blend != Blend::None || !axisAlignedRect(m.vertices, quad, rect) ||
                !oneColour(m.vertices, quad))
                continue;
            drawRange(idx, run, q - run, tex);
            run = q + 6;
            const SDL_Color& c = m.vertices[size_t(quad[0])].color;
            SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(m.renderer, &rect);
            continue;
        }
        CopyDraw copy;
        if (!prescaledCopy(quad, *b.texture, tex, copy, true)) {
            // A stretched picture not (yet) drawn from a copy: stretched and blended here as SDL would.
            Impl::Stretched stretched;
            if (mode == SDL_BLENDMODE_BLEND && m.stretchedHere(quad, tex, stretched)) {
                drawRange(idx, run, q - run, tex);
                run = q + 6;
                m.drawStretched(tex, stretched);
                continue;
            }
            // A faded or tinted picture at its own size: blended here, as SDL would blend it.
            OwnBlend own;
            if (mode == SDL_BLENDMODE_BLEND && ownBlend(quad, tex, own)) {
                drawRange(idx, run, q - run, tex);
                run = q + 6;
                blendPicture(own);
                continue;
            }
            // A large blended picture drawn at its own size: what of it is not clear, in its place.
            const PictureTiles* tiles = b.blend == Blend::Alpha ? sdlPictureTiles(*b.texture) : nullptr;
            Unscaled place;
            if (!tiles || !unscaled(quad, tex, place)) continue;
            // Drawn here as triangles, clear texels cost next to nothing: one draw of the whole on a few
            // threads costs less than one for each run of tiles.
            Impl::OwnTexture here;
            if (!place.exact && m.trianglesHere(tex, here)) continue;
            drawRange(idx, run, q - run, tex);
            run = q + 6;
            if (place.exact)
                drawTiles(*tiles, tex, place, m.vertices[size_t(quad[0])].color);
            else
                drawClipped(*tiles, tex, place, idx, q);
            continue;
        }
        // The quads of this batch queued before the copy go first: the copy is drawn in its place.
        drawRange(idx, run, q - run, tex);
        run = q + 6;
        if (mode == SDL_BLENDMODE_BLEND && copy.flip == SDL_FLIP_NONE && blendCopy(copy)) continue;
        SDL_Texture* copied = m.textureOf(*copy.copy);
        if (!copied) continue;
        SDL_SetTextureColorMod(copied, copy.colour.r, copy.colour.g, copy.colour.b);
        SDL_SetTextureAlphaMod(copied, copy.colour.a);
        SDL_SetTextureBlendMode(copied, mode);
        const SDL_FRect at = copy.copy->placed(copy.dst);
        SDL_RenderCopyExF(m.renderer, copied, nullptr, &at, 0, nullptr, SDL_RendererFlip(copy.flip));
    }
    drawRange(idx, run, b.firstIndex + b.indexCount - run, tex);
}

// Axis-aligned quads of some size that replace every pixel below them (drawn unblended, or the solid inside
// of a picture at full opacity): a quad drawn earlier entirely inside one of them cannot be seen.
void SdlRenderer::findCovers(const DrawList& list) {
    Impl& m = *impl_;
    m.covers.clear();
    const std::vector<int>& idx = list.indices();
    for (const DrawList::Batch& b : list.batches()) {
        if (b.indexCount % 6 != 0 || b.blend == Blend::Additive) continue;
        if (b.texture && !sdlTextureOf(*b.texture)) continue;
        // A blended picture hides what is below the solid rectangle inside it, where it is drawn at full
        // opacity.
        SdlRect inside{0, 0, 0, 0};
        if (b.blend == Blend::Alpha) {
            if (!b.texture) continue;
            inside = sdlOpaqueInside(*b.texture);
            if (inside.w <= 0) continue;
        }
        for (int q = b.firstIndex; q < b.firstIndex + b.indexCount; q += 6) {
            const int* quad = idx.data() + q;
            SDL_FRect r;
            if (!axisAlignedRect(m.vertices, quad, r)) continue;
            if (b.blend == Blend::Alpha) {
                if (!oneColour(m.vertices, quad) || m.vertices[size_t(quad[0])].color.a != 255) continue;
                // Texture coordinates to pixels, along the quad's bottom and left edges (flips included).
                const SDL_Vertex &bl = m.vertices[size_t(quad[0])], &br = m.vertices[size_t(quad[1])];
                const SDL_Vertex& tl = m.vertices[size_t(quad[2])];
                const float du = br.tex_coord.x - bl.tex_coord.x, dv = tl.tex_coord.y - bl.tex_coord.y;
                if (du == 0 || dv == 0) continue;
                const float tw = float(b.texture->width()), th = float(b.texture->height());
                auto px = [&](float u) {
                    return bl.position.x + (u - bl.tex_coord.x) / du * (br.position.x - bl.position.x);
                };
                auto py = [&](float v) {
                    return bl.position.y + (v - bl.tex_coord.y) / dv * (tl.position.y - bl.position.y);
                };
                const float xa = px(float(inside.x) / tw), xb = px(float(inside.x + inside.w) / tw);
                const float ya = py(float(inside.y) / th), yb = py(float(inside.y + inside.h) / th);
                // Within the quad: a quad may show only part of its picture (a progress bar).
                const float x0 = std::max(std::min(xa, xb), r.x), x1 = std::min(std::max(xa, xb), r.x + r.w);
                const float y0 = std::max(std::min(ya, yb), r.y), y1 = std::min(std::max(ya, yb), r.y + r.h);
                r = {x0, y0, x1 - x0, y1 - y0};
            }
            if (r.w < 32 || r.h < 32) continue;
            // A pixel of margin on each side, whatever way the rasteriser rounds the edges, except on a side
            // that reaches the edge of the output or beyond: every pixel up to that edge is covered (a map's
            // backdrop larger than the screen, under a layer the size of the screen).
            m.covers.push_back({r.x <= 0 ? -FLT_MAX : r.x + 1, r.y <= 0 ? -FLT_MAX : r.y + 1,
                                r.x + r.w >= m.outW ? FLT_MAX : r.x + r.w - 1,
                                r.y + r.h >= m.outH ? FLT_MAX : r.y + r.h - 1, q});
        }
    }
}

bool SdlRenderer::covered(const int* quad, int at) const {
    const Impl& m = *impl_;
    if (m.covers.empty() || m.covers.back().at <= at) return false;
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (int k = 0; k < 6; ++k) {
        const SDL_FPoint& p = m.vertices[size_t(quad[k])].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Only the part on the output can be seen.
    x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f), x1 = std::min(x1, m.outW), y1 = std::min(y1, m.outH);
    if (x0 >= x1 || y0 >= y1) return false;
    for (const Impl::Cover& c : m.covers)
        if (c.at > at && c.at < m.coverLimit && x0 >= c.x0 && y0 >= c.y0 && x1 <= c.x1 && y1 <= c.y1)
            return true;
    return false;
}

void SdlRenderer::drawRange(const std::vector<int>& idx, int firstIndex, int count, SDL_Texture* tex) {
    if (count <= 0) return;
    Impl& m = *impl_;
    const int* first = idx.data() + firstIndex;
    int lo = INT_MAX, hi = -1;
    for (int j = 0; j < count; ++j)
        lo = std::min(lo, first[j]), hi = std::max(hi, first[j]);
    if (m.ownTriangles(first, count, lo, hi, tex)) return;
    int* out = m.indices.data() + firstIndex;
    for (int j = 0; j < count; ++j)
        out[j] = first[j] - lo;
    if (SDL_RenderGeometry(m.renderer, tex, m.vertices.data() + lo, hi - lo + 1, out, count) != 0)
        log::errorOnce("render-geometry", "SDL_RenderGeometry failed: %s", SDL_GetError());
}

// A quad that is axis-aligned, of one colour and stretched, to be drawn from a stretched copy (due on its
// second frame in a row, made when painted). Returns whether the copy is there to paint it.
bool SdlRenderer::prescaledCopy(const int* quad, const Texture& texture, SDL_Texture* tex, CopyDraw& out,
                                bool paint) {
    Impl& m = *impl_;
    const SDL_Vertex &bl = m.vertices[size_t(quad[0])], &br = m.vertices[size_t(quad[1])];
    const SDL_Vertex& tl = m.vertices[size_t(quad[2])];
    SDL_FRect dst;
    if (!axisAlignedRect(m.vertices, quad, dst) || !oneColour(m.vertices, quad)) return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    const float u0 = std::min(bl.tex_coord.x, br.tex_coord.x), u1 = std::max(bl.tex_coord.x, br.tex_coord.x);
    const float v0 = std::min(bl.tex_coord.y, tl.tex_coord.y), v1 = std::max(bl.tex_coord.y, tl.tex_coord.y);
    SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(v0 * float(th))), 0, 0};
    src.w = int(std::lround(u1 * float(tw))) - src.x;
    src.h = int(std::lround(v1 * float(th))) - src.y;
    const int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
    if (src.w <= 0 || src.h <= 0 || w <= 0 || h <= 0) return false;
    if (std::abs(w - src.w) <= 1 && std::abs(h - src.h) <= 1)
        return false; // unscaled: SDL's own copy is fast
    int flip = SDL_FLIP_NONE;
    if ((br.position.x < bl.position.x) != (br.tex_coord.x < bl.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((tl.position.y > bl.position.y) != (tl.tex_coord.y > bl.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
    auto whole = [](float f) { return f == std::floor(f); };
    // On whole pixels and unflipped, column i of the copy lands on column x + i of the output however it is
    // drawn: only what lies on the output is needed.
    SDL_Rect shown{0, 0, w, h};
    if (flip == SDL_FLIP_NONE && whole(dst.x) && whole(dst.y) && whole(dst.w) && whole(dst.h)) {
        const int x = int(dst.x), y = int(dst.y);
        const int x0 = std::max(0, -x), y0 = std::max(0, -y);
        const int x1 = std::min(w, int(m.outW) - x), y1 = std::min(h, int(m.outH) - y);
        if (x0 < x1 && y0 < y1) shown = {x0, y0, x1 - x0, y1 - y0};
    }
    // SDL draws a stretched picture by stretching the whole of the part shown to the quad's size in whole
    // pixels (truncated), unblended, then blending that in place: the very copy made here when the quad
    // lies on whole pixels and shows whole pixels of the picture, unflipped. Such a large copy is due on
    // the picture's first frame (a popup's veil), since drawing from it then gives the same pixels.
    const SDL_Vertex& tr = m.vertices[size_t(quad[4])];
    Uint32 format = 0;
    const bool dueAtOnce =
        flip == SDL_FLIP_NONE && int64_t(w) * h >= kCopyAtOnceFewestPixels &&
        bl.position.y == br.position.y && tl.position.y == tr.position.y && bl.position.x == tl.position.x &&
        br.position.x == tr.position.x && bl.tex_coord.x == tl.tex_coord.x &&
        br.tex_coord.x == tr.tex_coord.x && bl.tex_coord.y == br.tex_coord.y &&
        tl.tex_coord.y == tr.tex_coord.y && whole(dst.w) && whole(dst.h) && whole(u0 * float(tw)) &&
        whole(u1 * float(tw)) && whole(v0 * float(th)) && whole(v1 * float(th)) &&
        SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr) == 0 && format == SDL_PIXELFORMAT_ARGB8888;
    // Untinted at full opacity SDL blends it (see blendCopy).
    const SDL_Color& c = bl.color;
    const bool forSdl = untintedOpaque(c);
    Impl::Prescaled* scaled =
        m.prescale(tex, sdlTextureSerial(texture), src, w, h, paint, dueAtOnce, forSdl, shown);
    if (!scaled) return false;
    out = {scaled, dst, bl.color, flip};
    return true;
}

// Whether a quad is drawn as a picture at its own size, and where. False for any other quad (stretched,
// turned at an angle, of several colours).
bool SdlRenderer::unscaled(const int* quad, SDL_Texture* tex, Unscaled& out) const {
    const Impl& m = *impl_;
    const SDL_Vertex &bl = m.vertices[size_t(quad[0])], &br = m.vertices[size_t(quad[1])];
    const SDL_Vertex &tl = m.vertices[size_t(quad[2])], &tr = m.vertices[size_t(quad[4])];
    if (quad[3] != quad[1] || quad[5] != quad[2] || !oneColour(m.vertices, quad)) return false;
    auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    // Along the texture's rows (bottom left to bottom right) and columns (bottom left to top left).
    const SDL_FPoint along{br.position.x - bl.position.x, br.position.y - bl.position.y};
    const SDL_FPoint up{tl.position.x - bl.position.x, tl.position.y - bl.position.y};
    const bool turned = std::abs(along.y) > std::abs(along.x);
    if (turned ? !same(along.x, 0) || !same(up.y, 0) : !same(along.y, 0) || !same(up.x, 0)) return false;
    if (!same(tr.position.x - tl.position.x, along.x) || !same(tr.position.y - tl.position.y, along.y) ||
        !same(tl.tex_coord.x, bl.tex_coord.x) || !same(br.tex_coord.y, bl.tex_coord.y) ||
        !same(tr.tex_coord.x, br.tex_coord.x) || !same(tr.tex_coord.y, tl.tex_coord.y))
        return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    // Texture coordinates on whole pixels only.
    auto whole = [](float t, int size, int& out) {
        const float p = t * float(size);
        out = int(std::lround(p));
        return std::abs(p - float(out)) < 1e-3f;
    };
    // The texture's columns at the bottom left and right corners, its rows at the top and bottom left ones.
    int x0, x1, y0, y1;
    if (!whole(bl.tex_coord.x, tw, x0) || !whole(br.tex_coord.x, tw, x1) || !whole(tl.tex_coord.y, th, y0) ||
        !whole(bl.tex_coord.y, th, y1) || x0 == x1 || y0 == y1)
        return false;
    const SDL_Rect src{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    const float acrossU = turned ? along.y : along.x, acrossV = turned ? up.x : up.y;
    if (!same(std::abs(acrossU), float(src.w)) || !same(std::abs(acrossV), float(src.h))) return false;
    const float uStep = acrossU / float(x1 - x0), vStep = acrossV / float(y0 - y1);
    const float uFrom = turned ? bl.position.y : bl.position.x,
                vFrom = turned ? bl.position.x : bl.position.y;
    out.src = src;
    out.turned = turned;
    out.columnStep = uStep, out.column0 = uFrom - float(x0) * uStep;
    out.rowStep = vStep, out.row0 = vFrom - float(y1) * vStep;
    out.exact = false;
    out.flip = SDL_FLIP_NONE;
    if (turned) return true;
    SDL_FRect rect;
    if (!axisAlignedRect(m.vertices, quad, rect)) return false;
    if ((br.position.x < bl.position.x) != (br.tex_coord.x < bl.tex_coord.x)) out.flip |= SDL_FLIP_HORIZONTAL;
    if ((tl.position.y > bl.position.y) != (tl.tex_coord.y > bl.tex_coord.y)) out.flip |= SDL_FLIP_VERTICAL;
    out.dst = rect;
    out.exact = bl.position.y == br.position.y && tl.position.y == tr.position.y &&
                bl.position.x == tl.position.x && br.position.x == tr.position.x &&
                bl.tex_coord.y == br.tex_coord.y && tl.tex_coord.y == tr.tex_coord.y &&
                bl.tex_coord.x == tl.tex_coord.x && br.tex_coord.x == tr.tex_coord.x;
    return !out.exact || (int(rect.w) == src.w && int(rect.h) == src.h);
}

// A blended picture at its own size, copied run by run of its tiles: fully transparent tiles are left out
// (blending a transparent pixel leaves the target as it was) and, drawn untinted at full opacity, fully
// opaque ones are copied unblended (SDL's blend of an opaque pixel gives the source pixel). Every pixel is
// the same as one blended copy of the whole.
void SdlRenderer::drawTiles(const PictureTiles& tiles, SDL_Texture* tex, const Unscaled& place,
                            const SDL_Color& colour) {
    Impl& m = *impl_;
    const SDL_Rect& src = place.src;
    const SDL_Rect dst{int(place.dst.x), int(place.dst.y), src.w, src.h};
    const int flip = place.flip;
    constexpr int n = PictureTiles::kSide;
    const bool plain = colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureColorMod(tex, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(tex, colour.a);
    const int c0 = src.x / n, c1 = std::min(tiles.columns - 1, (src.x + src.w - 1) / n);
    const int r0 = src.y / n, r1 = std::min(tiles.rows - 1, (src.y + src.h - 1) / n);
    auto kind = [&](int column, int row) {
        const PictureTiles::Kind k = tiles.at(column, row);
        return k == PictureTiles::Solid && !plain ? PictureTiles::Mixed : k;
    };
    for (int row = r0; row <= r1; ++row) {
        const int y0 = std::max(src.y, row * n), y1 = std::min(src.y + src.h, (row + 1) * n);
        // A flip mirrors where each part of the picture goes.
        const int top = flip & SDL_FLIP_VERTICAL ? dst.y + src.y + src.h - y1 : dst.y + y0 - src.y;
        if (top >= int(m.outH) || top + (y1 - y0) <= 0) continue;
        for (int c = c0; c <= c1;) {
            const PictureTiles::Kind k = kind(c, row);
            int e = c;
            while (e < c1 && kind(e + 1, row) == k)
                ++e;
            if (k != PictureTiles::Empty) {
                const int x0 = std::max(src.x, c * n), x1 = std::min(src.x + src.w, (e + 1) * n);
                const int left = flip & SDL_FLIP_HORIZONTAL ? dst.x + src.x + src.w - x1 : dst.x + x0 - src.x;
                const SDL_Rect from{x0, y0, x1 - x0, y1 - y0}, to{left, top, x1 - x0, y1 - y0};
                if (k == PictureTiles::Solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
                if (flip == SDL_FLIP_NONE)
                    SDL_RenderCopy(m.renderer, tex, &from, &to);
                else
                    SDL_RenderCopyEx(m.renderer, tex, &from, &to, 0, nullptr, SDL_RendererFlip(flip));
                if (k == PictureTiles::Solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            }
            c = e + 1;
        }
    }
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
}

// A large blended picture that SDL draws as two triangles (turned by a quarter or a half, its corners a
// little off the axes): the same triangles, drawn once for each run of tiles, clipped to where that run lies,
// and not at all where the tiles are clear. Each pixel is drawn at most once (the clips do not overlap), and
// as in one draw: inside the clip SDL works out every pixel as it does without one. A tile counts as clear
// (or opaque) only when the tiles around it are too, so that a pixel whose sample comes from just across a
// tile's edge is drawn as it should be; clips reach two pixels further next to what is left out.
void SdlRenderer::drawClipped(const PictureTiles& tiles, SDL_Texture* tex, const Unscaled& place,
                              const std::vector<int>& idx, int q) {
    Impl& m = *impl_;
    constexpr int n = PictureTiles::kSide;
    const SDL_Rect& src = place.src;
    // The target's pixel edge (across columns, or rows when turned) where the texture's column t begins, and
    // likewise for its row t.
    auto column = [&](int t) { return int(std::floor(place.columnAt(t))); };
    auto row = [&](int t) { return int(std::floor(place.rowAt(t))); };
    const int c0 = src.x / n, c1 = std::min(tiles.columns - 1, (src.x + src.w - 1) / n);
    const int r0 = src.y / n, r1 = std::min(tiles.rows - 1, (src.y + src.h - 1) / n);
    // Per tile: left out (it and the tiles around it clear), drawn unblended (it and the tiles around it
    // opaque, the picture untinted at full opacity: SDL's blend of an opaque pixel gives the source pixel) or
    // blended.
    enum Way { Skip, Blended, Unblended };
    const SDL_Color& colour = m.vertices[size_t(idx[size_t(q)])].color;
    const bool plain = colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
    auto way = [&](int c, int r) {
        bool shown = false, solid = plain;
        for (int rr = r - 1; rr <= r + 1; ++rr)
            for (int cc = c - 1; cc <= c + 1; ++cc) {
                if (rr < r0 || rr > r1 || cc < c0 || cc > c1) {
                    solid = false;
                    continue;
                }
                const PictureTiles::Kind k = tiles.at(cc, rr);
                shown |= k != PictureTiles::Empty;
                solid &= k == PictureTiles::Solid;
            }
        return !shown ? Skip : solid ? Unblended : Blended;
    };
    constexpr int kEdge = 2;
    // A span of the texture [t0, t1) as a span of the target [a, b), widened on the sides where nothing is
    // drawn next to it (a clear tile or the picture's edge).
    auto span = [&](int t0, int t1, bool open0, bool open1, auto&& map, int& a, int& b) {
        const int p0 = map(t0), p1 = map(t1);
        a = std::min(p0, p1), b = std::max(p0, p1);
        const bool mirrored = p0 > p1;
        if (mirrored ? open0 : open1) b += kEdge;
        if (mirrored ? open1 : open0) a -= kEdge;
    };
    for (int r = r0; r <= r1; ++r) {
        const int y0 = std::max(src.y, r * n), y1 = std::min(src.y + src.h, (r + 1) * n);
        int top, bottom;
        span(y0, y1, r == r0, r == r1, row, top, bottom);
        if (top >= int(place.turned ? m.outW : m.outH) || bottom <= 0) continue;
        for (int c = c0; c <= c1;) {
            const Way w = way(c, r);
            int e = c;
            while (e < c1 && way(e + 1, r) == w)
                ++e;
            if (w != Skip) {
                int left, right;
                span(std::max(src.x, c * n), std::min(src.x + src.w, (e + 1) * n),
                     c == c0 || way(c - 1, r) == Skip, e == c1 || way(e + 1, r) == Skip, column, left, right);
                const SDL_Rect clip = place.turned ? SDL_Rect{top, left, bottom - top, right - left}
                                                   : SDL_Rect{left, top, right - left, bottom - top};
                SDL_RenderSetClipRect(m.renderer, &clip);
                if (w == Unblended) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
                drawRange(idx, q, 6, tex);
                if (w == Unblended) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            }
            c = e + 1;
        }
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
}

// A stretched copy blended unscaled and unflipped into the surface drawn now: the pixels SDL's blit of it
// gives (its generic blend of ARGB8888 with the colour and opacity applied, or untinted at full opacity its
// per-pixel alpha blend), without its per-pixel divisions and on several threads. False when SDL is to draw
// it (a render target set, another renderer or layout, a copy whose pixels the renderer cannot reach, or
// drawn at another size).
bool SdlRenderer::blendCopy(const CopyDraw& copy) {
    Impl& m = *impl_;
    SDL_Surface* target = m.drawnSurface();
    if (!target) return false;
    const Uint32 format = target->format->format;
    // Untinted at full opacity SDL blends it pixel by pixel, reproduced here into pixels with alpha.
    const bool plain = untintedOpaque(copy.colour);
    if (plain && format != SDL_PIXELFORMAT_ARGB8888) return false;
    Impl::Prescaled& p = *copy.copy;
    // Where SDL would put it: the rectangle truncated to whole pixels, clipped to the surface; of it, the
    // part the copy holds.
    if (int(copy.dst.w) != p.w || int(copy.dst.h) != p.h) return false;
    const int x = int(copy.dst.x) + p.part.x, y = int(copy.dst.y) + p.part.y, cw = p.part.w, ch = p.part.h;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + cw, target->w), y1 = std::min(y + ch, target->h);
    if (x0 >= x1 || y0 >= y1) return true;
    // Its own pixels, or those of a streaming texture.
    void* pixels = p.pixels.get();
    int pitch = 4 * cw, access = 0;
    if (!pixels &&
        (SDL_QueryTexture(p.scaled, nullptr, &access, nullptr, nullptr) != 0 ||
         access != SDL_TEXTUREACCESS_STREAMING || SDL_LockTexture(p.scaled, nullptr, &pixels, &pitch) != 0))
        return false;
    // What SDL queued before is drawn first.
    SDL_RenderFlush(m.renderer);
    const auto* from =
        static_cast<const Uint8*>(pixels) + size_t(y0 - y) * size_t(pitch) + 4 * size_t(x0 - x);
    auto* to = static_cast<Uint8*>(target->pixels) + size_t(y0) * size_t(target->pitch) + 4 * size_t(x0);
    if (plain)
        blendPixelAlpha(reinterpret_cast<const Uint32*>(from), pitch, reinterpret_cast<Uint32*>(to),
                        target->pitch, x1 - x0, y1 - y0, triangleThreads());
    else
        blendModulated(reinterpret_cast<const Uint32*>(from), pitch, reinterpret_cast<Uint32*>(to),
                       target->pitch, x1 - x0, y1 - y0,
                       {copy.colour.r, copy.colour.g, copy.colour.b, copy.colour.a},
                       format == SDL_PIXELFORMAT_ARGB8888, triangleThreads());
    if (!p.pixels) SDL_UnlockTexture(p.scaled);
    return true;
}

bool SdlRenderer::ownBlend(const int* quad, SDL_Texture* tex, OwnBlend& out) const {
    const Impl& m = *impl_;
    const SDL_Vertex &bl = m.vertices[size_t(quad[0])], &br = m.vertices[size_t(quad[1])];
    const SDL_Vertex &tl = m.vertices[size_t(quad[2])], &tr = m.vertices[size_t(quad[4])];
    if (quad[3] != quad[1] || quad[5] != quad[2] || !oneColour(m.vertices, quad)) return false;
    const SDL_Color& c = bl.color;
    if (untintedOpaque(c)) return false;
    // SDL copies the two triangles as a rectangle only when they make one exactly.
    const SDL_FPoint &p0 = tl.position, &p1 = br.position;
    if (bl.position.x != p0.x || bl.position.y != p1.y || tr.position.x != p1.x || tr.position.y != p0.y ||
        !(p0.x < p1.x) || !(p0.y < p1.y))
        return false;
    if (!m.drawnSurface()) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    SDL_Rect src{int(tl.tex_coord.x * float(tw)), int(tl.tex_coord.y * float(th)), 0, 0};
    src.w = int(br.tex_coord.x * float(tw) - float(src.x));
    src.h = int(br.tex_coord.y * float(th) - float(src.y));
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th)
        return false;
    if (int(p1.x - p0.x) != src.w || int(p1.y - p0.y) != src.h) return false; // SDL would stretch it
    // A small one is left to SDL: the flush before blending here would cost more than it saves.
    if (src.w * src.h < 64 * 64) return false;
    out = {tex, src, int(p0.x), int(p0.y), c};
    return true;
}

void SdlRenderer::blendPicture(const OwnBlend& own) {
    Impl& m = *impl_;
    SDL_Surface* target = m.drawnSurface();
    if (!target) return;
    const int x0 = std::max(own.x, 0), y0 = std::max(own.y, 0);
    const int x1 = std::min(own.x + own.src.w, target->w), y1 = std::min(own.y + own.src.h, target->h);
    if (x0 >= x1 || y0 >= y1) return;
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect from{own.src.x + x0 - own.x, own.src.y + y0 - own.y, x1 - x0, y1 - y0};
    if (SDL_LockTexture(own.texture, &from, &pixels, &pitch) != 0) return;
    // What SDL queued before is drawn first.
    SDL_RenderFlush(m.renderer);
    auto* to = static_cast<Uint8*>(target->pixels) + size_t(y0) * size_t(target->pitch) + 4 * size_t(x0);
    blendModulated(static_cast<const Uint32*>(pixels), pitch, reinterpret_cast<Uint32*>(to), target->pitch,
                   x1 - x0, y1 - y0, {own.colour.r, own.colour.g, own.colour.b, own.colour.a},
                   target->format->format == SDL_PIXELFORMAT_ARGB8888, triangleThreads());
    SDL_UnlockTexture(own.texture);
}

void SdlRenderer::dropCaches() {
    impl_->dropPrescaled();
    impl_->dropSnapshot();
}

void SdlRenderer::flush() {
    SDL_RenderFlush(impl_->renderer);
}

void SdlRenderer::present() {
    SDL_RenderPresent(impl_->renderer);
}

SurfacePtr SdlRenderer::capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        log::error("cannot make a screenshot surface: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        log::error("cannot read the frame's pixels: %s", SDL_GetError());
        return nullptr;
    }
    return s;
}

bool SdlRenderer::saveScreenshot(const std::filesystem::path& file) {
    SurfacePtr s = capture();
    if (!s) return false;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(s.get(), file.c_str()) != 0) {
        log::error("cannot write screenshot %s: %s", file.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng

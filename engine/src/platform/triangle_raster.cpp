// Textured triangles with the bytes of SDL's software renderer (see triangle_raster.h). SDL tests every pixel
// of a triangle's bounding box against its three edge functions and divides per pixel, in 64 bits, for the
// texture coordinate (and the colour, when the corners differ). Here each row's run of pixels inside the
// triangle is found from the edge functions at its start, and the quotients are stepped along the run with
// their remainders, which gives the same truncated values without a division.
#include "engine/triangle_raster.h"

#include "platform/modulated_blend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// Beyond this (in pixels), SDL's integer edge functions could overflow.
constexpr float kLargestCoordinate = 4096.f;

struct FixedPoint {
    int x, y;
};

// AB x AC, as SDL's cross_product.
std::int64_t cross(const FixedPoint& a, const FixedPoint& b, std::int64_t cx, std::int64_t cy) {
    return std::int64_t(b.x - a.x) * (cy - a.y) - std::int64_t(b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule for edge a -> b.
bool topLeft(const FixedPoint& a, const FixedPoint& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t floorDiv(std::int64_t n, std::int64_t d) { // d > 0
    const std::int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}

// x / 255 truncated, for x up to 255 x 255.
inline std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// floor(n / d) for d > 0, from a floating-point estimate made exact (no integer division).
inline std::int64_t floorQuotient(std::int64_t n, std::int64_t d, double inverse) {
    std::int64_t q = std::int64_t(double(n) * inverse); // truncated: one off at most, put right below
    while (q * d > n)
        --q;
    while ((q + 1) * d <= n)
        ++q;
    return q;
}

// n / area truncated, stepped by a constant per pixel (the quotient dq and remainder dr of that step, see
// setUpTriangle): n stays at least 0 along a run inside a triangle (it is a sum of the edge functions, each
// at least 0 there, times texture coordinates or colours), so the truncation is a floor and the remainder can
// be carried.
struct Quotient {
    int q, r, dq, dr, area;
    Quotient(std::int64_t n, int stepQ, int stepR, const RasterTriangle& t) {
        const std::int64_t whole = floorQuotient(n, t.area, t.inverseArea);
        q = int(whole), r = int(n - whole * t.area), dq = stepQ, dr = stepR, area = int(t.area);
    }
    void step() {
        q += dq, r += dr;
        const int carry = r >= area;
        q += carry, r -= area & -carry;
    }
};

// The pixels of one row [x0, x1) inside the triangle: where each edge function (at x0: w, stepping s) plus
// its bias is at least 0.
void rowRun(const RasterTriangle& t, const std::int64_t* w, int x0, int x1, int& from, int& to) {
    std::int64_t lo = x0, hi = x1;
    const std::int64_t n = x1 - x0;
    for (int i = 0; i < 3 && lo < hi; ++i) {
        const std::int64_t need = -t.bias[i] - w[i]; // (x - x0) * s >= need
        const std::int64_t s = t.stepX[i];
        if (s > 0) {
            if (need > 0)
                lo = need > n * s ? hi : std::max(lo, x0 - floorQuotient(-need, s, t.inverseStep[i]));
        } else if (s < 0) {
            if (need > 0)
                hi = lo;
            else if (-need < (n - 1) * -s)
                hi = std::min(hi, x0 + floorQuotient(-need, -s, -t.inverseStep[i]) + 1);
        } else if (need > 0) {
            hi = lo;
        }
    }
    from = int(lo), to = int(std::max(lo, hi));
}

struct Modulate {
    std::uint32_t r, g, b, a;
};

// One pixel as SDL_BlitTriangle_Slow makes it from a texel, the modulating colour and the pixel under it.
template <RasterBlend kBlend, bool kAlpha>
inline std::uint32_t shade(std::uint32_t s, const Modulate& m, std::uint32_t d) {
    std::uint32_t sr = div255(((s >> 16) & 255) * m.r), sg = div255(((s >> 8) & 255) * m.g);
    std::uint32_t sb = div255((s & 255) * m.b), sa = div255((s >> 24) * m.a);
    if constexpr (kBlend == RasterBlend::None) {
        return (kAlpha ? sa << 24 : 0) | sr << 16 | sg << 8 | sb;
    } else {
        sr = div255(sr * sa), sg = div255(sg * sa), sb = div255(sb * sa);
        const std::uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
        if constexpr (kBlend == RasterBlend::Blend) {
            if (sa == 0) return kAlpha ? d : d & 0xffffff; // the pixel below, as it was
            const std::uint32_t k = 255 - sa;
            return (kAlpha ? (sa + div255(k * da)) << 24 : 0) | (sr + div255(k * dr)) << 16 |
                   (sg + div255(k * dg)) << 8 | (sb + div255(k * db));
        } else {
            return (kAlpha ? da << 24 : 0) | std::min(sr + dr, 255u) << 16 | std::min(sg + dg, 255u) << 8 |
                   std::min(sb + db, 255u);
        }
    }
}

#ifdef __SSE2__
// Pixels [from, to) of a row blended four at a time, as shade() blends each (see blendModulated), the texels
// fetched where the stepped texture coordinates fall. Returns where it stopped: the last few pixels are left.
template <bool kAlpha>
int blendFour(const std::uint32_t* texels, int texPitch, Quotient& u, Quotient& v, const Modulate& m,
              std::uint32_t* out, int from, int to) {
    const __m128i zero = _mm_setzero_si128();
    const ModulatedBlend4 blend(m.b, m.g, m.r, m.a, kAlpha);
    int x = from;
    for (; x + 4 <= to; x += 4) {
        std::uint32_t t[4];
        for (std::uint32_t& texel : t) {
            texel = texels[size_t(v.q) * size_t(texPitch) + size_t(u.q)];
            u.step(), v.step();
        }
        const __m128i sv = _mm_setr_epi32(int(t[0]), int(t[1]), int(t[2]), int(t[3]));
        auto* at = reinterpret_cast<__m128i*>(out + x);
        const __m128i dv = _mm_loadu_si128(at);
        // Four clear texels leave the pixels as they were.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), zero)) == 0xffff) {
            if (!kAlpha) _mm_storeu_si128(at, _mm_and_si128(dv, blend.kept()));
            continue;
        }
        _mm_storeu_si128(at, blend(sv, dv));
    }
    return x;
}
#endif

// Rows [row0, row1) of one triangle.
template <RasterBlend kBlend, bool kAlpha>
void drawRows(const RasterTarget& target, const RasterTexture& texture, const RasterTriangle& t, int row0,
              int row1) {
    const int x0 = std::max(t.x0, target.clip.x), x1 = std::min(t.x1, target.clip.x + target.clip.w);
    const int y0 = std::max({t.y0, target.clip.y, row0}),
              y1 = std::min({t.y1, target.clip.y + target.clip.h, row1});
    if (x0 >= x1 || y0 >= y1) return;
    const int texPitch = texture.pitch / 4;
    for (int y = y0; y < y1; ++y) {
        std::int64_t w[3];
        for (int i = 0; i < 3; ++i)
            w[i] = t.w[i] + t.stepX[i] * x0 + t.stepY[i] * y;
        int from, to;
        rowRun(t, w, x0, x1, from, to);
        if (from >= to) continue;
        for (int i = 0; i < 3; ++i)
            w[i] += t.stepX[i] * (from - x0);
        auto numerator = [&](int axis) { return w[0] * t.s0[axis] + w[1] * t.s1[axis] + t.s2Area[axis]; };
        Quotient u(numerator(0), t.stepQ[0], t.stepR[0], t), v(numerator(1), t.stepQ[1], t.stepR[1], t);
        auto* out = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                                     size_t(y) * size_t(target.pitch));
        if (t.uniform) {
            const Modulate m{t.c[0].r, t.c[0].g, t.c[0].b, t.c[0].a};
            int x = from;
#ifdef __SSE2__
            if constexpr (kBlend == RasterBlend::Blend)
                x = blendFour<kAlpha>(texture.pixels, texPitch, u, v, m, out, from, to);
#endif
            for (; x < to; ++x) {
                out[x] = shade<kBlend, kAlpha>(texture.pixels[size_t(v.q) * size_t(texPitch) + size_t(u.q)],
                                               m, out[x]);
                u.step(), v.step();
            }
        } else {
            auto channel = [&](Uint8 SDL_Color::*c, int k) {
                const std::int64_t n = w[0] * (t.c[0].*c) + w[1] * (t.c[1].*c) + w[2] * (t.c[2].*c);
                return Quotient(n, t.stepQ[2 + k], t.stepR[2 + k], t);
            };
            Quotient r = channel(&SDL_Color::r, 0), g = channel(&SDL_Color::g, 1),
                     b = channel(&SDL_Color::b, 2), a = channel(&SDL_Color::a, 3);
            for (int x = from; x < to; ++x) {
                const Modulate m{std::uint32_t(r.q), std::uint32_t(g.q), std::uint32_t(b.q),
                                 std::uint32_t(a.q)};
                out[x] = shade<kBlend, kAlpha>(texture.pixels[size_t(v.q) * size_t(texPitch) + size_t(u.q)],
                                               m, out[x]);
                u.step(), v.step(), r.step(), g.step(), b.step(), a.step();
            }
        }
    }
}

using RowsFn = void (*)(const RasterTarget&, const RasterTexture&, const RasterTriangle&, int, int);

template <RasterBlend kBlend> RowsFn rowsFor(bool alpha) {
    return alpha ? drawRows<kBlend, true> : drawRows<kBlend, false>;
}

// A few threads kept for the frame's triangles: each call hands out bands of rows, taken in turn by the
// calling thread and by those of the others that wake in time. The call waits only for the bands taken: a
// thread the system wakes late finds none left and goes back to sleep.
class BandWorkers {
  public:
    static BandWorkers& get() {
        static BandWorkers workers;
        return workers;
    }
    // Runs job(band) for every band in [0, bands) on up to `threads` threads (the caller's among them).
    void run(int threads, int bands, const std::function<void(int)>& job) {
        std::lock_guard<std::mutex> once(calls_);
        std::uint32_t generation;
        {
            std::lock_guard<std::mutex> lock(m_);
            while (int(threads_.size()) < threads - 1) {
                const int k = int(threads_.size());
                threads_.emplace_back([this, k] { work(k); });
            }
            job_ = &job;
            bands_ = bands;
            helpers_ = threads - 1;
            generation = ++generation_;
            finished_ = 0;
            next_ = std::uint64_t(generation) << 32;
        }
        wake_.notify_all();
        take(generation, job, bands);
        // The bands still being drawn are short: waiting for them awake saves being woken (which a loaded
        // system may take milliseconds to do); a longer wait sleeps.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        for (int spins = 0; finished_.load() != bands; ++spins) {
            if (spins % 64 == 63 && std::chrono::steady_clock::now() > until) break;
#ifdef __SSE2__
            _mm_pause();
#endif
        }
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return finished_ == bands; });
    }
    ~BandWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

  private:
    // Takes bands of this call until none is left (or another call has begun: the counter carries the call).
    void take(std::uint32_t generation, const std::function<void(int)>& job, int bands) {
        for (;;) {
            std::uint64_t at = next_.load();
            int band;
            do {
                band = int(at & 0xffffffffu);
                if (std::uint32_t(at >> 32) != generation || band >= bands) return;
            } while (!next_.compare_exchange_weak(at, at + 1));
            job(band);
            if (finished_.fetch_add(1) + 1 == bands) {
                std::lock_guard<std::mutex> lock(m_);
                done_.notify_all();
            }
        }
    }
    void work(int k) {
        std::uint32_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            int bands = 0;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return quit_ || (generation_ != seen && k < helpers_); });
                if (quit_) return;
                seen = generation_;
                job = job_, bands = bands_;
            }
            take(seen, *job, bands);
        }
    }
    std::mutex calls_, m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<std::uint64_t> next_ = 0; // the call's number, then the next band
    std::atomic<int> finished_ = 0;       // bands done in this call
    int bands_ = 0, helpers_ = 0;
    std::uint32_t generation_ = 0;
    bool quit_ = false;
};

// Fewer pixels than this are drawn on the calling thread alone: waking the others would cost more than they
// save, and on a loaded system a thread may wait a while for its turn.
constexpr std::int64_t kPixelsForThreads = 128 * 1024;
// Rows per band: small enough for the threads to share uneven work, large enough to keep each triangle's
// set-up per band cheap.
constexpr int kBandRows = 16;

} // namespace

TriangleSetUp setUpTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int tw, int th,
                            RasterTriangle& t) {
    const SDL_Vertex* v[3] = {&a, &b, &c};
    FixedPoint d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        const SDL_Vertex& p = *v[i];
        if (!(p.tex_coord.x >= 0.f && p.tex_coord.x <= 1.f && p.tex_coord.y >= 0.f && p.tex_coord.y <= 1.f))
            return TriangleSetUp::SdlOnly;
        if (!(std::abs(p.position.x) < kLargestCoordinate && std::abs(p.position.y) < kLargestCoordinate))
            return TriangleSetUp::SdlOnly;
        // As SW_QueueGeometry converts them: truncated, then to fixed point.
        s[i] = {int(p.tex_coord.x * float(tw)), int(p.tex_coord.y * float(th))};
        d[i] = {int(p.position.x) * 2, int(p.position.y) * 2};
        t.c[i] = p.color;
    }
    const std::int64_t signedArea = cross(d[0], d[1], d[2].x, d[2].y);
    if (signedArea == 0) return TriangleSetUp::Flat;
    // The bounding box, shifted back to pixels.
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    t.x0 = minX >> 1, t.y0 = minY >> 1;
    t.x1 = t.x0 + ((maxX - minX) >> 1), t.y1 = t.y0 + ((maxY - minY) >> 1);
    // SDL takes the largest texture coordinate one back, since the interpolation reaches it.
    const int sMaxX = std::max({s[0].x, s[1].x, s[2].x}), sMinX = std::min({s[0].x, s[1].x, s[2].x});
    const int sMaxY = std::max({s[0].y, s[1].y, s[2].y}), sMinY = std::min({s[0].y, s[1].y, s[2].y});
    for (FixedPoint& p : s) {
        if (sMaxX > sMinX && p.x == sMaxX) --p.x;
        if (sMaxY > sMinY && p.y == sMaxY) --p.y;
        if (p.x >= tw || p.y >= th) return TriangleSetUp::SdlOnly; // SDL would read past the texture
    }
    const bool clockwise = signedArea > 0;
    t.area = std::abs(signedArea);
    // Edge i runs between the two other corners; its function at the centre of pixel (0, 0).
    const int from[3] = {1, 2, 0}, to[3] = {2, 0, 1};
    const int sign = clockwise ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
        const FixedPoint &p = d[from[i]], &q = d[to[i]];
        t.w[i] = sign * cross(p, q, 1, 1);
        t.stepX[i] = sign * std::int64_t(p.y - q.y) * 2;
        t.stepY[i] = sign * std::int64_t(q.x - p.x) * 2;
        t.bias[i] = topLeft(p, q, clockwise) ? 0 : -1;
    }
    for (int axis = 0; axis < 2; ++axis) {
        auto at = [&](int i) { return axis == 0 ? s[i].x : s[i].y; };
        t.s0[axis] = at(0) - at(2);
        t.s1[axis] = at(1) - at(2);
        // SDL keeps this product in an int.
        const std::int64_t product = std::int64_t(at(2)) * t.area;
        if (product > INT32_MAX) return TriangleSetUp::SdlOnly;
        t.s2Area[axis] = product;
    }
    auto same = [](const SDL_Color& x, const SDL_Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    t.uniform = same(t.c[0], t.c[1]) && same(t.c[1], t.c[2]);
    // What a step across adds to each quotient: the texture coordinates', then the colour's channels'.
    std::int64_t steps[6];
    for (int axis = 0; axis < 2; ++axis)
        steps[axis] = t.stepX[0] * t.s0[axis] + t.stepX[1] * t.s1[axis];
    Uint8 SDL_Color::*channels[4] = {&SDL_Color::r, &SDL_Color::g, &SDL_Color::b, &SDL_Color::a};
    for (int k = 0; k < 4; ++k)
        steps[2 + k] = t.stepX[0] * (t.c[0].*channels[k]) + t.stepX[1] * (t.c[1].*channels[k]) +
                       t.stepX[2] * (t.c[2].*channels[k]);
    for (int k = 0; k < 6; ++k) {
        const std::int64_t q = floorDiv(steps[k], t.area);
        t.stepQ[k] = int(q), t.stepR[k] = int(steps[k] - q * t.area);
    }
    t.inverseArea = 1.0 / double(t.area);
    for (int i = 0; i < 3; ++i)
        t.inverseStep[i] = t.stepX[i] != 0 ? 1.0 / double(t.stepX[i]) : 0.0;
    return TriangleSetUp::Drawn;
}

void rasteriseTriangles(const RasterTarget& target, const RasterTexture& texture, RasterBlend blend,
                        const RasterTriangle* triangles, int count, int threads) {
    if (count <= 0) return;
    RowsFn rows = blend == RasterBlend::None    ? rowsFor<RasterBlend::None>(target.withAlpha)
                  : blend == RasterBlend::Blend ? rowsFor<RasterBlend::Blend>(target.withAlpha)
                                                : rowsFor<RasterBlend::Add>(target.withAlpha);
    // The rows any triangle reaches, and about how many pixels they have (half of each box).
    const SDL_Rect& clip = target.clip;
    int top = clip.y + clip.h, bottom = clip.y;
    std::int64_t pixels = 0;
    for (int i = 0; i < count; ++i) {
        const RasterTriangle& t = triangles[i];
        const int x0 = std::max(t.x0, clip.x), x1 = std::min(t.x1, clip.x + clip.w);
        const int y0 = std::max(t.y0, clip.y), y1 = std::min(t.y1, clip.y + clip.h);
        if (x0 >= x1 || y0 >= y1) continue;
        top = std::min(top, y0), bottom = std::max(bottom, y1);
        pixels += std::int64_t(x1 - x0) * (y1 - y0) / 2;
    }
    if (top >= bottom) return;
    if (threads <= 1 || pixels < kPixelsForThreads) {
        for (int i = 0; i < count; ++i)
            rows(target, texture, triangles[i], top, bottom);
        return;
    }
    // Bands of rows: every pixel lies in one band, and each band draws the triangles in their order.
    const int bands = (bottom - top + kBandRows - 1) / kBandRows;
    const std::function<void(int)> job = [&](int band) {
        const int r0 = top + band * kBandRows, r1 = std::min(bottom, r0 + kBandRows);
        for (int i = 0; i < count; ++i) {
            const RasterTriangle& t = triangles[i];
            if (t.y1 > r0 && t.y0 < r1) rows(target, texture, t, r0, r1);
        }
    };
    BandWorkers::get().run(std::min(threads, bands), bands, job);
}

void shareBands(int threads, int bands, const std::function<void(int)>& job) {
    if (bands <= 0) return;
    if (threads <= 1 || bands == 1) {
        for (int band = 0; band < bands; ++band)
            job(band);
        return;
    }
    BandWorkers::get().run(std::min(threads, bands), bands, job);
}

} // namespace eng

// The renderer's own triangles against SDL's software renderer drawing the same geometry onto a surface.
#include "engine/triangle_raster.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace eng;

namespace {

// Lets `Surface` own an SDL surface and free it on every way out of a test, including the early
// return of a failed ASSERT.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A linear congruential generator whose unsigned arithmetic wraps at 2^32. The same seed gives the
// same numbers with any standard library, so a failing case can be repeated. The low bits of such
// a generator repeat after short periods, which is why its users shift them away.
struct Random {
    std::uint32_t seed;
    std::uint32_t next() { return seed = seed * 1664525u + 1013904223u; }
    // The 24 bits kept fit a float exactly, so the fraction runs from 0 to just under 1. Between 0
    // and 1 the result therefore stays below 1, inside the range of texture coordinates
    // `setUpTriangle` takes on.
    float between(float lo, float hi) { return lo + (hi - lo) * float(next() >> 8) / float(1 << 24); }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int upTo(int n) { return int((next() >> 8) % std::uint32_t(n)); }
};

constexpr int kW = 97, kH = 71; // the target: odd sizes, so that no row or column lines up with anything

// How the corners are coloured.
enum class Colours { White, Tinted, Faded, Invisible, PerCorner, PerCornerAlpha };

// The last two kinds take numbers from `rnd`, and the fixed ones leave it where it was. So with
// the same seed, the texture and background made afterwards differ between these kinds.
SDL_Color cornerColour(Colours kind, Random& rnd) {
    switch (kind) {
    case Colours::White:
        return {255, 255, 255, 255};
    case Colours::Tinted:
        return {200, 90, 17, 255};
    case Colours::Faded:
        return {255, 255, 255, 150};
    case Colours::Invisible:
        return {255, 255, 255, 0};
    case Colours::PerCorner:
        // Braces evaluate their values from left to right, so red, green, blue and alpha take
        // their numbers in a fixed order.
        return {Uint8(rnd.next() >> 24), Uint8(rnd.next() >> 24), Uint8(rnd.next() >> 24),
                Uint8(rnd.next() >> 24)};
    case Colours::PerCornerAlpha:
        return {255, 255, 255, Uint8(rnd.next() >> 24)};
    }
    return {};
}

// Triangles as three vertices each (no vertex shared, so that SDL draws every one as a triangle).
using Triangles = std::vector<SDL_Vertex>;

// White is a starting colour: the mesh test keeps it, and the tests that vary the colours
// overwrite it afterwards.
void addTriangle(Triangles& out, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint ta, SDL_FPoint tb,
                 SDL_FPoint tc) {
    out.push_back({a, {255, 255, 255, 255}, ta});
    out.push_back({b, {255, 255, 255, 255}, tb});
    out.push_back({c, {255, 255, 255, 255}, tc});
}

// With margin 0 the point stays on the target; with 60, x runs from -60 to 157 on a target 97
// wide, so triangles cross its sides or miss it altogether.
SDL_FPoint randomPoint(Random& rnd, float margin) {
    return {rnd.between(-margin, float(kW) + margin), rnd.between(-margin, float(kH) + margin)};
}
SDL_FPoint randomUv(Random& rnd) {
    return {rnd.between(0, 1), rnd.between(0, 1)};
}

// A quad from its four corners (in order around it) and the texture's corners for them, as two triangles.
void addQuad(Triangles& out, const SDL_FPoint (&p)[4], const SDL_FPoint (&t)[4]) {
    // Both halves take corners 0 and 2 with the same texture coordinates, so the diagonal they
    // share has identical ends in each.
    addTriangle(out, p[0], p[1], p[2], t[0], t[1], t[2]);
    addTriangle(out, p[0], p[2], p[3], t[0], t[2], t[3]);
}

// A named recipe for triangles. `make` draws all its numbers from the generator it is given, so
// the seed alone decides the shapes; `clipped` asks the test to hand the clip rectangle to both
// renderers.
struct Geometry {
    const char* name;
    std::function<Triangles(Random&)> make;
    bool clipped = false;
};

// Each entry aims at a different difficulty in deciding which pixels a triangle covers. An entry
// must not yield a triangle that set-up reports as `SdlOnly`, as `drawOwn` fails the test on one;
// flat triangles are allowed.
const Geometry kGeometries[] = {
    {"random, both windings",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 40; ++i)
             addTriangle(t, randomPoint(rnd, 0), randomPoint(rnd, 0), randomPoint(rnd, 0), randomUv(rnd),
                         randomUv(rnd), randomUv(rnd));
         return t;
     }},
    {"random, partly off the target",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 40; ++i)
             addTriangle(t, randomPoint(rnd, 60), randomPoint(rnd, 60), randomPoint(rnd, 60), randomUv(rnd),
                         randomUv(rnd), randomUv(rnd));
         return t;
     }},
    {"random, under a clip rectangle",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 40; ++i)
             addTriangle(t, randomPoint(rnd, 20), randomPoint(rnd, 20), randomPoint(rnd, 20), randomUv(rnd),
                         randomUv(rnd), randomUv(rnd));
         return t;
     },
     true},
    {"tiny",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 200; ++i) {
             const SDL_FPoint a = randomPoint(rnd, 0);
             // Each call gives a new point at most 2.5 pixels from `a` on each axis, so a triangle
             // covers a handful of pixels or none, and some may have no area once their corners
             // are truncated.
             auto near = [&] {
                 return SDL_FPoint{a.x + rnd.between(-2.5f, 2.5f), a.y + rnd.between(-2.5f, 2.5f)};
             };
             addTriangle(t, a, near(), near(), randomUv(rnd), randomUv(rnd), randomUv(rnd));
         }
         return t;
     }},
    {"slivers",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 60; ++i) {
             const SDL_FPoint a = randomPoint(rnd, 10), b = randomPoint(rnd, 10);
             // At most 1.5 pixels from `b` on each axis, so the triangle is as long as the line
             // from `a` to `b` and very thin.
             const SDL_FPoint c{b.x + rnd.between(-1.5f, 1.5f), b.y + rnd.between(-1.5f, 1.5f)};
             addTriangle(t, a, b, c, randomUv(rnd), randomUv(rnd), randomUv(rnd));
         }
         return t;
     }},
    {"edges along rows and columns",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 40; ++i) {
             // Whole pixel positions put the edges exactly on pixel boundaries, where the rule for
             // ties decides who owns a row or column. The two triangles below fill one rectangle
             // and share its diagonal. If x0 equals x1 or y0 equals y1, both are flat; if just one
             // pair is in falling order, the winding is reversed.
             const float x0 = float(rnd.upTo(kW)), y0 = float(rnd.upTo(kH));
             const float x1 = float(rnd.upTo(kW)), y1 = float(rnd.upTo(kH));
             addTriangle(t, {x0, y0}, {x1, y0}, {x0, y1}, randomUv(rnd), randomUv(rnd), randomUv(rnd));
             addTriangle(t, {x1, y1}, {x0, y1}, {x1, y0}, randomUv(rnd), randomUv(rnd), randomUv(rnd));
         }
         return t;
     }},
    {"spinning pictures, whole texture and a part",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 30; ++i) {
             // `r` is the distance from centre to corner, so a picture with r = 30 has sides of
             // about 42 pixels. The four corners lie a quarter turn (1.5708) apart.
             const float cx = rnd.between(0, kW), cy = rnd.between(0, kH), r = rnd.between(3, 30);
             const float angle = rnd.between(0, 6.2832f);
             SDL_FPoint p[4];
             for (int k = 0; k < 4; ++k)
                 p[k] = {cx + r * std::cos(angle + 1.5708f * float(k)),
                         cy + r * std::sin(angle + 1.5708f * float(k))};
             // Odd pictures show only u from 0.25 to 0.75 and v from 0.1 to 0.6, so sampling
             // starts and stops inside the texture.
             const bool part = i % 2 == 1;
             const float u0 = part ? 0.25f : 0, u1 = part ? 0.75f : 1, v0 = part ? 0.1f : 0,
                         v1 = part ? 0.6f : 1;
             addQuad(t, p, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
         }
         return t;
     }},
    {"turned by a quarter, off whole pixels",
     [](Random& rnd) {
         Triangles t;
         for (int i = 0; i < 12; ++i) {
             const float x = rnd.between(-10, kW - 20), y = rnd.between(-10, kH - 20);
             const float w = rnd.between(5, 40), h = rnd.between(5, 40);
             // The corners start at the top right and go clockwise on the screen, while the
             // coordinates passed below go round the texture.
             const SDL_FPoint p[4] = {{x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
             // Odd ones put the texture's (0, 0) at the top right, a quarter turn clockwise; even
             // ones put it at the bottom left, a quarter turn the other way. Along a screen row it
             // is therefore v that changes and u that stands still.
             if (i % 2)
                 addQuad(t, p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             else
                 addQuad(t, p, {{1, 1}, {0, 1}, {0, 0}, {1, 0}});
         }
         return t;
     }},
};

// Rows are packed without padding, so a row takes 4 * w bytes; both drawing helpers pass that as
// the pitch. Each pixel is a 32-bit word with alpha in the top byte.
struct Texture {
    int w, h;
    std::vector<std::uint32_t> pixels;
};

// Alpha running through its values (transparent and opaque among them), colours at random.
Texture makeTexture(int w, int h, Random& rnd) {
    Texture t{w, h, std::vector<std::uint32_t>(size_t(w) * size_t(h))};
    for (int i = 0; i < w * h; ++i) {
        const std::uint32_t k = rnd.next() >> 8;
        // The test for 5 comes first: pixel 35 is opaque though 7 divides it too, pixel 7 is fully
        // transparent, and pixel 8 gets a value from the generator. Even the 1 x 9 texture thus
        // holds both extremes.
        const std::uint32_t alpha = i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : (k * 7) & 255;
        // The shift leaves 24 bits, so the random colour cannot spill into the alpha byte.
        t.pixels[size_t(i)] = alpha << 24 | (rnd.next() >> 8);
    }
    return t;
}

// Random pixels, their alpha bytes too (SDL writes 0 there into pixels without alpha, and leaves the rest).
Surface background(Uint32 format, Random& rnd) {
    // The format must have 32 bits per pixel, because the pixels are written as whole words. The
    // pitch counts bytes, hence the division by 4.
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = rnd.next();
    return s;
}

// A copy, byte for byte.
Surface copyOf(const SDL_Surface& s) {
    Surface c(SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, s.format->format));
    // Copied row by row, since each surface has its own pitch; only the 4 * w bytes of pixels are
    // taken, not any padding after them.
    for (int y = 0; y < s.h; ++y)
        std::memcpy(static_cast<Uint8*>(c->pixels) + y * c->pitch,
                    static_cast<const Uint8*>(s.pixels) + y * s.pitch, size_t(4 * s.w));
    return c;
}

// SDL's software renderer drawing `vertices` onto `target`.
void drawWithSdl(SDL_Surface* target, const Texture& texture, SDL_BlendMode mode, const Triangles& vertices,
                 const SDL_Rect* clip) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    // A failed ASSERT returns from this helper only; the calling test carries on to its
    // comparison.
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texture.w, texture.h);
    ASSERT_NE(tex, nullptr) << SDL_GetError();
    SDL_UpdateTexture(tex, nullptr, texture.pixels.data(), 4 * texture.w);
    // Set on the texture because `SDL_RenderGeometry` takes the blend mode from there when it is
    // given one.
    SDL_SetTextureBlendMode(tex, mode);
    if (clip) SDL_RenderSetClipRect(r, clip);
    // Without an index list, SDL takes the vertices three at a time in order, the same grouping
    // `drawOwn` uses.
    EXPECT_EQ(SDL_RenderGeometry(r, tex, vertices.data(), int(vertices.size()), nullptr, 0), 0)
        << SDL_GetError();
    // SDL may hold draw commands back in a queue; flushing puts the pixels on the surface, which
    // the caller then reads directly.
    SDL_RenderFlush(r);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
}

// The same with the renderer's own triangles.
void drawOwn(SDL_Surface* target, const Texture& texture, RasterBlend blend, const Triangles& vertices,
             const SDL_Rect* clip, int threads) {
    std::vector<RasterTriangle> set;
    // Written as i + 2 < size rather than i < size - 2, because the size is unsigned and an empty
    // list would wrap round to a huge number.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        RasterTriangle t;
        const TriangleSetUp s =
            setUpTriangle(vertices[i], vertices[i + 1], vertices[i + 2], texture.w, texture.h, t);
        // A triangle only SDL can draw would leave the comparison meaningless, so it fails here
        // with a clear cause. Flat ones are just left out, and the rest keep their order, on which
        // blending depends.
        ASSERT_NE(s, TriangleSetUp::SdlOnly);
        if (s == TriangleSetUp::Drawn) set.push_back(t);
    }
    // The fifth value tells whether the target stores alpha: true for ARGB8888, false for RGB888.
    // The last is the clip, which starts as the whole surface.
    RasterTarget to{static_cast<std::uint32_t*>(target->pixels),
                    target->pitch,
                    target->w,
                    target->h,
                    target->format->format == SDL_PIXELFORMAT_ARGB8888,
                    {0, 0, target->w, target->h}};
    // Cut down to the surface, so a clip rectangle reaching past it cannot widen the area drawn.
    if (clip) SDL_IntersectRect(clip, &to.clip, &to.clip);
    rasteriseTriangles(to, {texture.pixels.data(), 4 * texture.w, texture.w, texture.h}, blend, set.data(),
                       int(set.size()), threads);
}

// A count of 0 means the surfaces are equal; the other fields describe the first difference and
// keep their defaults if there is none.
struct Mismatch {
    int count = 0, x = -1, y = -1;
    std::uint32_t expected = 0, got = 0;
};
// Compares whole 32-bit words, so the byte RGB888 does not use for colour has to match as well.
// `got` must be at least as large as `expected`, whose size sets the loops.
Mismatch compare(const SDL_Surface& expected, const SDL_Surface& got) {
    Mismatch m;
    for (int y = 0; y < expected.h; ++y)
        for (int x = 0; x < expected.w; ++x) {
            const std::uint32_t e =
                static_cast<const std::uint32_t*>(expected.pixels)[y * expected.pitch / 4 + x];
            const std::uint32_t g = static_cast<const std::uint32_t*>(got.pixels)[y * got.pitch / 4 + x];
            // The increment runs only for differing pixels and yields the old count, so every
            // difference is counted but only the first, reading row by row, is recorded.
            if (e != g && m.count++ == 0) m.x = x, m.y = y, m.expected = e, m.got = g;
        }
    return m;
}

} // namespace

// Every kind of triangle the game draws (and harder ones), each blending, colouring, texture size and target
// layout: the very bytes SDL's software renderer gives.
TEST(TriangleRaster, GivesTheBytesOfSdlsSoftwareRenderer) {
    struct Blend {
        const char* name;
        SDL_BlendMode sdl;
        RasterBlend own;
    };
    const Blend blends[] = {{"blend", SDL_BLENDMODE_BLEND, RasterBlend::Blend},
                            {"none", SDL_BLENDMODE_NONE, RasterBlend::None},
                            {"add", SDL_BLENDMODE_ADD, RasterBlend::Add}};
    const struct {
        const char* name;
        Colours kind;
    } colourings[] = {{"white", Colours::White},          {"tinted", Colours::Tinted},
                      {"faded", Colours::Faded},          {"invisible", Colours::Invisible},
                      {"per corner", Colours::PerCorner}, {"per corner opacity", Colours::PerCornerAlpha}};
    // An odd size, a single column and a square with sides that are a power of two.
    const struct { int w, h; } textures[] = {{37, 23}, {1, 9}, {64, 64}};
    const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};
    // Covers x from 13 to 63 and y from 9 to 48, inside the target on all four sides, so each side
    // of the clip can cut triangles.
    const SDL_Rect clip{13, 9, 51, 40};
    std::uint32_t seed = 7;
    for (const Geometry& g : kGeometries)
        for (const Blend& b : blends)
            for (const auto& c : colourings)
                for (const auto& size : textures)
                    for (const Uint32 format : formats) {
                        SCOPED_TRACE(::testing::Message()
                                     << g.name << ", " << b.name << ", " << c.name << ", texture " << size.w
                                     << " x " << size.h << ", " << SDL_GetPixelFormatName(format));
                        // Every combination has its own seed, starting at 8. The seed follows from
                        // the position in the loops, so a new entry in a table gives the
                        // combinations after it different data.
                        Random rnd{++seed};
                        // Shapes, colours, texture and background come from one generator in this
                        // order; changing the order changes the data behind every seed.
                        Triangles vertices = g.make(rnd);
                        for (SDL_Vertex& v : vertices)
                            v.color = cornerColour(c.kind, rnd);
                        if (c.kind != Colours::PerCorner && c.kind != Colours::PerCornerAlpha)
                            for (SDL_Vertex& v : vertices)
                                v.color = vertices[0].color;
                        const Texture texture = makeTexture(size.w, size.h, rnd);
                        Surface expected = background(format, rnd);
                        // Copied before either side draws, so both blend over the same background
                        // and pixels no triangle touches are equal from the start.
                        Surface own = copyOf(*expected);
                        const SDL_Rect* clipped = g.clipped ? &clip : nullptr;
                        drawWithSdl(expected.get(), texture, b.sdl, vertices, clipped);
                        drawOwn(own.get(), texture, b.own, vertices, clipped, 1);
                        const Mismatch m = compare(*expected, *own);
                        // Stops the test at the first combination that differs; the trace above
                        // names it.
                        ASSERT_EQ(m.count, 0) << "first at (" << m.x << ", " << m.y << "): SDL " << std::hex
                                              << m.expected << ", own " << m.got;
                    }
}

// A mesh of quads sharing their edges covers every pixel inside it exactly once: adding 1 per draw leaves 1
// everywhere inside (a pixel drawn twice would hold 2, one missed 0), and SDL agrees pixel for pixel.
TEST(TriangleRaster, SharedEdgesDrawEachPixelOnce) {
    constexpr int kCells = 6;
    Random rnd{99};
    // Corners of a grid over the target, the inner ones moved off whole pixels.
    SDL_FPoint corner[kCells + 1][kCells + 1];
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            // The outer corners stay put, so the mesh reaches exactly to the target's borders and
            // no pixel may be missed. Inner ones move by at most 4 pixels, under half the smaller
            // cell side (71 / 6, about 11.8), so neighbours along a grid line keep their order.
            const bool inner = i > 0 && i < kCells && j > 0 && j < kCells;
            corner[j][i] = {float(i) * float(kW) / kCells + (inner ? rnd.between(-4, 4) : 0),
                            float(j) * float(kH) / kCells + (inner ? rnd.between(-4, 4) : 0)};
        }
    Triangles mesh;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            // Neighbouring quads read the same array entries, so a shared edge has identical ends
            // on both sides. Computing the corners anew for each quad could open gaps or overlaps
            // through rounding.
            const SDL_FPoint p[4] = {corner[j][i], corner[j][i + 1], corner[j + 1][i + 1], corner[j + 1][i]};
            // Both windings and both diagonals.
            if ((i + j) % 2)
                addQuad(mesh, p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            else
                addQuad(mesh, {p[3], p[2], p[1], p[0]}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        }
    // Opaque, with 1 in each colour, and the vertices are white: each draw in add mode raises
    // every colour channel by exactly 1, wherever the texture is sampled.
    const Texture one{3, 3, std::vector<std::uint32_t>(9, 0xff010101u)};
    // One thread, then four: a row drawn by two bands would show as 2, and a row left between
    // bands as 0.
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // The count relies on both surfaces starting at zero, which is how SDL hands out a new
        // one.
        Surface expected(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        Surface own(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        drawWithSdl(expected.get(), one, SDL_BLENDMODE_ADD, mesh, nullptr);
        drawOwn(own.get(), one, RasterBlend::Add, mesh, nullptr, threads);
        int twice = 0, missed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t p =
                    static_cast<const std::uint32_t*>(own->pixels)[y * own->pitch / 4 + x];
                // The mask leaves the alpha byte out, as only the colour channels count the draws.
                twice += (p & 0xffffff) == 0x020202;
                missed += (p & 0xffffff) == 0;
            }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(missed, 0);
        const Mismatch m = compare(*expected, *own);
        EXPECT_EQ(m.count, 0) << "first at (" << m.x << ", " << m.y << ")";
    }
}

// Many triangles over a large target, drawn by several threads in bands of rows, and overlapping so that
// their order matters: the same bytes as SDL drawing them one after the other.
TEST(TriangleRaster, BandsOnSeveralThreadsKeepTheTrianglesOrder) {
    constexpr int kBigW = 640, kBigH = 400;
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        // Seeded anew for each format, so both passes draw the same triangles, colours and texture
        // and differ only in the target's layout.
        Random rnd{2024};
        Triangles vertices;
        for (int i = 0; i < 300; ++i) {
            const float cx = rnd.between(-20, kBigW + 20), cy = rnd.between(-20, kBigH + 20);
            const float r = rnd.between(4, 90), angle = rnd.between(0, 6.2832f);
            SDL_FPoint p[4];
            for (int k = 0; k < 4; ++k)
                p[k] = {cx + r * std::cos(angle + 1.5708f * float(k)),
                        cy + r * std::sin(angle + 1.5708f * float(k))};
            addQuad(vertices, p, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        }
        // Six vertices make one quad, so its two triangles get the same tint. The random alpha
        // makes most quads translucent, and where those overlap the result depends on which is
        // drawn first.
        for (size_t i = 0; i < vertices.size(); i += 6) {
            const SDL_Color c{Uint8(rnd.next() >> 24), 255, Uint8(rnd.next() >> 24), Uint8(rnd.next() >> 24)};
            for (size_t k = i; k < i + 6; ++k)
                vertices[k].color = c;
        }
        const Texture texture = makeTexture(45, 31, rnd);
        Surface expected(SDL_CreateRGBSurfaceWithFormat(0, kBigW, kBigH, 32, format));
        // Filled before the copy is taken, so both renderers blend over the same plain colour.
        SDL_FillRect(expected.get(), nullptr, SDL_MapRGB(expected->format, 30, 60, 90));
        Surface own = copyOf(*expected);
        drawWithSdl(expected.get(), texture, SDL_BLENDMODE_BLEND, vertices, nullptr);
        // Four threads against SDL's single pass: a band that took its triangles in another order
        // would give different bytes where they overlap.
        drawOwn(own.get(), texture, RasterBlend::Blend, vertices, nullptr, 4);
        const Mismatch m = compare(*expected, *own);
        EXPECT_EQ(m.count, 0) << SDL_GetPixelFormatName(format) << ": first at (" << m.x << ", " << m.y
                              << ")";
    }
}

// What SDL would not draw, or would draw beyond what is reproduced here, is told apart.
TEST(TriangleRaster, SetUpTellsWhatSdlMustDraw) {
    const SDL_Color white{255, 255, 255, 255};
    // Position first, then texture coordinates. All vertices are white, so only these four numbers
    // can change the verdict.
    auto v = [&](float x, float y, float u, float t) { return SDL_Vertex{{x, y}, white, {u, t}}; };
    struct Case {
        const char* name;
        SDL_Vertex a, b, c;
        TriangleSetUp expected;
    };
    // The first flat case has its corners on one diagonal. In the second the x values 1.2, 1.7 and
    // 1.9 all truncate to 1, leaving no width, though the untruncated triangle has some area. The
    // coordinates 1.01 and -0.01 lie just outside 0 to 1, and in the last case u is exactly 1 at
    // all three corners.
    const Case cases[] = {
        {"an ordinary triangle", v(1, 1, 0, 0), v(30, 2, 1, 0), v(5, 20, 0, 1), TriangleSetUp::Drawn},
        {"flat", v(1, 1, 0, 0), v(10, 10, 1, 0), v(20, 20, 0, 1), TriangleSetUp::Flat},
        {"flat once truncated to whole pixels", v(1.2f, 1, 0, 0), v(1.7f, 9, 1, 0), v(1.9f, 20, 0, 1),
         TriangleSetUp::Flat},
        {"texture coordinate beyond 1", v(1, 1, 0, 0), v(30, 2, 1.01f, 0), v(5, 20, 0, 1),
         TriangleSetUp::SdlOnly},
        {"texture coordinate below 0", v(1, 1, -0.01f, 0), v(30, 2, 1, 0), v(5, 20, 0, 1),
         TriangleSetUp::SdlOnly},
        {"far beyond the target", v(1, 1, 0, 0), v(90000, 2, 1, 0), v(5, 20, 0, 1), TriangleSetUp::SdlOnly},
        {"all on the texture's last column", v(1, 1, 1, 0), v(30, 2, 1, 0.5f), v(5, 20, 1, 1),
         TriangleSetUp::SdlOnly},
    };
    for (const Case& c : cases) {
        RasterTriangle t;
        // Only the verdict is checked. The texture is 16 x 16 for every case, and `t` is made anew
        // each time so nothing carries over.
        EXPECT_EQ(setUpTriangle(c.a, c.b, c.c, 16, 16, t), c.expected) << c.name;
    }
}

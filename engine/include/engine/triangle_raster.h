#pragma once
// Textured triangles drawn into ARGB8888 or RGB888 pixels with the very bytes SDL's software renderer gives
// for SDL_RenderGeometry (each triangle as SDL_SW_BlitTriangle draws it), without its per-pixel divisions and
// on several threads, each drawing its own band of rows.
#include <SDL.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

// The pixels drawn into and the clip rectangle (already within them).
struct RasterTarget {
    std::uint32_t* pixels;
    int pitch; // in bytes
    int w, h;
    bool withAlpha; // ARGB8888; false: RGB888, whose alpha byte is left 0
    SDL_Rect clip;
};

// ARGB8888 texture pixels.
struct RasterTexture {
    const std::uint32_t* pixels;
    int pitch; // in bytes
    int w, h;
};

enum class RasterBlend { None, Blend, Add };

// A triangle set up as SDL sets it up: vertices in fixed point (two steps to a pixel), each edge function at
// the target's origin and its steps across and down (already turned for a counter-clockwise triangle), the
// top-left bias, and the texture coordinates as the numerators SDL divides by twice the area.
struct RasterTriangle {
    int x0, y0, x1, y1; // the pixels looked at: [x0, x1) x [y0, y1), before the clip
    std::int64_t area;
    std::int64_t w[3], stepX[3], stepY[3]; // edge i's function at pixel (0, 0), and its steps
    int bias[3];                           // 0, or -1 where the edge is not a top or left edge
    std::int64_t s0[2], s1[2], s2Area[2];  // per texture axis: s0 - s2, s1 - s2, and s2 times the area
    SDL_Color c[3];
    bool uniform;
    // Per step across, the quotient and remainder added to each stepped value (the texture's two axes, then
    // the colour's red, green, blue and alpha), and the reciprocals that estimate quotients without dividing.
    int stepQ[6], stepR[6];
    double inverseArea, inverseStep[3];
};

enum class TriangleSetUp {
    Drawn,   // set up to be drawn here
    Flat,    // no area: SDL draws nothing
    SdlOnly, // beyond what is reproduced here (texture coordinates outside [0, 1], coordinates so large
             // that SDL's integers would overflow): SDL must draw it
};

// Sets up triangle (a, b, c) as SDL's software renderer does for a texture of tw x th pixels.
TriangleSetUp setUpTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int tw, int th,
                            RasterTriangle& out);

// Draws the triangles in order, as SDL draws them one after the other. Up to `threads` threads share the rows
// when there are enough pixels to pay for them.
void rasteriseTriangles(const RasterTarget& target, const RasterTexture& texture, RasterBlend blend,
                        const RasterTriangle* triangles, int count, int threads);

// Runs job(band) for every band in [0, bands) on up to `threads` of the threads the triangles use (the
// caller's among them), returning when all are done: for other work split into bands of rows that write
// apart (a large blend or stretch).
void shareBands(int threads, int bands, const std::function<void(int)>& job);

} // namespace eng

// The tiles of a picture that are fully transparent or fully opaque, found once when it is decoded.
#include "engine/render.h"

#include <SDL.h>
#include <algorithm>

namespace eng {

std::shared_ptr<const PictureTiles> findPictureTiles(const SDL_Surface* argb) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    if (std::int64_t(argb->w) * argb->h < PictureTiles::kFewestPixels) return nullptr;
    auto tiles = std::make_shared<PictureTiles>();
    constexpr int n = PictureTiles::kSide;
    tiles->columns = (argb->w + n - 1) / n;
    tiles->rows = (argb->h + n - 1) / n;
    // Per tile: whether any pixel is not transparent, and whether any is not opaque.
    std::vector<uint8_t> seen(size_t(tiles->columns) * size_t(tiles->rows), 0);
    constexpr uint8_t kSomeShown = 1, kSomeSeeThrough = 2;
    const auto* row = static_cast<const Uint8*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y, row += argb->pitch) {
        const auto* px = reinterpret_cast<const Uint32*>(row);
        uint8_t* line = seen.data() + size_t(y / n) * size_t(tiles->columns);
        for (int c = 0; c < tiles->columns; ++c) {
            const int x1 = std::min(argb->w, (c + 1) * n);
            uint8_t s = line[c];
            for (int x = c * n; x < x1 && s != (kSomeShown | kSomeSeeThrough); ++x) {
                const Uint32 a = px[x] >> 24;
                if (a != 0) s |= kSomeShown;
                if (a != 255) s |= kSomeSeeThrough;
            }
            line[c] = s;
        }
    }
    tiles->kinds.resize(seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
        tiles->kinds[i] = !(seen[i] & kSomeShown)        ? PictureTiles::Empty
                          : !(seen[i] & kSomeSeeThrough) ? PictureTiles::Solid
                                                         : PictureTiles::Mixed;
    return tiles;
}

} // namespace eng

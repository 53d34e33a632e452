// Pictures decoded into ARGB8888 pixels with their opacity found, on any thread; the worker that does it
// ahead of need.
#include "platform/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// True when every pixel of an ARGB8888 surface has full alpha.
bool allOpaque(const SDL_Surface* s) {
    const auto* row = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        const auto* px = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < s->w; ++x)
            if ((px[x] & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

// The largest rectangle without a transparent pixel among those made of whole rows of the opaque run through
// the picture's centre column (for a framed panel with round corners: nearly all of it), less two pixels on
// each side so that filtering at its edges does not reach what lies outside. Empty when the centre is not
// opaque.
SdlRect opaqueInside(const SDL_Surface* s) {
    const int w = s->w, h = s->h, cx = w / 2, cy = h / 2;
    auto solid = [&](int x, int y) {
        const auto* px = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return (px[x] & 0xff000000u) == 0xff000000u;
    };
    if (w < 16 || h < 16 || !solid(cx, cy)) return {0, 0, 0, 0};
    // The opaque run through the centre column on each row of the opaque run through the centre.
    int top = cy, bottom = cy;
    while (top > 0 && solid(cx, top - 1))
        --top;
    while (bottom + 1 < h && solid(cx, bottom + 1))
        ++bottom;
    std::vector<int> left(size_t(bottom - top + 1)), right(left.size());
    for (int y = top; y <= bottom; ++y) {
        int l = cx, r = cx;
        while (l > 0 && solid(l - 1, y))
            --l;
        while (r + 1 < w && solid(r + 1, y))
            ++r;
        left[size_t(y - top)] = l, right[size_t(y - top)] = r;
    }
    SdlRect best{0, 0, 0, 0};
    long bestArea = 0;
    for (int y0 = top; y0 <= cy; ++y0) {
        int l = 0, r = w - 1;
        for (int y1 = y0; y1 <= bottom; ++y1) {
            l = std::max(l, left[size_t(y1 - top)]), r = std::min(r, right[size_t(y1 - top)]);
            const long area = long(r - l + 1) * long(y1 - y0 + 1);
            if (y1 >= cy && area > bestArea) bestArea = area, best = {l, y0, r - l + 1, y1 - y0 + 1};
        }
    }
    constexpr int kMargin = 2;
    if (best.w <= 2 * kMargin || best.h <= 2 * kMargin) return {0, 0, 0, 0};
    return {best.x + kMargin, best.y + kMargin, best.w - 2 * kMargin, best.h - 2 * kMargin};
}

bool withinLimits(std::int64_t w, std::int64_t h) {
    return w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

DecodedPicture tooLarge(std::int64_t w, std::int64_t h) {
    DecodedPicture d;
    d.failure = DecodedPicture::Failure::TooLarge;
    d.width = w, d.height = h;
    return d;
}

// A decoded file in the two layouts PNG files give most (RGBA and RGB, 8 bits a channel) becomes ARGB8888
// by a plain loop, the RGBA one in its own memory, and is scanned for opacity on the way: SDL's general
// conversion took 7 to 8 ms for a picture of 1348 x 1176, and another copy of it. Other layouts go through
// preparePixels.
DecodedPicture prepareDecoded(SurfacePtr loaded) {
    const Uint32 format = loaded->format->format;
    const bool rgba = format == SDL_PIXELFORMAT_ABGR8888, rgb = format == SDL_PIXELFORMAT_RGB24;
    if ((!rgba && !rgb) || SDL_HasColorKey(loaded.get()) || SDL_MUSTLOCK(loaded.get()))
        return preparePixels(loaded.get(), true);
    DecodedPicture d;
    const int w = loaded->w, h = loaded->h;
    if (rgba) {
        d.pixels.reset(SDL_CreateRGBSurfaceWithFormatFrom(loaded->pixels, w, h, 32, loaded->pitch,
                                                          SDL_PIXELFORMAT_ARGB8888));
        if (!d.pixels) return d;
        Uint32 all = 0xff000000u;
        auto* row = static_cast<Uint8*>(loaded->pixels);
        for (int y = 0; y < h; ++y, row += loaded->pitch) {
            auto* px = reinterpret_cast<Uint32*>(row);
            for (int x = 0; x < w; ++x) {
                const Uint32 p = px[x];
                all &= p;
                px[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
            }
        }
        d.storage = std::move(loaded);
        d.opaque = (all & 0xff000000u) == 0xff000000u;
    } else {
        d.pixels.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!d.pixels) return d;
        for (int y = 0; y < h; ++y) {
            const auto* in = static_cast<const Uint8*>(loaded->pixels) + y * loaded->pitch;
            auto* out =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(d.pixels->pixels) + y * d.pixels->pitch);
            for (int x = 0; x < w; ++x, in += 3)
                out[x] = 0xff000000u | Uint32(in[0]) << 16 | Uint32(in[1]) << 8 | in[2];
        }
        d.opaque = true;
    }
    if (!d.opaque) {
        d.opaqueInside = opaqueInside(d.pixels.get());
        d.tiles = findPictureTiles(d.pixels.get());
    }
    return d;
}

// Decodes from `rw` (closed here), refusing pictures over the limits.
DecodedPicture decode(SDL_RWops* rw) {
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        DecodedPicture d;
        d.failure = DecodedPicture::Failure::Unreadable;
        d.error = IMG_GetError();
        return d;
    }
    SurfacePtr owned(loaded);
    if (!withinLimits(owned->w, owned->h)) return tooLarge(owned->w, owned->h);
    return prepareDecoded(std::move(owned));
}

} // namespace

std::size_t DecodedPicture::bytes() const {
    return pixels ? std::size_t(pixels->pitch) * std::size_t(pixels->h) : 0;
}

DecodedPicture preparePixels(SDL_Surface* picture, bool scanInside) {
    DecodedPicture d;
    // Without an alpha channel, a colour key or a palette (which may carry alpha), a picture is opaque
    // without looking at its pixels.
    const bool alphaless = picture->format->Amask == 0 && !SDL_HasColorKey(picture) &&
                           !SDL_ISPIXELFORMAT_INDEXED(picture->format->format);
    if (picture->format->format == SDL_PIXELFORMAT_ARGB8888) {
        d.pixels.reset(
            SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (d.pixels)
            for (int y = 0; y < picture->h; ++y)
                std::memcpy(static_cast<Uint8*>(d.pixels->pixels) + y * d.pixels->pitch,
                            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch,
                            std::size_t(picture->w) * 4);
    } else {
        d.pixels.reset(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    }
    if (!d.pixels) return d;
    d.opaque = alphaless || allOpaque(d.pixels.get());
    if (!d.opaque && scanInside) d.opaqueInside = opaqueInside(d.pixels.get());
    if (!d.opaque && scanInside) d.tiles = findPictureTiles(d.pixels.get());
    return d;
}

DecodedPicture decodePictureFile(const std::filesystem::path& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) {
        // The size from the header, before anything is decoded.
        std::vector<std::uint8_t> head(64 * 1024);
        const size_t n = SDL_RWread(rw, head.data(), 1, head.size());
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        if (auto size = encodedPictureSize(head.data(), n);
            size && !withinLimits(size->width, size->height)) {
            SDL_RWclose(rw);
            return tooLarge(size->width, size->height);
        }
    }
    return decode(rw);
}

DecodedPicture decodePictureBytes(const std::uint8_t* data, std::size_t size) {
    if (auto s = encodedPictureSize(data, size); s && !withinLimits(s->width, s->height))
        return tooLarge(s->width, s->height);
    return decode(SDL_RWFromConstMem(data, int(size)));
}

// --- the worker

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void PictureDecoder::request(const std::string& name, std::filesystem::path path) {
    {
        std::lock_guard lock(mutex_);
        if (busy_.count(name) || results_.count(name)) return;
        if (std::any_of(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == name; })) return;
        queue_.emplace_back(name, std::move(path));
        while (threads_.size() < kThreads)
            threads_.emplace_back([this] { run(); });
    }
    wake_.notify_one();
}

std::optional<DecodedPicture> PictureDecoder::take(const std::string& name) {
    std::unique_lock lock(mutex_);
    auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == name; });
    if (queued != queue_.end()) {
        queue_.erase(queued);
        return std::nullopt;
    }
    dropWhenDone_.erase(name);
    done_.wait(lock, [&] { return !busy_.count(name); });
    auto it = results_.find(name);
    if (it == results_.end()) return std::nullopt;
    DecodedPicture d = std::move(it->second);
    results_.erase(it);
    return d;
}

std::optional<std::pair<std::string, DecodedPicture>>
PictureDecoder::takeFirstDone(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    if (results_.empty()) return std::nullopt;
    for (const std::string& name : names)
        if (auto it = results_.find(name); it != results_.end()) {
            std::pair<std::string, DecodedPicture> out{name, std::move(it->second)};
            results_.erase(it);
            return out;
        }
    return std::nullopt;
}

void PictureDecoder::dropAllBut(const std::vector<std::string>& keep) {
    auto kept = [&](const std::string& n) { return std::find(keep.begin(), keep.end(), n) != keep.end(); };
    std::map<std::string, DecodedPicture> dropped; // freed outside the lock
    {
        std::lock_guard lock(mutex_);
        std::erase_if(queue_, [&](const auto& q) { return !kept(q.first); });
        for (auto it = results_.begin(); it != results_.end();)
            if (kept(it->first))
                ++it;
            else
                dropped.insert(results_.extract(it++));
        for (const std::string& name : busy_)
            if (!kept(name)) dropWhenDone_.insert(name);
    }
}

bool PictureDecoder::knows(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return busy_.count(name) || results_.count(name) ||
           std::any_of(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == name; });
}

std::size_t PictureDecoder::heldBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [name, d] : results_)
        n += d.bytes();
    return n;
}

void PictureDecoder::waitIdle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && busy_.empty(); });
}

void PictureDecoder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) {
            // SDL keeps this thread's error message (SDL_image's reason for a bad file) until told.
            lock.unlock();
            SDL_TLSCleanup();
            return;
        }
        auto [name, path] = std::move(queue_.front());
        queue_.pop_front();
        busy_.insert(name);
        lock.unlock();
        DecodedPicture d = decodePictureFile(path);
        lock.lock();
        if (!dropWhenDone_.erase(name) && !stop_) results_.emplace(name, std::move(d));
        busy_.erase(name);
        done_.notify_all();
    }
}

} // namespace eng

// SdlGraphics: pictures and label text as SDL textures, cached, with a placeholder for missing files and a
// reload of everything when the renderer loses its textures.
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

class SdlTexture final : public Texture {
  public:
    enum class Source { File, Text, Memory };
    SdlTexture(std::string name, Source source) : Texture(std::move(name), 0, 0), source_(source) {}
    ~SdlTexture() override { drop(); }

    SDL_Texture* handle() const { return handle_; }
    uint64_t serial() const { return serial_; }
    Source source() const { return source_; }
    LabelSpec spec;                   // what a text texture shows
    std::vector<uint8_t> bytes;       // the encoded picture of a texture made from memory, kept for reloads
    SdlRect opaqueInside{0, 0, 0, 0}; // see sdlOpaqueInside
    int idlePurges = 0;               // purges in a row that found nobody but the cache holding it

    void setPicture(SDL_Texture* t, int w, int h, bool opaque) {
        drop();
        static uint64_t made = 0;
        serial_ = ++made;
        handle_ = t;
        setSize(w, h);
        setOpaque(opaque);
    }
    void drop() {
        if (handle_) SDL_DestroyTexture(handle_);
        handle_ = nullptr;
    }

  private:
    SDL_Texture* handle_ = nullptr;
    uint64_t serial_ = 0;
    Source source_;
};

SDL_Texture* sdlTextureOf(const Texture& texture) {
    auto* t = dynamic_cast<const SdlTexture*>(&texture);
    return t ? t->handle() : nullptr;
}

uint64_t sdlTextureSerial(const Texture& texture) {
    auto* t = dynamic_cast<const SdlTexture*>(&texture);
    return t ? t->serial() : 0;
}

SdlRect sdlOpaqueInside(const Texture& texture) {
    auto* t = dynamic_cast<const SdlTexture*>(&texture);
    return t && t->handle() ? t->opaqueInside : SdlRect{0, 0, 0, 0};
}

std::optional<PictureSize> encodedPictureSize(const std::uint8_t* d, std::size_t n) {
    auto be32 = [d](std::size_t i) {
        return std::int64_t(d[i]) << 24 | std::int64_t(d[i + 1]) << 16 | std::int64_t(d[i + 2]) << 8 |
               d[i + 3];
    };
    auto be16 = [d](std::size_t i) { return std::int64_t(d[i]) << 8 | d[i + 1]; };
    auto le16 = [d](std::size_t i) { return std::int64_t(d[i]) | std::int64_t(d[i + 1]) << 8; };
    auto le32 = [d](std::size_t i) {
        return std::int64_t(std::int32_t(std::uint32_t(d[i]) | std::uint32_t(d[i + 1]) << 8 |
                                         std::uint32_t(d[i + 2]) << 16 | std::uint32_t(d[i + 3]) << 24));
    };
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0)
        return PictureSize{be32(16), be32(20)};
    if (n >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return PictureSize{le16(6), le16(8)};
    if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        const std::int64_t h = le32(22);
        return PictureSize{std::abs(le32(18)), h < 0 ? -h : h};
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        // JPEG: walk the segments to the first start-of-frame marker.
        std::size_t i = 2;
        while (i + 9 < n) {
            if (d[i] != 0xFF) return std::nullopt;
            const std::uint8_t marker = d[i + 1];
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            const bool sof =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) return PictureSize{be16(i + 7), be16(i + 5)};
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + std::size_t(be16(i + 2));
        }
    }
    return std::nullopt;
}

namespace {

using TextKey = std::tuple<std::string, std::string, float, float, float, int>;

TextKey keyOf(const LabelSpec& s) {
    return {s.text, s.font, s.size, s.box.width, s.box.height, int(s.align)};
}

TextStyle::Align styleAlign(TextAlign a) {
    switch (a) {
    case TextAlign::Left:
        return TextStyle::Align::Left;
    case TextAlign::Right:
        return TextStyle::Align::Right;
    case TextAlign::Center:
        break;
    }
    return TextStyle::Align::Center;
}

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

} // namespace

struct SdlGraphics::Impl {
    SDL_Renderer* renderer;
    std::map<std::string, std::shared_ptr<SdlTexture>, std::less<>> pictures;
    // Text textures live as long as a label shows them; the map only lets equal labels share one.
    std::map<TextKey, std::weak_ptr<SdlTexture>> texts;
    // Every texture made, for the reload after a device reset and for the clean-up at the end.
    std::vector<std::weak_ptr<SdlTexture>> all;
    std::unique_ptr<TextRenderer> textRenderer; // made on the first label: fontconfig costs start-up time

    explicit Impl(SDL_Renderer* r) : renderer(r) {}

    int madeSinceSweep = 0;

    // Expired entries are dropped now and then, so a game that changes its text often does not grow the
    // lists.
    void track(const std::shared_ptr<SdlTexture>& t) {
        all.push_back(t);
        if (++madeSinceSweep < 128) return;
        madeSinceSweep = 0;
        std::erase_if(all, [](const std::weak_ptr<SdlTexture>& w) { return w.expired(); });
        std::erase_if(texts, [](const auto& kv) { return kv.second.expired(); });
    }

    // Takes a surface of any layout (not freed here). Textures are ARGB8888, which every SDL renderer takes
    // and which is the headless target's layout: the software renderer copies unblended pictures of the
    // target's layout without converting each pixel. The picture is converted at most once on its way.
    bool upload(SdlTexture& t, SDL_Surface* picture) {
        // Without an alpha channel, a colour key or a palette (which may carry alpha), a picture is opaque
        // without looking at its pixels.
        const bool alphaless = picture->format->Amask == 0 && !SDL_HasColorKey(picture) &&
                               !SDL_ISPIXELFORMAT_INDEXED(picture->format->format);
        SurfacePtr converted;
        SDL_Surface* argb = picture;
        if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) {
            converted.reset(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
            argb = converted.get();
        }
        SDL_Texture* handle = argb ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_STATIC, argb->w, argb->h)
                                   : nullptr;
        if (handle && SDL_UpdateTexture(handle, nullptr, argb->pixels, argb->pitch) != 0) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
        if (!handle) {
            log::errorOnce("texture-create:" + t.name(), "cannot make a texture of \"%s\": %s",
                           t.name().c_str(), SDL_GetError());
            return false;
        }
        const bool opaque = alphaless || allOpaque(argb);
        t.setPicture(handle, argb->w, argb->h, opaque);
        // Pictures only: a label's text has no solid inside worth the scan.
        t.opaqueInside = SdlRect{0, 0, 0, 0};
        if (!opaque && t.source() != SdlTexture::Source::Text) t.opaqueInside = opaqueInside(argb);
        return true;
    }

    void placeholder(SdlTexture& t) {
        constexpr int n = kPlaceholderSize, cell = 8;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32));
        if (!s) {
            t.setPicture(nullptr, n, n, true);
            return;
        }
        auto* row = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < n; ++y, row += s->pitch)
            for (int x = 0; x < n; ++x) {
                const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
                Uint8* p = row + 4 * x;
                p[0] = magenta ? 255 : 0, p[1] = 0, p[2] = magenta ? 255 : 0, p[3] = 255;
            }
        if (!upload(t, s.get())) t.setPicture(nullptr, n, n, true);
    }

    // False (logged) when a picture of this size costs more than a picture may.
    static bool withinLimits(const std::string& name, std::int64_t w, std::int64_t h) {
        if (w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels) return true;
        log::warnOnce(
            "image-too-large:" + name,
            "image \"%s\" is %lld x %lld pixels, more than a picture may have (%d pixels a side, %lld "
            "in all); drawn as a placeholder",
            name.c_str(), static_cast<long long>(w), static_cast<long long>(h), kMaxPictureSide,
            static_cast<long long>(kMaxPicturePixels));
        return false;
    }

    void loadFile(SdlTexture& t) {
        const std::string& name = t.name();
        SDL_RWops* rw = nullptr;
        if (t.source() == SdlTexture::Source::Memory) {
            if (auto size = encodedPictureSize(t.bytes.data(), t.bytes.size());
                size && !withinLimits(name, size->width, size->height))
                return placeholder(t);
            rw = SDL_RWFromConstMem(t.bytes.data(), int(t.bytes.size()));
        } else {
            std::optional<std::filesystem::path> path = resolveQuietly(name);
            if (!path) {
                log::warnOnce("image-missing:" + name, "image not found: \"%s\" (drawn as a placeholder)",
                              name.c_str());
                return placeholder(t);
            }
            rw = SDL_RWFromFile(path->c_str(), "rb");
            if (rw) {
                // The size from the header, before anything is decoded.
                std::vector<std::uint8_t> head(64 * 1024);
                const size_t n = SDL_RWread(rw, head.data(), 1, head.size());
                SDL_RWseek(rw, 0, RW_SEEK_SET);
                if (auto size = encodedPictureSize(head.data(), n);
                    size && !withinLimits(name, size->width, size->height)) {
                    SDL_RWclose(rw);
                    return placeholder(t);
                }
            }
        }
        SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!loaded) {
            log::warnOnce("image-unreadable:" + name, "cannot read image \"%s\": %s (drawn as a placeholder)",
                          name.c_str(), IMG_GetError());
            return placeholder(t);
        }
        SurfacePtr owned(loaded);
        if (!withinLimits(name, owned->w, owned->h)) return placeholder(t);
        if (!upload(t, owned.get())) placeholder(t);
    }

    void renderText(SdlTexture& t) {
        const LabelSpec& spec = t.spec;
        if (!textRenderer) textRenderer = std::make_unique<TextRenderer>();
        TextStyle style;
        style.family = spec.font;
        style.size = spec.size;
        style.wrapWidth = spec.box.width > 0 ? spec.box.width : 0;
        style.align = styleAlign(spec.align);
        std::shared_ptr<SDL_Surface> text = textRenderer->render(spec.text, style);
        const int boxW = int(spec.box.width + 0.5f), boxH = int(spec.box.height + 0.5f);
        if (!text) {
            t.setPicture(nullptr, std::max(boxW, 0), std::max(boxH, 0), false);
            return;
        }
        if (boxW <= 0 && boxH <= 0) {
            if (!upload(t, text.get())) t.setPicture(nullptr, text->w, text->h, false);
            return;
        }
        // A label with a box is as large as its box; the text sits at its top and is cut at its bottom.
        const int w = boxW > 0 ? boxW : text->w, h = boxH > 0 ? boxH : text->h;
        SurfacePtr boxed(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        if (!boxed) {
            t.setPicture(nullptr, w, h, false);
            return;
        }
        std::memset(boxed->pixels, 0, size_t(boxed->pitch) * size_t(h));
        const int copyW = std::min(w, text->w), copyH = std::min(h, text->h);
        // The renderer's surfaces are shared and read-only: copied row by row rather than blitted.
        for (int y = 0; y < copyH; ++y)
            std::memcpy(static_cast<Uint8*>(boxed->pixels) + y * boxed->pitch,
                        static_cast<const Uint8*>(text->pixels) + y * text->pitch, size_t(copyW) * 4);
        if (!upload(t, boxed.get())) t.setPicture(nullptr, w, h, false);
    }

    void reload(SdlTexture& t) {
        t.drop();
        if (t.source() == SdlTexture::Source::Text)
            renderText(t);
        else
            loadFile(t);
    }
};

SdlGraphics::SdlGraphics(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}

SdlGraphics::~SdlGraphics() {
    for (auto& w : impl_->all)
        if (auto t = w.lock()) t->drop();
}

std::shared_ptr<Texture> SdlGraphics::texture(std::string_view name) {
    auto it = impl_->pictures.find(name);
    if (it != impl_->pictures.end()) return it->second;
    // Over the budget, the pictures that no node shows any more go first (they load again when shown).
    if (cachedPictureBytes() > pictureBudget_) purgeUnused();
    auto t = std::make_shared<SdlTexture>(std::string(name), SdlTexture::Source::File);
    impl_->loadFile(*t);
    impl_->pictures.emplace(std::string(name), t);
    impl_->track(t);
    return t;
}

std::size_t SdlGraphics::cachedPictureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, t] : impl_->pictures) {
        const Size s = t->size();
        bytes += std::size_t(s.width) * std::size_t(s.height) * 4;
    }
    return bytes;
}

std::shared_ptr<Texture> SdlGraphics::textureFromMemory(std::string_view key,
                                                        const std::vector<uint8_t>& bytes) {
    auto it = impl_->pictures.find(key);
    if (it != impl_->pictures.end()) return it->second;
    auto t = std::make_shared<SdlTexture>(std::string(key), SdlTexture::Source::Memory);
    t->bytes = bytes;
    impl_->loadFile(*t);
    impl_->pictures.emplace(std::string(key), t);
    impl_->track(t);
    return t;
}

std::shared_ptr<Texture> SdlGraphics::text(const LabelSpec& spec) {
    auto& slot = impl_->texts[keyOf(spec)];
    if (auto alive = slot.lock()) return alive;
    auto t = std::make_shared<SdlTexture>(spec.text, SdlTexture::Source::Text);
    t->spec = spec;
    impl_->renderText(*t);
    slot = t;
    impl_->track(t);
    return t;
}

bool SdlGraphics::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_RENDER_TARGETS_RESET && event.type != SDL_RENDER_DEVICE_RESET) return false;
    log::info("graphics context reset: reloading textures");
    reloadAll();
    if (Director::exists()) Director::get().notifications().post(kEventComeToForeground);
    return true;
}

void SdlGraphics::reloadAll() {
    std::erase_if(impl_->all, [](const std::weak_ptr<SdlTexture>& w) { return w.expired(); });
    for (auto& w : impl_->all)
        if (auto t = w.lock()) impl_->reload(*t);
}

void SdlGraphics::purgeUnused(int idleCalls) {
    std::erase_if(impl_->pictures, [idleCalls](const auto& kv) {
        SdlTexture& t = *kv.second;
        t.idlePurges = kv.second.use_count() == 1 ? t.idlePurges + 1 : 0;
        return t.idlePurges >= idleCalls;
    });
    std::erase_if(impl_->all, [](const std::weak_ptr<SdlTexture>& w) { return w.expired(); });
}

std::size_t SdlGraphics::cachedPictureCount() const {
    return impl_->pictures.size();
}

} // namespace eng

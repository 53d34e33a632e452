// SdlGraphics: pictures and label text as SDL textures, cached, with a placeholder for missing files and a
// reload of everything when the renderer loses its textures.
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/text.h"
#include "platform/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <tuple>
#include <utility>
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
    // See sdlPictureTiles.
    std::shared_ptr<const PictureTiles> tiles;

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

const PictureTiles* sdlPictureTiles(const Texture& texture) {
    auto* t = dynamic_cast<const SdlTexture*>(&texture);
    return t && t->handle() ? t->tiles.get() : nullptr;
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

// The text renderer's style of a label: white (sprites tint it), wrapped to its box's width.
TextStyle styleOf(const LabelSpec& spec) {
    TextStyle style;
    style.family = spec.font;
    style.size = spec.size;
    style.wrapWidth = spec.box.width > 0 ? spec.box.width : 0;
    style.align = styleAlign(spec.align);
    return style;
}

// A texture holding a copy of `pixels` (w x h in `format`, rows `pitch` bytes apart); nullptr when SDL
// cannot make or fill it.
SDL_Texture* textureOf(SDL_Renderer* renderer, Uint32 format, int access, const void* pixels, int pitch,
                       int w, int h) {
    SDL_Texture* made = SDL_CreateTexture(renderer, format, access, w, h);
    if (made && SDL_UpdateTexture(made, nullptr, pixels, pitch) != 0) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    return made;
}

} // namespace

struct SdlGraphics::Impl {
    SDL_Renderer* renderer;
    std::map<std::string, std::shared_ptr<SdlTexture>, std::less<>> pictures;
    // Text textures live as long as a label shows them; the map only lets equal labels share one.
    std::map<TextKey, std::weak_ptr<SdlTexture>> texts;
    // Every texture made, for the reload after a device reset and for the clean-up at the end.
    std::vector<std::weak_ptr<SdlTexture>> all;
    std::unique_ptr<TextRenderer> textRenderer; // made with the graphics: it starts fontconfig on a worker
    PictureDecoder decoder;                     // decodes the next scene's pictures ahead
    std::vector<std::string> asked;             // picture files asked for since the last takeAskedNames
    std::vector<std::string> keep;              // pictures the next scene will ask for (see sceneStarted)
    std::string sceneKey;                       // the running scene's, for the plan (see endFrame)
    std::vector<std::string> awaited, ahead;    // see startAheadWhenDue
    bool aheadAsked = false;                    // whether `ahead` has been given to the decoder
    std::vector<std::string> sceneAsked;        // the picture files it has asked for
    std::vector<std::string> prepared;          // those the game prepared while it ran (preparePictures)
    bool scenePrepared = false;                 // what it asked for on its first frame had been prepared
    // Decoded bytes of every picture file seen in the run (or read from its header), for the ahead budget.
    std::map<std::string, std::size_t, std::less<>> pictureBytes;
    int sceneFrames = 0;      // and the frames it has run
    bool rendererDue = false; // see expectRenderer

    explicit Impl(SDL_Renderer* r) { use(r); }
    void use(SDL_Renderer* r) {
        renderer = r;
        SDL_RendererInfo info;
        software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // In software, pictures are streaming textures: the renderer reads their pixels to make stretched
    // copies itself (SDL lets it lock no other kind), and SDL draws them as it draws static ones.
    bool software = false;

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
        // Pictures only: a label's text has no solid inside worth the scan.
        DecodedPicture d = preparePixels(picture, t.source() != SdlTexture::Source::Text);
        return uploadPrepared(t, d);
    }

    // The renderer's part of loading a picture: pixels already converted and scanned become a texture.
    bool uploadPrepared(SdlTexture& t, const DecodedPicture& d) {
        SDL_Surface* argb = d.pixels.get();
        assert(renderer && "a texture made before SdlGraphics::setRenderer");
        const int access = software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        SDL_Texture* handle = argb ? textureOf(renderer, SDL_PIXELFORMAT_ARGB8888, access, argb->pixels,
                                               argb->pitch, argb->w, argb->h)
                                   : nullptr;
        if (!handle) {
            log::errorOnce("texture-create:" + t.name(), "cannot make a texture of \"%s\": %s",
                           t.name().c_str(), SDL_GetError());
            return false;
        }
        t.setPicture(handle, argb->w, argb->h, d.opaque);
        if (t.source() == SdlTexture::Source::File) pictureBytes[t.name()] = d.bytes();
        t.opaqueInside = d.opaque ? SdlRect{0, 0, 0, 0} : d.opaqueInside;
        t.tiles = d.opaque ? nullptr : d.tiles;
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

    // A decoded picture becomes the texture, or the placeholder with the reason logged once.
    void apply(SdlTexture& t, const DecodedPicture& d) {
        const std::string& name = t.name();
        switch (d.failure) {
        case DecodedPicture::Failure::None:
            if (!uploadPrepared(t, d)) placeholder(t);
            return;
        case DecodedPicture::Failure::Missing:
            log::warnOnce("image-missing:" + name, "image not found: \"%s\" (drawn as a placeholder)",
                          name.c_str());
            break;
        case DecodedPicture::Failure::TooLarge:
            log::warnOnce(
                "image-too-large:" + name,
                "image \"%s\" is %lld x %lld pixels, more than a picture may have (%d pixels a side, %lld "
                "in all); drawn as a placeholder",
                name.c_str(), static_cast<long long>(d.width), static_cast<long long>(d.height),
                kMaxPictureSide, static_cast<long long>(kMaxPicturePixels));
            break;
        case DecodedPicture::Failure::Unreadable:
            log::warnOnce("image-unreadable:" + name, "cannot read image \"%s\": %s (drawn as a placeholder)",
                          name.c_str(), d.error.c_str());
            break;
        }
        placeholder(t);
    }

    DecodedPicture decodeNow(const SdlTexture& t) {
        if (t.source() == SdlTexture::Source::Memory)
            return decodePictureBytes(t.bytes.data(), t.bytes.size());
        std::optional<std::filesystem::path> path = resolveQuietly(t.name());
        if (!path) {
            DecodedPicture missing;
            missing.failure = DecodedPicture::Failure::Missing;
            return missing;
        }
        return decodePictureFile(*path);
    }

    void loadFile(SdlTexture& t) { apply(t, decodeNow(t)); }

    // What a picture file takes decoded: known once it has been made, otherwise read from a PNG's header
    // (width and height at bytes 16-23); 0 when neither tells.
    std::size_t bytesOf(const std::string& name) {
        if (auto it = pictureBytes.find(name); it != pictureBytes.end()) return it->second;
        std::size_t bytes = 0;
        if (std::optional<std::filesystem::path> path = resolveQuietly(name))
            if (std::FILE* f = std::fopen(path->c_str(), "rb")) {
                unsigned char h[24];
                if (std::fread(h, 1, sizeof h, f) == sizeof h && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
                    auto be = [&](int at) {
                        return std::size_t(h[at]) << 24 | std::size_t(h[at + 1]) << 16 |
                               std::size_t(h[at + 2]) << 8 | std::size_t(h[at + 3]);
                    };
                    bytes = be(16) * be(20) * 4;
                }
                std::fclose(f);
            }
        pictureBytes[name] = bytes;
        return bytes;
    }

    // A picture nobody expected to be asked for now, which one of the running scene's next scenes asks for:
    // that scene is being made (the child going back where the plan expected going on, or somewhere it
    // seldom goes). Its other pictures go to the workers at once, so that they are decoded beside the ones
    // made here instead of one after another (the map after the instruction popup: 85 to 100 ms). Not for a
    // picture of the running scene's own (a popup of its own opening).
    void missed(const std::string& name) {
        if (sceneKey.empty() || decoder.knows(name)) return;
        const ScenePicturePlan& plan = scenePicturePlan();
        const std::vector<std::string>& own = plan.picturesOf(sceneKey);
        if (std::find(own.begin(), own.end(), name) != own.end()) return;
        for (const auto& next : plan.nextsOf(sceneKey)) {
            const std::vector<std::string>& names = plan.picturesOf(next.first);
            if (std::find(names.begin(), names.end(), name) == names.end()) continue;
            // The largest first: the scene waits for the last one done, and one large picture takes as long
            // as all the small ones.
            std::vector<std::pair<std::size_t, std::string>> order;
            for (const std::string& n : names)
                if (n != name && !pictures.count(n) && !decoder.knows(n)) order.emplace_back(bytesOf(n), n);
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (auto& [bytes, n] : order)
                if (std::optional<std::filesystem::path> path = resolveQuietly(n))
                    decoder.request(n, std::move(*path));
            return;
        }
    }

    // Loads a picture file, taking what the worker decoded ahead when it has (or is decoding) it.
    void loadFileAhead(SdlTexture& t) {
        if (std::optional<DecodedPicture> ahead = decoder.take(t.name())) return apply(t, *ahead);
        loadFile(t);
    }

    void renderText(SdlTexture& t) {
        const LabelSpec& spec = t.spec;
        std::shared_ptr<SDL_Surface> text = textRenderer->render(spec.text, styleOf(spec));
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
        if (!uploadBoxed(t, *text, w, h)) t.setPicture(nullptr, w, h, false);
    }

    // The text's RGBA32 pixels put into a w x h texture of the textures' layout (ARGB8888), clear where the
    // text does not reach, in one pass and with no other copy of the box on the way (a conclusion's 730 x
    // 540 label was held three times over for a moment, 4.5 MB): in software straight into the texture's
    // own pixels, otherwise through one surface of that layout.
    bool uploadBoxed(SdlTexture& t, const SDL_Surface& text, int w, int h) {
        assert(renderer && "a texture made before SdlGraphics::setRenderer");
        const int copyW = std::min(w, text.w), copyH = std::min(h, text.h);
        Uint32 all = 0xff000000u;
        // The renderer's surfaces are shared and read-only: read row by row.
        auto fill = [&](void* pixels, int pitch) {
            for (int y = 0; y < h; ++y) {
                auto* out =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + size_t(y) * size_t(pitch));
                int x = 0;
                if (y < copyH) {
                    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text.pixels) +
                                                                     size_t(y) * size_t(text.pitch));
                    for (; x < copyW; ++x) {
                        const Uint32 p = in[x];
                        all &= p;
                        out[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
                    }
                }
                if (x < w) {
                    all = 0;
                    std::memset(out + x, 0, size_t(w - x) * 4);
                }
            }
        };
        SDL_Texture* handle = nullptr;
        if (software) {
            handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            void* pixels = nullptr;
            int pitch = 0;
            if (handle && SDL_LockTexture(handle, nullptr, &pixels, &pitch) == 0) {
                fill(pixels, pitch);
                SDL_UnlockTexture(handle);
            } else if (handle) {
                SDL_DestroyTexture(handle);
                handle = nullptr;
            }
        } else {
            SurfacePtr argb(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!argb) return false;
            fill(argb->pixels, argb->pitch);
            handle = textureOf(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, argb->pixels,
                               argb->pitch, w, h);
        }
        if (!handle) {
            log::errorOnce("texture-create:" + t.name(), "cannot make a texture of \"%s\": %s",
                           t.name().c_str(), SDL_GetError());
            return false;
        }
        t.setPicture(handle, w, h, (all & 0xff000000u) == 0xff000000u);
        t.opaqueInside = SdlRect{0, 0, 0, 0};
        t.tiles = nullptr;
        return true;
    }

    void reload(SdlTexture& t) {
        t.drop();
        if (t.source() == SdlTexture::Source::Text)
            renderText(t);
        else
            loadFile(t);
    }

    // A texture of the renderer before made again by this one from its pixels (those of a streaming texture,
    // which is what the software renderer's are: see upload), the same bytes; from its file or text when they
    // cannot be read.
    void handOver(SdlTexture& t) {
        SDL_Texture* old = t.handle();
        Uint32 format = 0;
        int access = 0, w = 0, h = 0, pitch = 0;
        void* pixels = nullptr;
        SDL_Texture* made = nullptr;
        if (SDL_QueryTexture(old, &format, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
            SDL_LockTexture(old, nullptr, &pixels, &pitch) == 0) {
            made =
                textureOf(renderer, format, software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          pixels, pitch, w, h);
            SDL_UnlockTexture(old);
        }
        if (!made) return reload(t);
        const Size size = t.size();
        t.setPicture(made, int(size.width), int(size.height), t.opaque());
    }
};

SdlGraphics::SdlGraphics(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {
#ifdef __GLIBC__
    // Pixels of pictures come and go by the megabyte. By default glibc raises its mapping threshold to the
    // largest block freed so far, after which pictures land in the heap and their memory, once freed, is
    // seldom given back: the process then grows scene after scene. With a fixed threshold, every block of a
    // quarter megabyte or more is mapped on its own and goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Its fontconfig start runs on a worker thread from here on, through start-up and the first scene.
    impl_->textRenderer = std::make_unique<TextRenderer>();
}

void SdlGraphics::expectRenderer() {
    impl_->rendererDue = true;
}

void SdlGraphics::setRenderer(SDL_Renderer* renderer) {
    Impl& m = *impl_;
    m.rendererDue = false;
    if (renderer == m.renderer) return;
    std::vector<std::shared_ptr<SdlTexture>> made;
    for (auto& w : m.all)
        if (auto t = w.lock(); t && t->handle()) made.push_back(std::move(t));
    m.use(renderer);
    for (auto& t : made)
        m.handOver(*t);
}

SdlGraphics::~SdlGraphics() {
    for (auto& w : impl_->all)
        if (auto t = w.lock()) t->drop();
}

std::shared_ptr<Texture> SdlGraphics::texture(std::string_view name) {
    if (std::find(impl_->asked.begin(), impl_->asked.end(), name) == impl_->asked.end())
        impl_->asked.emplace_back(name);
    auto it = impl_->pictures.find(name);
    if (it != impl_->pictures.end()) return it->second;
    // Over the budget, the pictures that no node shows any more go first (they load again when shown).
    if (cachedPictureBytes() > pictureBudget_) purgeUnusedBut(impl_->keep);
    auto t = std::make_shared<SdlTexture>(std::string(name), SdlTexture::Source::File);
    impl_->missed(t->name());
    impl_->loadFileAhead(*t);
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

Size SdlGraphics::textSize(const LabelSpec& spec) {
    if (auto it = impl_->texts.find(keyOf(spec)); it != impl_->texts.end())
        if (auto alive = it->second.lock()) return alive->size();
    // The sizes renderText() gives its texture.
    const int boxW = int(spec.box.width + 0.5f), boxH = int(spec.box.height + 0.5f);
    if (boxW > 0 && boxH > 0) return {float(boxW), float(boxH)};
    const std::optional<TextExtent> text = impl_->textRenderer->measure(spec.text, styleOf(spec));
    if (!text) return {float(std::max(boxW, 0)), float(std::max(boxH, 0))};
    return {float(boxW > 0 ? boxW : text->width), float(boxH > 0 ? boxH : text->height)};
}

void SdlGraphics::prepareText(const LabelSpec& spec, bool drawn) {
    if (auto it = impl_->texts.find(keyOf(spec)); it != impl_->texts.end() && !it->second.expired()) return;
    // The size of a label with a box is the box's: only drawing it is worth doing ahead.
    if (!drawn && int(spec.box.width + 0.5f) > 0 && int(spec.box.height + 0.5f) > 0) return;
    impl_->textRenderer->prepare(spec.text, styleOf(spec), drawn);
}

void SdlGraphics::waitForPreparedTexts() {
    impl_->textRenderer->waitForPrepared();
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

bool SdlGraphics::holdsPicture(std::string_view name) const {
    return impl_->pictures.find(name) != impl_->pictures.end();
}

void SdlGraphics::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (impl_->pictures.count(name) || impl_->decoder.knows(name)) continue;
        // A missing file is left to texture(), which logs it as before.
        if (std::optional<std::filesystem::path> path = resolveQuietly(name))
            impl_->decoder.request(name, std::move(*path));
    }
}

void SdlGraphics::preparePictures(const std::vector<std::string>& names) {
    Impl& m = *impl_;
    for (const std::string& name : names) {
        if (std::find(m.prepared.begin(), m.prepared.end(), name) == m.prepared.end())
            m.prepared.push_back(name);
        if (std::find(m.keep.begin(), m.keep.end(), name) == m.keep.end()) m.keep.push_back(name);
    }
    preload(names);
}

void SdlGraphics::dropPreloadedBut(const std::vector<std::string>& keep) {
    impl_->decoder.dropAllBut(keep);
}

std::size_t SdlGraphics::preloadedBytes() const {
    return impl_->decoder.heldBytes();
}

void SdlGraphics::waitForPreloads() {
    impl_->decoder.waitIdle();
}

std::vector<std::string> SdlGraphics::takeAskedNames() {
    return std::exchange(impl_->asked, {});
}

void SdlGraphics::sceneStarted(const std::vector<std::string>& current,
                               const std::vector<std::string>& ahead) {
    Impl& m = *impl_;
    // What the running scene will ask for later stays too (the conclusion's veil inside the experiment), and
    // comes first.
    m.keep = current;
    for (const std::string& name : ahead)
        if (std::find(current.begin(), current.end(), name) == current.end()) m.keep.push_back(name);
    purgeUnusedBut(m.keep);
    m.decoder.dropAllBut(m.keep);
    preload(current);
    m.awaited = current;
    m.ahead = ahead;
    m.aheadAsked = false;
    startAheadWhenDue();
}

void SdlGraphics::startAheadWhenDue() {
    Impl& m = *impl_;
    if (m.aheadAsked) return;
    // A tenth may be missing: what a scene shows can vary a little from one play to the next (random
    // choices), and a scene that never starts the next ones' decoding would cost the whole wait.
    std::size_t missing = 0;
    for (const std::string& name : m.awaited)
        if (std::find(m.sceneAsked.begin(), m.sceneAsked.end(), name) == m.sceneAsked.end()) ++missing;
    if (missing > m.awaited.size() / 10) return;
    m.aheadAsked = true;
    preload(m.ahead);
}

bool SdlGraphics::uploadAhead() {
    auto done = impl_->decoder.takeFirstDone(impl_->keep);
    if (!done) return false;
    auto t = std::make_shared<SdlTexture>(done->first, SdlTexture::Source::File);
    impl_->apply(*t, done->second);
    impl_->pictures.emplace(done->first, t);
    impl_->track(t);
    return true;
}

void SdlGraphics::fadeEnded() {
    purgeUnusedBut(impl_->keep);
}

void SdlGraphics::endFrame(const std::string& startedKey, bool fadeOver) {
    std::vector<std::string> asked = takeAskedNames();
    Impl& m = *impl_;
    if (startedKey.empty()) {
        ++m.sceneFrames;
        for (std::string& name : asked)
            if (std::find(m.sceneAsked.begin(), m.sceneAsked.end(), name) == m.sceneAsked.end())
                m.sceneAsked.push_back(std::move(name));
        if (fadeOver) fadeEnded();
        startAheadWhenDue();
        // Pictures made ahead: at least one a frame, more while they cost under 2 ms in all.
        const Uint64 start = SDL_GetPerformanceCounter(), budget = SDL_GetPerformanceFrequency() / 500;
        while (!m.rendererDue && uploadAhead() && SDL_GetPerformanceCounter() - start < budget) {
        }
        return;
    }
    ScenePicturePlan& plan = scenePicturePlan();
    if (!m.sceneKey.empty()) {
        if (const char* out = std::getenv("BRIMLAB_SCENE_PLAN"); out && *out) {
            ScenePicturePlan one;
            one.record(m.sceneKey, m.sceneAsked, m.sceneFrames, startedKey, m.scenePrepared);
            if (std::FILE* f = std::fopen(out, "a")) {
                std::fputs(one.text().c_str(), f);
                std::fclose(f);
            }
        }
        plan.record(m.sceneKey, std::move(m.sceneAsked), m.sceneFrames, startedKey, m.scenePrepared);
    }
    // A scene all of whose first pictures the game had prepared in the scene before (the equipment screen's,
    // in the map's second after a tap).
    m.scenePrepared = !asked.empty() && std::all_of(asked.begin(), asked.end(), [&](const std::string& name) {
        return std::find(m.prepared.begin(), m.prepared.end(), name) != m.prepared.end();
    });
    m.prepared.clear();
    m.sceneKey = startedKey;
    m.sceneAsked = std::move(asked);
    m.sceneFrames = 1;
    // The likely next scenes, each with the one after it when it lasted under two seconds last time and what
    // that one adds is little (kFewAhead): the title's map with the equipment screen after it. Not the lab of
    // the popup after the equipment screen (12 MB): decoded while the equipment screen runs, it is ready when
    // the popup opens (paced), where held with the map it made the map's first frames the peak of the
    // play-through. Going further ahead would hold the pictures of a scene through the whole of a long one.
    // The likeliest comes first and is always decoded ahead; the others (a child going back from the
    // equipment screen, or on where the map was expected) while they are one time in five or more and all the
    // pictures of the running scene and of those ahead (each once) fit in kAheadBudget.
    const auto nexts = plan.nextsOf(startedKey);
    int total = 0;
    for (const auto& n : nexts)
        total += n.second;
    const std::vector<std::string>& current = plan.picturesOf(startedKey);
    std::vector<std::string> ahead;
    std::size_t bytes = 0;
    for (const std::string& name : current)
        bytes += m.bytesOf(name);
    // A short scene with few pictures of its own (the equipment screen) keeps what is held already for a next
    // scene it leads to one time in five or more without counting it in the budget: it only holds it a
    // little longer, not more than was held a moment ago, and the child going back to the map from it then
    // finds the map's pictures made (they cost 70 to 90 ms to decode again). Not a short scene that shows a
    // lab (the instruction popup): the map would then be held with the lab through all of it.
    // A next scene left out below (seldom seen, or beyond the budget) still has what it always shows decoded
    // ahead when that is little (kFewAhead): the equipment screen of another experiment than the likeliest
    // while the map holds 30 MB, or the title after the map. The map's 30 MB count in the budget, and a
    // full-screen picture decoded on the spot costs 12 to 19 ms at the scene change.
    auto admitFew = [&](const std::string& next) {
        std::vector<std::string> few;
        std::size_t fewBytes = 0;
        for (const std::string& name : plan.awaitedOf(next))
            if (std::find(current.begin(), current.end(), name) == current.end() &&
                std::find(ahead.begin(), ahead.end(), name) == ahead.end()) {
                fewBytes += m.bytesOf(name);
                few.push_back(name);
            }
        if (fewBytes > kFewAhead) return;
        bytes += fewBytes;
        ahead.insert(ahead.end(), few.begin(), few.end());
    };
    const int frames = plan.framesOf(startedKey);
    const bool shortScene = frames >= 0 && frames < 120 && bytes <= kAheadBudget / 4;
    for (const auto& [next, count] : nexts) {
        // Its pictures come in the game's own wait before it (the map's three likely equipment screens held
        // ahead took 9 MB through the whole map).
        if (plan.preparedOf(next)) continue;
        const bool likeliest = next == nexts.front().first;
        if (!likeliest && count * 5 < total) {
            admitFew(next);
            continue;
        }
        // Of a next scene but the likeliest, what it always shows: what it shows sometimes (the map's
        // language overlay) is decoded when that scene starts, long before a child opens it. So too for the
        // likeliest when the plan knows it only from that screen with another detail (the map after
        // experiment 3, known from the map after the title: its overlay held through the lab, 4 MB).
        std::vector<std::string> names =
            likeliest && plan.knows(next) ? plan.picturesOf(next) : plan.awaitedOf(next);
        const std::string after = plan.nextOf(next);
        if (const int nextFrames = plan.framesOf(next);
            nextFrames >= 0 && nextFrames < 120 && after != startedKey) {
            std::vector<std::string> afterNames;
            std::size_t afterBytes = 0;
            for (const std::string& name : plan.picturesOf(after))
                if (std::find(names.begin(), names.end(), name) == names.end() &&
                    std::find(current.begin(), current.end(), name) == current.end()) {
                    afterNames.push_back(name);
                    afterBytes += m.bytesOf(name);
                }
            if (afterBytes <= kFewAhead) names.insert(names.end(), afterNames.begin(), afterNames.end());
        }
        std::vector<std::string> more;
        std::size_t moreBytes = 0;
        for (std::string& name : names)
            if (std::find(current.begin(), current.end(), name) == current.end() &&
                std::find(ahead.begin(), ahead.end(), name) == ahead.end()) {
                if (!shortScene || !holdsPicture(name)) moreBytes += m.bytesOf(name);
                more.push_back(std::move(name));
            }
        if (!likeliest && moreBytes > 0 && bytes + moreBytes > kAheadBudget) {
            admitFew(next);
            continue;
        }
        bytes += moreBytes;
        ahead.insert(ahead.end(), more.begin(), more.end());
    }
    sceneStarted(current, ahead);
    m.awaited = plan.awaitedOf(startedKey);
    startAheadWhenDue();
}

void SdlGraphics::purgeUnusedBut(const std::vector<std::string>& keep) {
    std::erase_if(impl_->pictures, [&](const auto& kv) {
        return kv.second.use_count() == 1 && std::find(keep.begin(), keep.end(), kv.first) == keep.end();
    });
    std::erase_if(impl_->all, [](const std::weak_ptr<SdlTexture>& w) { return w.expired(); });
}

} // namespace eng

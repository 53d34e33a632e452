// SdlRenderer: a DrawList in design points submitted to SDL_RenderGeometry, batch by batch.
#include "engine/log.h"
#include "engine/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

namespace eng {

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr; // the off-screen surface of a headless renderer (owned)
    bool software = false;
    // Scratch buffers kept between frames, so a frame allocates nothing once they have grown.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    ~Impl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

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
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        log::warn("no hardware renderer (%s); drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log::error("cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->renderer = r;
    impl->software = rendererIsSoftware(r);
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
}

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
    for (const DrawList::Batch& b : list.batches()) {
        if (b.indexCount <= 0) continue;
        SDL_Texture* tex = nullptr;
        if (b.texture) {
            tex = sdlTextureOf(*b.texture);
            if (!tex) continue; // empty text, or a texture of another backend
        }
        // Each call gets only the vertices its batch uses, with indices rebased onto them, so that SDL's
        // per-call work stays proportional to the batch.
        const int* first = idx.data() + b.firstIndex;
        int lo = INT_MAX, hi = -1;
        for (int j = 0; j < b.indexCount; ++j)
            lo = std::min(lo, first[j]), hi = std::max(hi, first[j]);
        int* out = m.indices.data() + b.firstIndex;
        for (int j = 0; j < b.indexCount; ++j)
            out[j] = first[j] - lo;

        const SDL_BlendMode mode = sdlBlend(b.blend);
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(m.renderer, mode);
        if (SDL_RenderGeometry(m.renderer, tex, m.vertices.data() + lo, hi - lo + 1, out, b.indexCount) != 0)
            log::errorOnce("render-geometry", "SDL_RenderGeometry failed: %s", SDL_GetError());
    }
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

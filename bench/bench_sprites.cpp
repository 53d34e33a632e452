// Sprite throughput ("bunnymark"): 10,000 moving, rotating sprites of one texture, updated and drawn each
// frame by the headless software renderer at 1024 x 768, three ways:
//   engine        sprites in a scene: Director::stepFrame moves them, Director::draw + SdlRenderer draw them;
//   raw_geometry  a hand-written loop that fills vertex arrays and calls SDL_RenderGeometry in batches;
//   copy_ex       one SDL_RenderCopyExF per sprite.
// Items processed = sprites drawn, so items_per_second compares them.
#include "engine/director.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPicture = 32;
// A fixed step, not the measured time, so frame n shows the same picture in every variant however
// slow the machine is.
constexpr float kStep = 1.0f / 60;

// A round 32 x 32 picture with a soft transparent rim, so that every sprite is alpha blended.
eng::SurfacePtr makeBunny() {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, so the loop can write
    // p[0] to p[3] directly.
    eng::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kPicture, kPicture, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            // 15.5 is the middle of pixels 0 to 31, so the disc is centred between the two middle
            // pixels.
            float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
            p[0] = Uint8(200 + x), p[1] = Uint8(120 + 3 * y), p[2] = 90;
            // Opaque inside radius 14, clear from 16, a linear ramp between: d = 15 gives 255 * 1
            // / 2, stored as 127.
            p[3] = d < 14 ? 255 : d < 16 ? Uint8(255 * (16 - d) / 2) : 0;
        }
    return s;
}

// The same motion for every variant: constant velocity, bouncing off the edges, constant spin.
struct Mover {
    // Position in pixels with y growing upwards, velocity in pixels per second, angle in degrees,
    // spin in degrees per second.
    float x, y, vx, vy, angle, spin;
    void step(float dt) {
        x += vx * dt, y += vy * dt, angle += spin * dt;
        // The clamp goes with the flip: a sprite left outside the edge could still be outside
        // after the next step and would flip back again.
        if (x < 0 || x > kWidth) vx = -vx, x = std::clamp(x, 0.0f, float(kWidth));
        if (y < 0 || y > kHeight) vy = -vy, y = std::clamp(y, 0.0f, float(kHeight));
        // One subtraction is enough: spin is below 180 degrees per second, so a 1/60 s step adds
        // less than 3 degrees.
        if (angle >= 360) angle -= 360;
    }
};

// The fixed seed gives every variant the same starting sprites. Velocities lie within 200 pixels
// per second either way.
std::vector<Mover> makeMovers() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Mover> m(kSprites);
    for (Mover& b : m)
        b = {u(rng) * kWidth,       u(rng) * kHeight, (u(rng) - 0.5f) * 400,
             (u(rng) - 0.5f) * 400, u(rng) * 360,     (u(rng) - 0.5f) * 360};
    return m;
}

// Owns the renderer; sdl() only lends its pointer, so textures made with it must be destroyed
// while this object lives.
class Headless {
  public:
    Headless() : renderer_(eng::SdlRenderer::createHeadless(kWidth, kHeight)) {}
    eng::SdlRenderer& renderer() { return *renderer_; }
    SDL_Renderer* sdl() { return renderer_->sdl(); }

  private:
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

// --- engine

class BunnyScene : public eng::Scene {
  public:
    void populate() {
        movers_ = makeMovers();
        for (const Mover& m : movers_) {
            auto s = eng::Sprite::create("bunny.png");
            s->setPosition(m.x, m.y);
            s->setRotation(m.angle);
            // Taken before the move below, which empties s. The raw pointer relies on the scene
            // keeping its children.
            sprites_.push_back(s.get());
            addChild(std::move(s));
        }
        scheduleUpdate();
    }
    void update(float dt) override {
        for (size_t i = 0; i < movers_.size(); ++i) {
            movers_[i].step(dt);
            sprites_[i]->setPosition(movers_[i].x, movers_[i].y);
            sprites_[i]->setRotation(movers_[i].angle);
        }
    }

  private:
    // movers_[i] drives sprites_[i]: both are filled in the same order and must stay the same
    // length.
    std::vector<Mover> movers_;
    std::vector<eng::Sprite*> sprites_;
};

void BM_engine_sprites(benchmark::State& state) {
    // The engine loads sprites by asset name, so the picture has to exist as a file; the process
    // id keeps simultaneous runs out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brimlab-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    IMG_SavePNG(makeBunny().get(), (dir / "bunny.png").c_str());
    eng::setAssetSearchPath({dir});
    {
        // The inner scope ends the renderer and all that uses it before the search path is reset
        // and the directory deleted.
        Headless h;
        auto graphics = std::make_shared<eng::SdlGraphics>(h.sdl());
        auto director = std::make_unique<eng::Director>();
        director->setGraphics(graphics);
        auto scene = std::make_shared<BunnyScene>();
        scene->populate();
        director->runWithScene(scene);
        eng::DrawList list;
        // The engine's own work (stepping, building the draw list) apart from SDL's (submitting and
        // rasterising it), which would otherwise hide it.
        using Clock = std::chrono::steady_clock;
        Clock::duration engine{}, sdl{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            director->stepFrame(kStep);
            director->draw(list);
            const auto t1 = Clock::now();
            h.renderer().clear();
            h.renderer().submit(list);
            // SDL may queue draw commands, so without the flush part of the rasterising would fall
            // outside the interval timed as SDL's.
            h.renderer().flush();
            engine += t1 - t0, sdl += Clock::now() - t1;
        }
        const double frames = double(std::max<int64_t>(state.iterations(), 1));
        state.counters["engine_ms_per_frame"] =
            std::chrono::duration<double, std::milli>(engine).count() / frames;
        state.counters["sdl_ms_per_frame"] = std::chrono::duration<double, std::milli>(sdl).count() / frames;
        state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
        // Users of the renderer go first; h, declared before them, is destroyed last, at the
        // closing brace.
        scene.reset();
        director.reset();
        graphics.reset();
    }
    eng::resetAssetSearchPath();
    std::filesystem::remove_all(dir);
}

// --- raw geometry

void BM_raw_geometry_sprites(benchmark::State& state) {
    constexpr int kBatch = 2500; // sprites per SDL_RenderGeometry call
    Headless h;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(h.sdl(), makeBunny().get());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<Mover> movers = makeMovers();
    std::vector<SDL_Vertex> vertices(size_t(kSprites) * 4);
    // Indices count from the vertex pointer passed to each call, so one batch's worth serves every
    // batch.
    std::vector<int> indices(size_t(kBatch) * 6);
    for (int i = 0; i < kBatch; ++i) {
        const int v = 4 * i, k = 6 * i;
        indices[size_t(k)] = v, indices[size_t(k + 1)] = v + 1, indices[size_t(k + 2)] = v + 2;
        // Two triangles sharing the diagonal from top-right to bottom-left: sprite 1 has v = 4 and
        // uses 4, 5, 6 and 5, 7, 6.
        indices[size_t(k + 3)] = v + 1, indices[size_t(k + 4)] = v + 3, indices[size_t(k + 5)] = v + 2;
    }
    const float half = kPicture / 2.0f;
    // Vertex colour multiplies the texture's, so white leaves the picture unchanged.
    const SDL_Color white{255, 255, 255, 255};
    for (auto _ : state) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Mover& m = movers[i];
            m.step(kStep);
            const float rad = m.angle * std::numbers::pi_v<float> / 180, c = std::cos(rad), s = std::sin(rad);
            // Corners top-left, top-right, bottom-left, bottom-right around the centre, turned clockwise on
            // screen (pixel y grows downwards).
            const float ox[4] = {-half, half, -half, half}, oy[4] = {-half, -half, half, half};
            const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
            // Rotates each corner offset, then adds the centre with y flipped. At 90 degrees c = 0
            // and s = 1, so top-left (-16, -16) becomes (16, -16), the top-right.
            for (int k = 0; k < 4; ++k)
                vertices[4 * i + size_t(k)] = {
                    {m.x + ox[k] * c - oy[k] * s, float(kHeight) - m.y + ox[k] * s + oy[k] * c},
                    white,
                    {u[k], v[k]}};
        }
        SDL_SetRenderDrawColor(h.sdl(), 0, 0, 0, 255);
        SDL_RenderClear(h.sdl());
        for (int first = 0; first < kSprites; first += kBatch) {
            // Keeps the last batch within the array if kSprites stops being a multiple of kBatch;
            // now it gives four full batches.
            const int n = std::min(kBatch, kSprites - first);
            SDL_RenderGeometry(h.sdl(), tex, vertices.data() + 4 * first, 4 * n, indices.data(), 6 * n);
        }
        SDL_RenderFlush(h.sdl());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    SDL_DestroyTexture(tex);
}

// --- one call per sprite

void BM_copy_ex_sprites(benchmark::State& state) {
    Headless h;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(h.sdl(), makeBunny().get());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<Mover> movers = makeMovers();
    const float half = kPicture / 2.0f;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(h.sdl(), 0, 0, 0, 255);
        SDL_RenderClear(h.sdl());
        for (Mover& m : movers) {
            m.step(kStep);
            // The rectangle's top-left corner, with y flipped: a sprite at (100, 700) gets x = 84
            // and y = 768 - 700 - 16 = 52.
            SDL_FRect dst{m.x - half, float(kHeight) - m.y - half, float(kPicture), float(kPicture)};
            // The null source rectangle takes the whole texture, and the null centre turns the
            // sprite about the middle of dst.
            SDL_RenderCopyExF(h.sdl(), tex, nullptr, &dst, m.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(h.sdl());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    // Must come before h goes out of scope, since the texture belongs to its renderer.
    SDL_DestroyTexture(tex);
}

// One iteration is one frame, so the reported time reads as milliseconds per frame of 10,000
// sprites.
BENCHMARK(BM_engine_sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_raw_geometry_sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_copy_ex_sprites)->Unit(benchmark::kMillisecond);

} // namespace

// Textures handed over from one renderer to another (the window drawn in software first, then with OpenGL),
// and the OpenGL renderer made on a worker for a child window (on an X display only).
#include "engine/app.h"
#include "engine/deferred_opengl.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

// The pixels of a texture as ARGB8888 words, read back through the renderer at 1:1 without blending.
std::vector<uint32_t> pixelsOf(SDL_Renderer* r, const Texture& t) {
    SDL_Texture* tex = sdlTextureOf(t);
    if (!tex) return {};
    const int w = int(t.size().width), h = int(t.size().height);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(r, tex, nullptr, &dst);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    SDL_RenderReadPixels(r, &dst, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

// A PNG of w x h pixels, each from `pixel(x, y)` (0xAARRGGBB).
void writePng(const std::filesystem::path& file, int w, int h, uint32_t (*pixel)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = pixel(x, y);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

std::vector<uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RendererHandOver : public ::testing::Test {
  protected:
    void SetUp() override {
        setAssetSearchPath({dir.path()});
        // Opaque; with clear and half-clear parts and an opaque middle (a solid inside to keep); large enough
        // to have tiles (see PictureTiles).
        writePng(dir / "opaque.png", 40, 30, [](int x, int y) {
            return 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 77u;
        });
        writePng(dir / "ring.png", 300, 300, [](int x, int y) {
            const int d = (x - 150) * (x - 150) + (y - 150) * (y - 150);
            const uint32_t a = d < 80 * 80 ? 255u : d < 120 * 120 ? uint32_t(x % 256) : 0u;
            return a << 24 | 200u << 16 | uint32_t(x % 256) << 8 | uint32_t(y % 256);
        });
    }
    void TearDown() override { resetAssetSearchPath(); }
    test::TempDir dir;
};

// Every kind of texture the cache makes keeps its Texture object, its size, opacity, solid inside, tiles and
// every pixel when another renderer takes over, though its file is gone from the disk by then and the
// renderer before is destroyed right after: the pixels come from the old texture. The SDL texture is a new
// one, of the new renderer, with a new serial (so that caches keyed on it are not fooled).
TEST_F(RendererHandOver, TexturesKeepTheirPixelsAndTheirObjects) {
    std::unique_ptr<SdlRenderer> before = SdlRenderer::createHeadless(320, 320);
    std::unique_ptr<SdlRenderer> after = SdlRenderer::createHeadless(320, 320);
    ASSERT_TRUE(before && after);
    SdlGraphics graphics(before->sdl());
    LabelSpec words;
    words.text = "Hand over";
    words.size = 30;
    LabelSpec boxed = words;
    boxed.box = {200, 80};
    struct Case {
        const char* name;
        std::shared_ptr<Texture> texture;
    };
    std::vector<Case> cases = {
        {"opaque picture", graphics.texture("opaque.png")},
        {"picture with clear parts and tiles", graphics.texture("ring.png")},
        {"missing file (the placeholder)", graphics.texture("missing.png")},
        {"picture from memory", graphics.textureFromMemory("memory:ring", bytesOf(dir / "ring.png"))},
        {"text", graphics.text(words)},
        {"text in a box", graphics.text(boxed)},
    };
    ASSERT_NE(sdlPictureTiles(*cases[1].texture), nullptr) << "the fixture's ring has tiles";
    struct Seen {
        Texture* object;
        Size size;
        bool opaque;
        SdlRect inside;
        const PictureTiles* tiles;
        uint64_t serial;
        std::vector<uint32_t> pixels;
    };
    std::vector<Seen> seen;
    for (const Case& c : cases) {
        ASSERT_NE(sdlTextureOf(*c.texture), nullptr) << c.name;
        seen.push_back({c.texture.get(), c.texture->size(), c.texture->opaque(), sdlOpaqueInside(*c.texture),
                        sdlPictureTiles(*c.texture), sdlTextureSerial(*c.texture),
                        pixelsOf(before->sdl(), *c.texture)});
    }
    std::filesystem::remove(dir / "opaque.png");
    std::filesystem::remove(dir / "ring.png");

    graphics.setRenderer(after->sdl());
    before.reset();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Texture& t = *cases[i].texture;
        const Seen& s = seen[i];
        EXPECT_EQ(&t, s.object);
        EXPECT_EQ(t.size(), s.size);
        EXPECT_EQ(t.opaque(), s.opaque);
        const SdlRect inside = sdlOpaqueInside(t);
        EXPECT_EQ((std::vector<int>{inside.x, inside.y, inside.w, inside.h}),
                  (std::vector<int>{s.inside.x, s.inside.y, s.inside.w, s.inside.h}));
        EXPECT_EQ(sdlPictureTiles(t), s.tiles);
        EXPECT_NE(sdlTextureSerial(t), s.serial);
        SDL_Texture* handle = sdlTextureOf(t);
        ASSERT_NE(handle, nullptr);
        int w = 0, h = 0;
        EXPECT_EQ(SDL_QueryTexture(handle, nullptr, nullptr, &w, &h), 0) << SDL_GetError();
        EXPECT_EQ(pixelsOf(after->sdl(), t), s.pixels);
    }
    // Textures made from now on are the new renderer's.
    auto later = graphics.texture("later.png");
    EXPECT_EQ(pixelsOf(after->sdl(), *later).size(),
              size_t(SdlGraphics::kPlaceholderSize) * SdlGraphics::kPlaceholderSize);
}

// While another renderer is expected, pictures decoded ahead stay decoded instead of being made into textures
// at the end of each frame (the hand-over then has only the textures shown to move); once it has taken over
// they are made again, frame by frame.
TEST_F(RendererHandOver, PicturesDecodedAheadWaitForTheRendererToCome) {
    std::unique_ptr<SdlRenderer> before = SdlRenderer::createHeadless(320, 320);
    std::unique_ptr<SdlRenderer> after = SdlRenderer::createHeadless(320, 320);
    SdlGraphics graphics(before->sdl());
    graphics.expectRenderer();
    graphics.sceneStarted({"opaque.png", "ring.png"}, {});
    graphics.waitForPreloads();
    for (int frame = 0; frame < 3; ++frame)
        graphics.endFrame("", false);
    EXPECT_FALSE(graphics.holdsPicture("opaque.png"));
    EXPECT_FALSE(graphics.holdsPicture("ring.png"));
    EXPECT_GT(graphics.preloadedBytes(), 0u);

    graphics.setRenderer(after->sdl());
    for (int frame = 0; frame < 3; ++frame)
        graphics.endFrame("", false);
    EXPECT_TRUE(graphics.holdsPicture("opaque.png"));
    EXPECT_TRUE(graphics.holdsPicture("ring.png"));
    EXPECT_EQ(graphics.preloadedBytes(), 0u);
}

// Without the x11 video driver (headless runs, the tests' dummy driver) nothing is made: the window gets the
// renderer it always got.
TEST(DeferredOpenGl, NothingIsMadeOnAnotherVideoDriver) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STRNE(SDL_GetCurrentVideoDriver(), "x11");
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window);
    EXPECT_EQ(DeferredOpenGl::start(window), nullptr);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On an X display (BRIMLAB_TEST_X11_DISPLAY names it; skipped without one): the window drawn in software at
// once, the OpenGL renderer made for a child window not shown until asked, the textures handed over to it
// with the very pixels, the child following the window's size, and closing the window still quitting.
TEST_F(RendererHandOver, OnAnXDisplayTheOpenGlRendererTakesOver) {
    const char* display = std::getenv("BRIMLAB_TEST_X11_DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display named by BRIMLAB_TEST_X11_DISPLAY";
    setenv("DISPLAY", display, 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    struct Video {
        ~Video() {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
    } video;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    SDL_Window* window = SDL_CreateWindow("hand-over", 0, 0, 320, 240, SDL_WINDOW_RESIZABLE);
    ASSERT_TRUE(window);
    std::unique_ptr<DeferredOpenGl> gl = DeferredOpenGl::start(window);
    ASSERT_TRUE(gl) << "the OpenGL renderer is SDL's first choice here";
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(gl->software(), &info), 0);
    EXPECT_STREQ(info.name, "software");
    std::unique_ptr<SdlRenderer> software = SdlRenderer::adopt(gl->software(), window);
    auto graphics = std::make_unique<SdlGraphics>(software->sdl());
    auto ring = graphics->texture("ring.png");
    const std::vector<uint32_t> drawnInSoftware = pixelsOf(software->sdl(), *ring);

    SDL_Renderer* made = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!made && !gl->failed() && std::chrono::steady_clock::now() < until) {
        SDL_PumpEvents();
        made = gl->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(made) << "the OpenGL renderer was not made";
    ASSERT_EQ(SDL_GetRendererInfo(made, &info), 0);
    EXPECT_STREQ(info.name, "opengl");
    ASSERT_TRUE(gl->target());
    EXPECT_EQ(SDL_GetWindowFlags(gl->target()) & SDL_WINDOW_SHOWN, 0u) << "not on screen before show()";
    EXPECT_EQ(gl->poll(), nullptr) << "given once";

    std::unique_ptr<SdlRenderer> opengl = SdlRenderer::adopt(made, gl->target());
    graphics->setRenderer(made);
    software.reset();
    EXPECT_EQ(pixelsOf(opengl->sdl(), *ring), drawnInSoftware);

    gl->follow();
    gl->show();
    SDL_SetWindowSize(window, 400, 300);
    gl->windowResized();
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(gl->target(), &w, &h);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({400, 300}));
    EXPECT_NE(SDL_GetWindowFlags(gl->target()) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(opengl->outputWidth(), 400);

    // The close button's event: SDL quits only when its last window closes, and the child is one of them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&close);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);

    graphics.reset();
    opengl.reset();
    gl.reset();
    SDL_DestroyWindow(window);
}

// The pixels of a PNG file as ARGB8888 words.
std::vector<uint32_t> pixelsOfFile(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return {};
    std::vector<uint32_t> px(size_t(argb->w) * size_t(argb->h));
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(px.data() + size_t(y) * size_t(argb->w),
                    static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch, size_t(argb->w) * 4);
    SDL_FreeSurface(argb);
    return px;
}

// The largest difference of one channel between two pictures of the same size (256 when the sizes differ).
int largestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    return most;
}

// The game in a window on an X display (BRIMLAB_TEST_X11_DISPLAY, skipped without one), a screenshot every
// frame, against a run where the OpenGL renderer is made before the first frame (the way before, which
// SDL_FRAMEBUFFER_ACCELERATION=1 keeps): the scene starts in frame 1 in both; the frames drawn in software
// before OpenGL takes over differ at most by the rounding of blending (SDL's software blend against
// OpenGL's, 2 levels of 255 in the half-clear parts of a picture; its opaque parts are the same), and from
// the frame OpenGL takes over every frame is the same bytes. Each run is a child process: a window's run
// leaves SDL's video and the renderer to the end of the process.
TEST_F(RendererHandOver, InAWindowTheFramesAreTheSameFromTheHandOver) {
    const char* display = std::getenv("BRIMLAB_TEST_X11_DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display named by BRIMLAB_TEST_X11_DISPLAY";
    setenv("DISPLAY", display, 1);
    struct Game : ApplicationDelegate {
        bool didFinishLaunching() override {
            auto scene = Scene::create();
            auto back = Sprite::create("opaque.png");
            back->setPosition(20, 15);
            scene->addChild(back);
            auto ring = Sprite::create("ring.png");
            ring->setPosition(512, 384);
            scene->addChild(ring);
            Director::get().runWithScene(scene);
            return true;
        }
        void didEnterBackground() override {}
        void willEnterForeground() override {}
    };
    // Runs `frames` frames, or with none given until 10 frames after OpenGL took over (at most 600).
    struct Script : FrameObserver {
        test::LogCapture* log = nullptr;
        int frames = 0, frame = 0, tookOver = 0, sceneStartedAt = 0;
        void afterFrame(const FrameTiming& t) override {
            ++frame;
            if (t.sceneStarted && !sceneStartedAt) sceneStartedAt = frame;
            if (!tookOver && log->contains("drawn with OpenGL from frame")) tookOver = frame;
        }
        bool wantsQuit() override {
            return frames ? frame >= frames : (tookOver && frame >= tookOver + 10) || frame >= 600;
        }
    };
    // In a child process; what it saw goes to `out`: whether it drew in software first, the frame OpenGL
    // took over, the frame the scene started and the frames run.
    auto play = [&](const char* framebuffer, int frames, const std::string& name) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (framebuffer)
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, framebuffer, SDL_HINT_OVERRIDE);
        test::LogCapture log;
        Script script;
        script.log = &log;
        script.frames = frames;
        Game game;
        RunOptions o;
        o.dataDir = dir / ("data-" + name);
        o.screenshotEvery = 1.0 / 60;
        o.screenshotDir = dir / name;
        std::filesystem::create_directories(o.screenshotDir);
        const int status = runApplication(game, o, &script);
        std::ofstream(dir / (name + ".txt"))
            << log.contains("while the opengl one is made") << ' ' << script.tookOver << ' '
            << script.sceneStartedAt << ' ' << script.frame << ' ' << status;
        std::fflush(nullptr);
        std::_Exit(0);
    };
    auto seen = [&](const std::string& name) {
        std::vector<int> v(5, -1);
        std::ifstream in(dir / (name + ".txt"));
        for (int& x : v)
            in >> x;
        return v;
    };
    EXPECT_EXIT(play(nullptr, 0, "deferred"), ::testing::ExitedWithCode(0), "");
    const std::vector<int> deferred = seen("deferred");
    ASSERT_EQ(deferred[0], 1) << "drawn in software while OpenGL is made";
    ASSERT_GT(deferred[1], 1) << "the first frames in software, then OpenGL took over";
    ASSERT_EQ(deferred[4], 0);
    EXPECT_EXIT(play("1", deferred[3], "before"), ::testing::ExitedWithCode(0), "");
    const std::vector<int> before = seen("before");
    ASSERT_EQ(before[0], 0) << "the OpenGL renderer made at once";
    EXPECT_EQ(before[2], 1);
    EXPECT_EQ(deferred[2], 1);
    EXPECT_EQ(before[3], deferred[3]);
    for (int frame = 1; frame <= deferred[3]; ++frame) {
        char file[32];
        std::snprintf(file, sizeof file, "%06d.png", frame);
        SCOPED_TRACE(file);
        const std::vector<uint32_t> a = pixelsOfFile(dir / "before" / file);
        const std::vector<uint32_t> b = pixelsOfFile(dir / "deferred" / file);
        ASSERT_FALSE(a.empty());
        if (frame < deferred[1])
            EXPECT_LE(largestDifference(a, b), 2);
        else
            EXPECT_TRUE(bytesOf(dir / "before" / file) == bytesOf(dir / "deferred" / file));
    }
}

} // namespace

// Pictures decoded ahead on the worker thread, the plan of which scene asks for what, and what a scene change
// lets go of. Pictures are written here as PNG files of every kind the decoder meets.
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace eng;

namespace {

// --- PNG files of any colour type, written by hand (stored deflate blocks) so that grey and palette files
// are what they say.

uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xffffffffu) {
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ 0xffffffffu);
}

// colourType: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA; 8 bits a sample. `pixel(x, y)` gives the
// samples of one pixel.
std::vector<uint8_t> png(int w, int h, int colourType,
                         const std::function<std::vector<uint8_t>(int, int)>& pixel,
                         const std::vector<uint8_t>& plte = {}, const std::vector<uint8_t>& trns = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, uint8_t(colourType), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    if (!plte.empty()) chunk(out, "PLTE", plte);
    if (!trns.empty()) chunk(out, "tRNS", trns);
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            const std::vector<uint8_t> p = pixel(x, y);
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (n == 0) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
        a = (a + c) % 65521, b = (b + a) % 65521;
    put32(z, b << 16 | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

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

class PreloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setAssetSearchPath({dir.path()});
        renderer = SdlRenderer::createHeadless(256, 256);
        ASSERT_TRUE(renderer);
    }
    void TearDown() override { resetAssetSearchPath(); }
    test::TempDir dir;
    std::unique_ptr<SdlRenderer> renderer;
};

struct Kind {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Every kind of file the game's pictures come in, and one that is not a picture.
std::vector<Kind> kinds() {
    auto ring = [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 300; };
    return {
        {"opaque_rgb", png(40, 30, 2,
                           [](int x, int y) {
                               return std::vector<uint8_t>{uint8_t(x * 6), uint8_t(y * 8), 77};
                           })},
        {"alpha_rgba",
         png(40, 40, 6,
             [&](int x, int y) {
                 return std::vector<uint8_t>{200, uint8_t(x), uint8_t(y), uint8_t(ring(x, y) ? 255 : x * 3)};
             })},
        {"grey", png(33, 17, 0, [](int x, int y) { return std::vector<uint8_t>{uint8_t(x * 7 + y)}; })},
        {"grey_alpha", png(20, 20, 4,
                           [](int x, int y) {
                               return std::vector<uint8_t>{uint8_t(x * 12), uint8_t(y * 12)};
                           })},
        {"palette_transparent",
         png(24, 24, 3, [](int x, int y) { return std::vector<uint8_t>{uint8_t((x / 6 + y / 6) % 3)}; },
             {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128, 0})},
        {"rgb_colour_key", png(30, 20, 2,
                               [](int x, int y) {
                                   return std::vector<uint8_t>{uint8_t(x < 10 ? 9 : x * 8), 9, uint8_t(y)};
                               },
                               {}, {0, 9, 0, 9, 0, 3})},
        {"not_a_picture", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
    };
}

// Pictures are converted to ARGB8888 by the decoder's own loops where it can (RGBA and RGB files): every
// pixel, and the opacity found on the way, is what SDL's conversion of the decoded file gives.
TEST_F(PreloadTest, PicturesAreThePixelsOfTheirFiles) {
    for (const Kind& k : kinds()) {
        if (std::string(k.name) == "not_a_picture") continue;
        SCOPED_TRACE(k.name);
        const std::string name = std::string(k.name) + ".png";
        writeFile(dir / name, k.bytes);
        SurfacePtr loaded(IMG_Load((dir / name).c_str()));
        ASSERT_TRUE(loaded);
        SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        ASSERT_TRUE(argb);
        std::vector<uint32_t> expected;
        bool opaque = true;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const uint32_t p = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch)[x];
                expected.push_back(p);
                opaque = opaque && (p >> 24) == 0xff;
            }
        SdlGraphics graphics(renderer->sdl());
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when asked for");
            if (ahead) {
                graphics.purgeUnused(1);
                graphics.preload({name});
                graphics.waitForPreloads();
            }
            auto t = graphics.texture(name);
            EXPECT_EQ(t->size(), (Size{float(argb->w), float(argb->h)}));
            EXPECT_EQ(t->opaque(), opaque);
            EXPECT_EQ(pixelsOf(renderer->sdl(), *t), expected);
        }
    }
}

// The worker's result for a file is the main thread's: size, opacity, solid inside, every pixel, and for a
// file that is no picture the same placeholder with the same message.
TEST_F(PreloadTest, TheWorkerGivesWhatTheMainThreadDecodes) {
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        std::string here = k.name, ahead = k.name;
        here.append("_here.png"), ahead.append("_ahead.png");
        writeFile(dir / here, k.bytes);
        writeFile(dir / ahead, k.bytes);
        SdlGraphics graphics(renderer->sdl());
        test::LogCapture log;
        auto direct = graphics.texture(here);
        graphics.preload({ahead});
        graphics.waitForPreloads();
        EXPECT_GT(graphics.preloadedBytes() + (std::string(k.name) == "not_a_picture"), 0u);
        // Gone from the disk: only the worker's pixels can give the picture now.
        std::filesystem::remove(dir / ahead);
        auto early = graphics.texture(ahead);
        EXPECT_EQ(graphics.preloadedBytes(), 0u);
        EXPECT_EQ(early->size(), direct->size());
        EXPECT_EQ(early->opaque(), direct->opaque());
        const SdlRect a = sdlOpaqueInside(*direct), b = sdlOpaqueInside(*early);
        EXPECT_EQ(std::tie(a.x, a.y, a.w, a.h), std::tie(b.x, b.y, b.w, b.h));
        EXPECT_EQ(pixelsOf(renderer->sdl(), *early), pixelsOf(renderer->sdl(), *direct));
        std::vector<std::string> messages;
        for (const auto& line : log.lines()) {
            std::string text = line.text;
            for (const std::string& n : {here, ahead})
                if (auto at = text.find(n); at != std::string::npos) text.replace(at, n.size(), "NAME");
            messages.push_back(text);
        }
        if (std::string(k.name) == "not_a_picture") {
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[0], messages[1]);
            EXPECT_NE(messages[0].find("cannot read image \"NAME\""), std::string::npos) << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
    }
}

// The scene asks for pictures while the worker is still at them, in another order than asked: each gives
// its own pixels, those not started are decoded on the spot, nothing is decoded twice or left behind.
TEST_F(PreloadTest, ARequestRacingTheWorkerWaitsForItsOwnPicture) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back(std::to_string(i).append("p.png"));
        writeFile(dir / names.back(), png(200, 150, 6, [i](int x, int y) {
                      return std::vector<uint8_t>{uint8_t(i * 10), uint8_t(x), uint8_t(y), uint8_t(x + y)};
                  }));
    }
    SdlGraphics reference(renderer->sdl());
    for (int round = 0; round < 4; ++round) {
        SdlGraphics graphics(renderer->sdl());
        graphics.preload(names);
        for (size_t k = 0; k < names.size(); ++k) {
            // From both ends towards the middle: some done, one being decoded, some not started.
            const std::string& name = names[k % 2 ? names.size() - 1 - k / 2 : k / 2];
            auto got = graphics.texture(name);
            ASSERT_EQ(pixelsOf(renderer->sdl(), *got), pixelsOf(renderer->sdl(), *reference.texture(name)))
                << name << " round " << round;
        }
        graphics.waitForPreloads();
        EXPECT_EQ(graphics.preloadedBytes(), 0u);
        EXPECT_EQ(graphics.cachedPictureCount(), names.size());
    }
}

// Leaving with decodes queued and one under way neither hangs nor leaks (the sanitizer build checks leaks).
TEST_F(PreloadTest, ShutdownWithDecodesPendingFinishes) {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        names.push_back(std::to_string(i).append("big.png"));
        writeFile(dir / names.back(), png(512, 512, 2, [i](int x, int y) {
                      return std::vector<uint8_t>{uint8_t(x ^ y), uint8_t(i), uint8_t(y)};
                  }));
    }
    for (int round = 0; round < 5; ++round) {
        auto graphics = std::make_unique<SdlGraphics>(renderer->sdl());
        graphics->preload(names);
        if (round % 2) graphics->texture(names[3]); // one taken while the others wait
        const auto t0 = SDL_GetTicks64();
        graphics.reset();
        EXPECT_LT(SDL_GetTicks64() - t0, 2000u) << "the worker should stop after the decode under way";
    }
}

// --- the plan

TEST(ScenePicturePlan, ReadsWhatItWritesAndLearnsFromTheRun) {
    ScenePicturePlan plan;
    plan.seed("# comment\n\ntitle\tmap\t=90\ta.png\t?b.png\nmap\tlab\tc.png\nbroken line\n");
    EXPECT_EQ(plan.framesOf("title"), 90);
    EXPECT_EQ(plan.framesOf("map"), -1);
    EXPECT_EQ(plan.nextOf("title"), "map");
    EXPECT_EQ(plan.picturesOf("title"), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(plan.awaitedOf("title"), (std::vector<std::string>{"a.png"})) << "?b.png: sometimes asked";
    EXPECT_TRUE(plan.picturesOf("broken line").empty());
    EXPECT_TRUE(plan.nextOf("lab").empty());
    // A screen not seen with this detail asks for what it asked for with another, and is followed by what
    // followed it there, with this detail.
    plan.seed("map 1\tequipment 1\tmap.png\nmenu 2\tcredits\tmenu.png\n");
    EXPECT_EQ(plan.picturesOf("map 6"), (std::vector<std::string>{"map.png"}));
    EXPECT_EQ(plan.nextOf("map 6"), "equipment 6");
    EXPECT_TRUE(plan.nextOf("menu 3").empty()) << "credits has no detail to change";
    EXPECT_TRUE(plan.picturesOf("mapping 1").empty());
    ScenePicturePlan again;
    again.seed(plan.text());
    EXPECT_EQ(again.text(), plan.text());
    // A scene seen in the run awaits what it asked for the first time, and keeps what the list says it asks
    // for sometimes (an overlay the first visit did not open); then adds what it asked for in each visit:
    // what it asked for before and not this time stays, asked for sometimes, and so is what it asked for
    // the first time now.
    plan.record("title", {"a.png", "d.png"}, 12, "parents");
    EXPECT_EQ(plan.framesOf("title"), 12);
    EXPECT_EQ(plan.picturesOf("title"), (std::vector<std::string>{"a.png", "d.png", "b.png"}));
    EXPECT_EQ(plan.awaitedOf("title"), (std::vector<std::string>{"a.png", "d.png"}));
    EXPECT_EQ(plan.nextOf("title"), "parents");
    plan.record("title", {"d.png", "b.png"}, 12, "parents");
    EXPECT_EQ(plan.picturesOf("title"), (std::vector<std::string>{"a.png", "d.png", "b.png"}));
    EXPECT_EQ(plan.awaitedOf("title"), (std::vector<std::string>{"d.png"}))
        << "a.png not asked for this time";
    // A scene the plan did not know takes what it asked for, all of it awaited.
    plan.record("parents", {"p.png", "q.png"}, 40, "title");
    EXPECT_EQ(plan.picturesOf("parents"), (std::vector<std::string>{"p.png", "q.png"}));
    EXPECT_EQ(plan.awaitedOf("parents"), (std::vector<std::string>{"p.png", "q.png"}));
    plan.record("parents", {"q.png"}, 40, "title");
    EXPECT_EQ(plan.picturesOf("parents"), (std::vector<std::string>{"p.png", "q.png"}));
    EXPECT_EQ(plan.awaitedOf("parents"), (std::vector<std::string>{"q.png"}));
    EXPECT_NE(plan.text().find("parents\ttitle*2\t=40\t?p.png\tq.png\n"), std::string::npos) << plan.text();
    // A scene the game prepares itself ("!"), and one of the same screen with another detail; the run's first
    // visit replaces the mark, and one visit not prepared takes it off for good.
    plan.seed("equip 1\tlab 1\t=7\t!\te.png\n");
    EXPECT_TRUE(plan.preparedOf("equip 1"));
    EXPECT_TRUE(plan.preparedOf("equip 6"));
    EXPECT_EQ(plan.picturesOf("equip 1"), (std::vector<std::string>{"e.png"})) << "! names no picture";
    EXPECT_NE(plan.text().find("equip 1\tlab 1\t=7\t!\te.png\n"), std::string::npos) << plan.text();
    EXPECT_FALSE(plan.preparedOf("menu 2"));
    plan.record("menu 2", {"menu.png"}, 12, "credits", true);
    EXPECT_TRUE(plan.preparedOf("menu 2")) << "the run's first visit of a scene seeded unprepared";
    plan.record("equip 1", {"e.png"}, 7, "lab 1", false);
    EXPECT_FALSE(plan.preparedOf("equip 1"));
    plan.record("equip 1", {"e.png"}, 7, "lab 1", true);
    EXPECT_FALSE(plan.preparedOf("equip 1")) << "not prepared once: it may come unprepared again";
}

// A scene is followed by one of a few scenes: each is counted, the likeliest first, the latest first among
// equals, the fewest dropped beyond kNexts.
TEST(ScenePicturePlan, CountsTheFewScenesThatFollowAScene) {
    using Nexts = std::vector<std::pair<std::string, int>>;
    ScenePicturePlan plan;
    plan.seed("equipment 1\tpopup 1*3|map 1*2\te.png\nmap 1\tequipment 1|title*2|equipment 12\tm.png\n");
    EXPECT_EQ(plan.nextsOf("equipment 1"), (Nexts{{"popup 1", 3}, {"map 1", 2}}));
    EXPECT_EQ(plan.nextOf("equipment 1"), "popup 1");
    EXPECT_EQ(plan.nextsOf("map 1"), (Nexts{{"title", 2}, {"equipment 1", 1}, {"equipment 12", 1}}))
        << "read likeliest first";
    EXPECT_EQ(plan.picturesOf("map 1"), (std::vector<std::string>{"m.png"}));
    EXPECT_EQ(plan.nextsOf("equipment 6"), (Nexts{{"popup 6", 3}, {"map 6", 2}})) << "another experiment's";
    EXPECT_EQ(plan.nextsOf("map 6"), (Nexts{{"equipment 6", 1}}))
        << "title has no detail to change; equipment 12 is not equipment 1";
    ScenePicturePlan again;
    again.seed(plan.text());
    EXPECT_EQ(again.text(), plan.text());

    plan.record("equipment 1", {"e.png"}, 10, "map 1");
    EXPECT_EQ(plan.nextsOf("equipment 1"), (Nexts{{"map 1", 3}, {"popup 1", 3}})) << "the latest first";
    for (const char* next : {"a", "b", "c"})
        plan.record("equipment 1", {"e.png"}, 10, next);
    EXPECT_EQ(plan.nextsOf("equipment 1"), (Nexts{{"map 1", 3}, {"popup 1", 3}, {"c", 1}, {"b", 1}}))
        << "at most kNexts: the oldest of the least likely goes";
    plan.record("fresh", {}, 1, "map 1");
    EXPECT_EQ(plan.nextsOf("fresh"), (Nexts{{"map 1", 1}}));
}

// --- what a scene change keeps: the scenes play in a real application loop, each known by the picture of
// its first sprite.

class SceneChangeTest : public PreloadTest {
  protected:
    void SetUp() override {
        PreloadTest::SetUp();
        for (const char* n : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
            writeFile(dir / n, png(48, 48, 2, [n](int x, int y) {
                          return std::vector<uint8_t>{uint8_t(n[0]), uint8_t(x), uint8_t(y)};
                      }));
        setSceneKeyFunction([](const Scene& s) {
            auto* first = s.children().empty() ? nullptr : dynamic_cast<Sprite*>(s.children().front().get());
            return first && first->texture() ? first->texture()->name() : std::string("empty");
        });
        scenePicturePlan().clear();
    }
    void TearDown() override {
        setSceneKeyFunction(nullptr);
        scenePicturePlan().clear();
        PreloadTest::TearDown();
    }
    static std::shared_ptr<Scene> sceneWith(std::vector<const char*> files) {
        auto scene = Scene::create();
        for (const char* f : files)
            scene->addChild(Sprite::create(f));
        return scene;
    }
    static SdlGraphics& graphics() { return dynamic_cast<SdlGraphics&>(Director::get().graphics()); }
    // A real picture of 1400 x 1200 pixels, 6.7 MB decoded: more than the few pictures of a next scene that
    // are decoded ahead however seldom it came or whatever the budget says (kFewAhead).
    void writeWide(const char* name) {
        writeFile(dir / name,
                  png(1400, 1200, 0, [](int x, int) { return std::vector<uint8_t>{uint8_t(x)}; }));
    }
    // Those of `names` the picture cache holds, in their order.
    static std::vector<std::string> held(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names)
            if (graphics().holdsPicture(n)) out.push_back(n);
        return out;
    }

    struct Delegate : ApplicationDelegate {
        bool didFinishLaunching() override {
            Director::get().runWithScene(Scene::create());
            return true;
        }
        void didEnterBackground() override {}
        void willEnterForeground() override {}
    } game;
    // Runs `onFrame(frame)` before each frame and `after(frame)` after it, for `frames` frames.
    struct Script : FrameObserver {
        std::function<void(int)> onFrame, after;
        int frames = 0, frame = 0;
        void beforeFrame() override { onFrame(++frame); }
        void afterFrame(const FrameTiming&) override { after(frame); }
        bool wantsQuit() override { return frame >= frames; }
    };
    int run(Script& s) {
        RunOptions o;
        o.headless = true;
        return runApplication(game, o, &s);
    }
};

// The first scene's pictures are decoded on the workers from the start, while SDL and the renderer are made:
// the launch finds them decoded (the file, gone from the disk since, still gives its picture).
TEST_F(SceneChangeTest, TheFirstScenesPicturesAreDecodedBeforeTheLaunch) {
    struct FirstScene : ApplicationDelegate {
        std::filesystem::path file;
        std::vector<std::string> first;
        std::size_t decodedAhead = 0;
        Size size;
        std::vector<std::string> firstScenePictures() override { return first; }
        bool didFinishLaunching() override {
            graphics().waitForPreloads();
            decodedAhead = graphics().preloadedBytes();
            std::filesystem::remove(file);
            auto scene = sceneWith({"b.png"});
            size = graphics().texture("b.png")->size();
            Director::get().runWithScene(scene);
            return true;
        }
        void didEnterBackground() override {}
        void willEnterForeground() override {}
    };
    struct Case {
        std::vector<std::string> first;
        std::size_t decodedAhead;
        Size size;
    };
    const Case cases[] = {
        {{"b.png"}, 48 * 48 * 4, {48, 48}},
        // Not named: decoded when the scene asks, and gone by then (the placeholder).
        {{}, 0, {float(SdlGraphics::kPlaceholderSize), float(SdlGraphics::kPlaceholderSize)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.empty() ? "none named" : "b.png named");
        writeFile(dir / "b.png", png(48, 48, 2, [](int x, int y) {
                      return std::vector<uint8_t>{uint8_t('b'), uint8_t(x), uint8_t(y)};
                  }));
        FirstScene launch;
        launch.file = dir / "b.png";
        launch.first = c.first;
        Script s;
        s.frames = 2;
        s.onFrame = [](int) {};
        s.after = [](int) {};
        RunOptions o;
        o.headless = true;
        EXPECT_EQ(runApplication(launch, o, &s), 0);
        EXPECT_EQ(launch.decodedAhead, c.decodedAhead);
        EXPECT_EQ(launch.size, c.size);
    }
}

// At a scene change a picture that no node holds leaves the cache, unless the plan says that one of the next
// two scenes asks for it; the next scenes' pictures are decoded and made into textures before they are
// asked for, once the running scene has asked for all it always asks for.
TEST_F(SceneChangeTest, TheCacheHoldsWhatTheRunningAndTheNextScenesAskFor) {
    // b.png's scene is short: the scene after it is decoded along with it.
    scenePicturePlan().seed("a.png\tb.png\ta.png\tc.png\n"
                            "b.png\td.png\t=30\tb.png\tc.png\n"
                            "d.png\tf.png\td.png\n");
    std::map<int, std::vector<std::string>> cached;
    Size bSize;
    Script s;
    s.frames = 40;
    s.onFrame = [&](int f) {
        Director& d = Director::get();
        if (f == 2) d.replaceScene(sceneWith({"a.png", "e.png"}));
        if (f == 5 || f == 21) graphics().waitForPreloads();
        // The scene asks for c.png late: only then are the next scenes' pictures decoded.
        if (f == 20) d.runningScene()->addChild(Sprite::create("c.png"));
        if (f == 30) {
            // Gone from the disk: b.png and d.png can only come from what was made ahead.
            std::filesystem::remove(dir / "b.png");
            std::filesystem::remove(dir / "d.png");
            d.replaceScene(sceneWith({"b.png"}));
        }
    };
    s.after = [&](int f) {
        cached[f] = held({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
        if (f == 30) bSize = graphics().texture("b.png")->size();
    };
    EXPECT_EQ(run(s), 0);
    using V = std::vector<std::string>;
    EXPECT_EQ(cached[2], (V{"a.png", "e.png"}));
    EXPECT_EQ(cached[19], (V{"a.png", "c.png", "e.png"})) << "c.png, asked for later, made ahead";
    EXPECT_EQ(cached[25], (V{"a.png", "b.png", "c.png", "d.png", "e.png"})) << "b and d made ahead";
    // b.png's scene: a.png and e.png go (nobody holds them, neither of the next two scenes asks for them);
    // c.png stays (b.png's scene asks for it later), and so does d.png (the scene after it).
    EXPECT_EQ(cached[30], (V{"b.png", "c.png", "d.png"}));
    EXPECT_EQ(bSize, (Size{48, 48})) << "b.png is its picture, not the placeholder";
}

// A scene followed by one of several: the pictures of each likely one are decoded ahead, each once; not those
// of one that followed it less than one time in five, nor those of a second one that would take the pictures
// held past the budget, when they are more than a few.
TEST_F(SceneChangeTest, ThePicturesOfEachLikelyNextSceneAreMadeAhead) {
    // Only a header: 4000 x 3000 pixels (48 MB decoded), which is all the budget reads of it.
    std::vector<uint8_t> big = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, 4000);
    put32(ihdr, 3000);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(big, "IHDR", ihdr);
    writeFile(dir / "big.png", big);
    // Going on (b), going back (c), or to a scene with a picture too big to hold besides (big), or rarely
    // elsewhere (e); b's and c's scenes share d.png.
    scenePicturePlan().seed("a.png\tb.png*4|c.png*3|big.png*2|e.png\ta.png\n"
                            "b.png\tx\tb.png\td.png\n"
                            "c.png\tx\tc.png\td.png\n"
                            "big.png\tx\tbig.png\n"
                            "e.png\tx\te.png\tbig.png\n");
    std::map<int, std::vector<std::string>> cached;
    Size cSize;
    Script s;
    s.frames = 20;
    s.onFrame = [&](int f) {
        Director& d = Director::get();
        if (f == 2) d.replaceScene(sceneWith({"a.png"}));
        if (f == 4) graphics().waitForPreloads();
        if (f == 12) {
            // Gone from the disk: c.png can only come from what was made ahead.
            std::filesystem::remove(dir / "c.png");
            d.replaceScene(sceneWith({"c.png", "d.png"}));
        }
    };
    s.after = [&](int f) {
        cached[f] = held({"a.png", "b.png", "big.png", "c.png", "d.png", "e.png"});
        if (f == 12) cSize = graphics().texture("c.png")->size();
    };
    EXPECT_EQ(run(s), 0);
    using V = std::vector<std::string>;
    EXPECT_EQ(cached[10], (V{"a.png", "b.png", "c.png", "d.png"})) << "not big.png, not e.png";
    EXPECT_EQ(cSize, (Size{48, 48})) << "c.png is its picture, not the placeholder";
}

// Without a plan, what the scene that left alone held goes at once; a scene seen again in the run brings
// back what it asked for last time, decoded ahead.
TEST_F(SceneChangeTest, WithoutAPlanTheRunTeachesIt) {
    std::map<int, std::vector<std::string>> cached;
    Size fSize;
    Script s;
    s.frames = 60;
    s.onFrame = [&](int f) {
        Director& d = Director::get();
        if (f == 2) d.replaceScene(sceneWith({"a.png", "e.png"}));
        if (f == 10) d.replaceScene(sceneWith({"b.png", "f.png"}));
        if (f == 20) d.replaceScene(sceneWith({"a.png", "e.png"}));
        if (f == 40) {
            std::filesystem::remove(dir / "f.png");
            d.replaceScene(sceneWith({"b.png", "f.png"}));
        }
    };
    s.after = [&](int f) {
        cached[f] = held({"a.png", "b.png", "e.png", "f.png"});
        if (f == 40) fSize = graphics().texture("f.png")->size();
    };
    EXPECT_EQ(run(s), 0);
    using V = std::vector<std::string>;
    EXPECT_EQ(cached[10], (V{"b.png", "f.png"})) << "a and e: no scene holds them, none is expected to";
    EXPECT_EQ(cached[30], (V{"a.png", "b.png", "e.png", "f.png"})) << "b's scene followed a's: kept";
    EXPECT_EQ(cached[45], (V{"a.png", "b.png", "e.png", "f.png"})) << "and a's followed b's";
    EXPECT_EQ(fSize, (Size{48, 48})) << "f.png is its picture, not the placeholder";
}

} // namespace

// A short scene with few pictures of its own, that leads back to the scene before it one time in five or
// more, keeps that scene's pictures although the budget is spent on the likeliest next one: going back finds
// them made. A long scene, or one whose own pictures are many, lets them go.
TEST_F(SceneChangeTest, AShortSceneKeepsWhatTheSceneBeforeHeldForGoingBack) {
    std::vector<uint8_t> big = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, 4000);
    put32(ihdr, 3000);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(big, "IHDR", ihdr);
    // 48 MB decoded, as the budget reads them; neither decodes.
    writeFile(dir / "big.png", big);
    writeFile(dir / "big2.png", big);
    // a.png's scene then has more than a few pictures: only the rule for a short scene keeps them.
    writeWide("d.png");
    struct Case {
        const char* name;
        const char* bScene; // b.png's scene: how long it lasts, what it shows
        bool kept;
    };
    const Case cases[] = {
        {"short, few pictures", "b.png\tc.png*4|a.png\t=30\tb.png\n", true},
        {"long", "b.png\tc.png*4|a.png\t=300\tb.png\n", false},
        {"short, with a large picture", "b.png\tc.png*4|a.png\t=30\tb.png\tbig2.png\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenePicturePlan().clear();
        // a.png's scene is not expected to lead to b.png's: nothing of b's is decoded before it starts.
        scenePicturePlan().seed(std::string("a.png\tz\ta.png\td.png\n") + c.bScene + "c.png\tx\tbig.png\n");
        bool keptA = false, keptD = false;
        Script s;
        s.frames = 16;
        s.onFrame = [&](int f) {
            Director& d = Director::get();
            if (f == 2) d.replaceScene(sceneWith({"a.png", "d.png"}));
            if (f == 6) graphics().waitForPreloads();
            if (f == 10) d.replaceScene(sceneWith({"b.png"}));
        };
        s.after = [&](int f) {
            if (f != 12) return;
            keptA = graphics().holdsPicture("a.png");
            keptD = graphics().holdsPicture("d.png");
        };
        EXPECT_EQ(run(s), 0);
        EXPECT_EQ(keptA, c.kept);
        EXPECT_EQ(keptD, c.kept);
    }
}

// A scene the plan did not expect now (one that follows the running one less than one time in five) is being
// made when a picture of its own is asked for: the rest of its pictures go to the workers at that moment.
// A picture that no next scene shows starts nothing.
TEST_F(SceneChangeTest, AnUnexpectedSceneBeingMadeHasItsPicturesDecodedTogether) {
    struct Case {
        const char* name;
        const char* asked; // the first picture the running scene asks for after its start
        bool decoded;      // whether d.png and e.png were then decoded by the workers
    };
    const Case cases[] = {
        {"a picture of the unexpected scene", "c.png", true},
        {"a picture no next scene shows", "f.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* n : {"c.png", "e.png", "f.png"})
            writeFile(dir / n, png(48, 48, 2, [n](int x, int y) {
                          return std::vector<uint8_t>{uint8_t(n[0]), uint8_t(x), uint8_t(y)};
                      }));
        // More than a few pictures: c's scene is not decoded ahead for being little.
        writeWide("d.png");
        scenePicturePlan().clear();
        // After a.png's scene comes x nine times in ten; c.png's scene, with d and e, the tenth.
        scenePicturePlan().seed("a.png\tx*9|c.png\ta.png\tb.png\n"
                                "x\ty\tg.png\n"
                                "c.png\ta.png\tc.png\td.png\te.png\n");
        Size dSize, eSize;
        Script s;
        s.frames = 12;
        s.onFrame = [&](int f) {
            Director& d = Director::get();
            if (f == 2) d.replaceScene(sceneWith({"a.png", "b.png"}));
            if (f == 6) {
                graphics().waitForPreloads();
                EXPECT_FALSE(graphics().holdsPicture("d.png")) << "not decoded ahead: c's scene is unlikely";
                graphics().texture(c.asked);
                graphics().waitForPreloads();
                // Gone from the disk: only what the workers decoded gives them now.
                std::filesystem::remove(dir / "d.png");
                std::filesystem::remove(dir / "e.png");
                dSize = graphics().texture("d.png")->size();
                eSize = graphics().texture("e.png")->size();
            }
        };
        s.after = [](int) {};
        test::LogCapture log;
        EXPECT_EQ(run(s), 0);
        EXPECT_EQ(dSize == (Size{1400, 1200}), c.decoded);
        EXPECT_EQ(eSize == (Size{48, 48}), c.decoded);
    }
}

// A next scene left out of the budget (beyond it, or seldom seen) still has what it always shows decoded
// ahead when that is little: the equipment screen of another experiment while the map holds its own 30 MB,
// the title after the map. Not what it shows only sometimes, nor a scene whose own pictures are more.
TEST_F(SceneChangeTest, AFewPicturesOfAnyNextSceneAreMadeAhead) {
    // Only a header: 4000 x 3000 pixels (48 MB decoded), more than the budget by itself.
    std::vector<uint8_t> big = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, 4000);
    put32(ihdr, 3000);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(big, "IHDR", ihdr);
    writeFile(dir / "big.png", big);
    writeWide("f.png");
    // After a's scene: big's (the likeliest), b's (two in ten: likely, but beyond the budget), c's and e's
    // (one in ten each); b's scene sometimes shows d.png, e's shows a wide picture besides.
    scenePicturePlan().seed("a.png\tbig.png*6|b.png*2|c.png|e.png\ta.png\n"
                            "big.png\tx\tbig.png\n"
                            "b.png\tx\tb.png\t?d.png\n"
                            "c.png\tx\tc.png\n"
                            "e.png\tx\te.png\tf.png\n");
    std::vector<std::string> cached;
    Size bSize;
    Script s;
    s.frames = 16;
    s.onFrame = [&](int f) {
        Director& d = Director::get();
        if (f == 2) d.replaceScene(sceneWith({"a.png"}));
        if (f == 4) graphics().waitForPreloads();
        if (f == 12) {
            // Gone from the disk: b.png can only come from what was made ahead.
            std::filesystem::remove(dir / "b.png");
            d.replaceScene(sceneWith({"b.png"}));
        }
    };
    s.after = [&](int f) {
        if (f == 10) cached = held({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "big.png"});
        if (f == 12) bSize = graphics().texture("b.png")->size();
    };
    test::LogCapture log;
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(cached, (std::vector<std::string>{"a.png", "b.png", "c.png", "big.png"}))
        << "big.png the likeliest's; not d.png (sometimes), not e's (6.7 MB)";
    EXPECT_EQ(bSize, (Size{48, 48})) << "b.png is its picture, not the placeholder";
}

// What a scene showed in one visit and not in the next stays in what the run has learnt of it, shown
// sometimes: the scenes before its next visit keep it made (the map's language overlay, opened in one visit
// of the map; the next visit's overlay then opened without decoding its pictures).
TEST_F(SceneChangeTest, WhatOneVisitOfASceneShowedIsMadeAheadForTheNextVisits) {
    std::map<int, bool> heldC;
    Script s;
    s.frames = 40;
    s.onFrame = [](int f) {
        Director& d = Director::get();
        if (f == 2 || f == 12 || f == 28) d.replaceScene(sceneWith({"a.png"}));
        // The first visit opens its overlay (c.png); the others do not.
        if (f == 4) d.runningScene()->addChild(Sprite::create("c.png"));
        if (f == 8 || f == 20) d.replaceScene(sceneWith({"b.png"}));
        if (f == 10 || f == 18 || f == 26) graphics().waitForPreloads();
    };
    s.after = [&](int f) { heldC[f] = graphics().holdsPicture("c.png"); };
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(heldC[18]) << "the second visit of a's scene, which the first taught";
    EXPECT_TRUE(heldC[26]) << "b's scene again, before a third visit: the second visit did not unteach it";
    EXPECT_TRUE(heldC[30]);
}

// What is held ahead beside the next scenes' own pictures: the pictures of the scene after a short next one
// only when they are few (the popup after the equipment screen shows the whole lab: decoded while the
// equipment screen runs, not held with the map), and of a next scene but the likeliest only what it always
// shows (the map's language overlay, shown sometimes, is decoded when the map starts).
TEST_F(SceneChangeTest, WhatIsHeldAheadBesidesTheNextScenes) {
    writeWide("f.png");
    struct Case {
        const char* name;
        const char* after; // the scene after b.png's short one
        bool heldAfter;    // whether its d.png is held during a.png's scene
    };
    const Case cases[] = {
        {"the scene after the short next one shows a few pictures", "d.png\tx\td.png\n", true},
        {"it shows more (6.7 MB)", "d.png\tx\td.png\tf.png\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenePicturePlan().clear();
        // After a's scene comes b's four times in five, then d's; c's the fifth time, sometimes showing
        // e.png.
        scenePicturePlan().seed(std::string("a.png\tb.png*4|c.png\ta.png\n"
                                            "b.png\td.png\t=30\tb.png\n"
                                            "c.png\tx\tc.png\t?e.png\n") +
                                c.after);
        std::vector<std::string> cached;
        Script s;
        s.frames = 8;
        s.onFrame = [](int f) {
            if (f == 2) Director::get().replaceScene(sceneWith({"a.png"}));
            if (f == 4) graphics().waitForPreloads();
        };
        s.after = [&](int f) {
            if (f == 6) cached = held({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});
        };
        EXPECT_EQ(run(s), 0);
        std::vector<std::string> expected = {"a.png", "b.png", "c.png"};
        if (c.heldAfter) expected.push_back("d.png");
        EXPECT_EQ(cached, expected) << "never e.png, which c's scene shows only sometimes";
    }
}

// A scene whose pictures the game prepares itself in the scene before (the equipment screen, in the map's
// second after a tap) is marked so in the plan and is not decoded ahead: what the game prepares is decoded
// and made into textures during its wait, and the scene finds it made. The run keeps the mark while every
// visit finds its pictures prepared.
TEST_F(SceneChangeTest, AScenePreparedByTheGameIsMadeInItsWaitNotAhead) {
    struct Case {
        const char* name;
        bool gamePrepares; // the game prepares b's pictures before b's scene starts
    };
    const Case cases[] = {{"prepared in the wait", true}, {"the game forgot to prepare", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "b.png", png(48, 48, 2, [](int x, int y) {
                      return std::vector<uint8_t>{uint8_t('b'), uint8_t(x), uint8_t(y)};
                  }));
        scenePicturePlan().clear();
        scenePicturePlan().seed("a.png\tb.png*2|c.png\ta.png\n"
                                "b.png\tx\t=30\t!\tb.png\td.png\n"
                                "c.png\tx\tc.png\n");
        std::map<int, std::vector<std::string>> cached;
        Size bSize;
        Script s;
        s.frames = 16;
        s.onFrame = [&](int f) {
            Director& d = Director::get();
            if (f == 2) d.replaceScene(sceneWith({"a.png"}));
            if (f == 4 || f == 8) graphics().waitForPreloads();
            if (f == 7 && c.gamePrepares) graphics().preparePictures({"b.png", "d.png"});
            if (f == 10) {
                // Gone from the disk: b.png can only come from what was prepared.
                std::filesystem::remove(dir / "b.png");
                d.replaceScene(sceneWith({"b.png", "d.png"}));
            }
            if (f == 14) d.replaceScene(sceneWith({"c.png"}));
        };
        s.after = [&](int f) {
            cached[f] = held({"a.png", "b.png", "c.png", "d.png"});
            if (f == 10) bSize = graphics().texture("b.png")->size();
        };
        EXPECT_EQ(run(s), 0);
        using V = std::vector<std::string>;
        EXPECT_EQ(cached[6], (V{"a.png", "c.png"})) << "c's scene ahead, not b's";
        if (c.gamePrepares) {
            EXPECT_EQ(cached[9], (V{"a.png", "b.png", "c.png", "d.png"})) << "made in the wait";
            EXPECT_EQ(bSize, (Size{48, 48})) << "b.png is its picture, not the placeholder";
        } else {
            EXPECT_EQ(cached[9], (V{"a.png", "c.png"}));
            EXPECT_EQ(bSize.width, float(SdlGraphics::kPlaceholderSize));
        }
        EXPECT_EQ(scenePicturePlan().preparedOf("b.png"), c.gamePrepares);
        EXPECT_FALSE(scenePicturePlan().preparedOf("a.png"));
    }
}

// The likeliest next scene has what it shows sometimes (the map's language overlay) decoded ahead with the
// rest when the plan knows that very scene; when it knows it only from its screen with another detail (the
// map after experiment 3, known from the map after experiment 1), only what that one always shows: the rest
// is decoded when the scene starts.
TEST_F(SceneChangeTest, WhatAnotherDetailOfTheNextScreenShowsSometimesWaitsForItsStart) {
    struct Case {
        const char* name;
        const char* mapEntry; // the plan's line for the map
        bool overlayAhead;    // the overlay held while the lab runs
    };
    const Case cases[] = {
        {"the map after this lab known", "map 4\tx\tmap-4.png\tbg.png\t?overlay.png\n", true},
        {"known from another map only", "map 1\tx\tmap-1.png\tbg.png\t?overlay.png\n", false},
    };
    for (const char* n : {"lab-3.png", "map-1.png", "map-4.png", "bg.png", "overlay.png"})
        writeFile(dir / n, png(48, 48, 2, [n](int x, int y) {
                      return std::vector<uint8_t>{uint8_t(n[0]), uint8_t(x), uint8_t(y)};
                  }));
    // "lab-3.png" shown first: the scene "lab 3".
    setSceneKeyFunction([](const Scene& s) {
        auto* first = s.children().empty() ? nullptr : dynamic_cast<Sprite*>(s.children().front().get());
        std::string name = first && first->texture() ? first->texture()->name() : std::string("empty");
        if (const size_t dash = name.find('-'); dash != std::string::npos) name[dash] = ' ';
        return name.substr(0, name.find('.'));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenePicturePlan().clear();
        scenePicturePlan().seed(std::string("lab 3\tmap 4\tlab-3.png\n") + c.mapEntry);
        std::map<int, std::vector<std::string>> cached;
        Script s;
        s.frames = 12;
        s.onFrame = [](int f) {
            Director& d = Director::get();
            if (f == 2) d.replaceScene(sceneWith({"lab-3.png"}));
            if (f == 4 || f == 9) graphics().waitForPreloads();
            if (f == 8) d.replaceScene(sceneWith({"map-4.png", "bg.png"}));
        };
        s.after = [&](int f) { cached[f] = held({"lab-3.png", "bg.png", "overlay.png"}); };
        EXPECT_EQ(run(s), 0);
        using V = std::vector<std::string>;
        EXPECT_EQ(cached[6],
                  c.overlayAhead ? (V{"lab-3.png", "bg.png", "overlay.png"}) : (V{"lab-3.png", "bg.png"}));
        EXPECT_EQ(cached[10], (V{"bg.png", "overlay.png"})) << "decoded when the map starts, either way";
    }
}

// Drawing through SDL: small scenes rendered headless with the software renderer, checked at a few pixels.
// Pictures are made here with SDL and written as PNG files into a temporary asset folder.
#include "engine/files.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace eng;

namespace {

constexpr Color4 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// Writes a w x h PNG whose pixel (x, y) (y down, as in the file) is paint(x, y).
void writePng(const std::filesystem::path& file, int w, int h, const std::function<Color4(int, int)>& paint) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4 c = paint(x, y);
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_EQ(IMG_SavePNG(s.get(), file.c_str()), 0) << IMG_GetError();
}

void writeSolid(const std::filesystem::path& file, int w, int h, Color4 c) {
    writePng(file, w, h, [c](int, int) { return c; });
}

::testing::AssertionResult near(Color4 got, Color4 want, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
               << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

// A headless renderer, its texture cache and a Director to draw a scene with.
struct Stage {
    std::unique_ptr<SdlRenderer> renderer;
    std::shared_ptr<SdlGraphics> graphics;
    std::unique_ptr<Harness> harness;
    std::shared_ptr<Scene> scene = nullptr;
    DrawList list;
    SurfacePtr frame;

    Stage(int w, int h) : renderer(SdlRenderer::createHeadless(w, h)) {
        if (!renderer) return;
        graphics = std::make_shared<SdlGraphics>(renderer->sdl());
        harness = std::make_unique<Harness>(graphics);
        scene = Scene::create();
        harness->run(scene);
    }
    ~Stage() {
        // The scene and its textures go before the cache, and the cache before its renderer.
        scene.reset();
        harness.reset();
        graphics.reset();
    }

    void render(Color4 background = kBlack) {
        harness->step();
        harness->director().draw(list);
        renderer->clear(background);
        renderer->submit(list);
        frame = renderer->capture();
    }
    // The colour at a design point of the last frame.
    Color4 at(float x, float y) const {
        int col = int(x * float(frame->w) / Director::kDesignWidth);
        int row = int((Director::kDesignHeight - y) * float(frame->h) / Director::kDesignHeight);
        col = std::clamp(col, 0, frame->w - 1), row = std::clamp(row, 0, frame->h - 1);
        const auto* p = static_cast<const Uint8*>(frame->pixels) + row * frame->pitch + 4 * col;
        return {p[0], p[1], p[2], p[3]};
    }
};

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setAssetSearchPath({dir.path()});
        writeSolid(dir / "red.png", 40, 20, kRed);
        writeSolid(dir / "white.png", 50, 50, kWhite);
        writeSolid(dir / "yellow.png", 100, 100, kYellow);
        writeSolid(dir / "green.png", 40, 40, kGreen);
        writeSolid(dir / "blue.png", 40, 40, kBlue);
        // Green on its left half, blue on its right: shows which way it turned.
        writePng(dir / "two.png", 100, 20, [](int x, int) { return x < 50 ? kGreen : kBlue; });
        stage = std::make_unique<Stage>(1024, 768);
        ASSERT_TRUE(stage->renderer);
    }
    void TearDown() override {
        stage.reset();
        resetAssetSearchPath();
    }

    std::shared_ptr<Sprite> add(const char* file, Vec2 at, int z = 0) {
        auto s = Sprite::create(file);
        s->setPosition(at);
        stage->scene->addChild(s, z);
        return s;
    }

    test::TempDir dir;
    std::unique_ptr<Stage> stage;
};

TEST_F(RenderTest, AnchorPlacesThePictureAroundItsPosition) {
    struct Case {
        Vec2 anchor;
        Vec2 inside, outside;
    };
    // The 40 x 20 red picture at (200, 200).
    const Case cases[] = {
        {{0, 0}, {210, 210}, {190, 190}},
        {{1, 1}, {190, 190}, {210, 210}},
        {{0.5f, 0.5f}, {200, 200}, {225, 200}},
        {{0, 1}, {235, 185}, {235, 205}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor (" << c.anchor.x << ", " << c.anchor.y << ")");
        stage->scene->removeAllChildren();
        add("red.png", {200, 200})->setAnchor(c.anchor);
        stage->render();
        EXPECT_TRUE(near(stage->at(c.inside.x, c.inside.y), kRed));
        EXPECT_TRUE(near(stage->at(c.outside.x, c.outside.y), kBlack));
    }
}

TEST_F(RenderTest, RotationTurnsClockwiseOnScreen) {
    struct Case {
        float degrees;
        Vec2 green, blue;
    };
    // The 100 x 20 picture turns about its centre at (500, 400); its green end starts on the left.
    const Case cases[] = {
        {0, {460, 400}, {540, 400}},
        {90, {500, 440}, {500, 360}},
        {180, {540, 400}, {460, 400}},
        {-90, {500, 360}, {500, 440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        stage->scene->removeAllChildren();
        add("two.png", {500, 400})->setRotation(c.degrees);
        stage->render();
        EXPECT_TRUE(near(stage->at(c.green.x, c.green.y), kGreen));
        EXPECT_TRUE(near(stage->at(c.blue.x, c.blue.y), kBlue));
    }
}

TEST_F(RenderTest, OpacityColourAndBlendModeMixWithWhatIsBelow) {
    add("white.png", {100, 100})->setOpacity(128);
    add("white.png", {200, 100})->setColor({255, 128, 0});
    // Additive: blue added onto a red square.
    add("red.png", {300, 100})->setScale(2);
    auto add1 = add("blue.png", {300, 100}, 1);
    add1->setBlend(Blend::Additive);
    add1->setOpacity(128);
    // A half-transparent coloured layer (untextured) over a white square.
    add("white.png", {400, 100});
    auto layer = LayerColor::create({0, 0, 255, 255}, 20, 20);
    layer->setPosition(390, 90);
    layer->setOpacity(128);
    stage->scene->addChild(layer, 1);
    stage->render();

    EXPECT_TRUE(near(stage->at(100, 100), {128, 128, 128, 255}));
    EXPECT_TRUE(near(stage->at(200, 100), {255, 128, 0, 255}));
    EXPECT_TRUE(near(stage->at(300, 100), {255, 0, 128, 255}));
    EXPECT_TRUE(near(stage->at(400, 100), {127, 127, 255, 255}));
    EXPECT_TRUE(near(stage->at(420, 100), kWhite)); // beside the layer
}

TEST_F(RenderTest, ProgressBarShowsItsShareFromTheMidpoint) {
    struct Case {
        Vec2 midpoint;
        float percent;
        float shownY, hiddenY1, hiddenY2;
    };
    // A 100 x 100 bar centred at (300, 300), growing vertically: its picture spans y 250..350.
    const Case cases[] = {
        {{0, 0}, 30, 265, 300, 340}, // from the bottom: y 250..280
        {{1, 0}, 30, 265, 300, 340},
        {{0, 0.5f}, 40, 300, 260, 340}, // from the middle, up and down: y 280..320
        {{0, 1}, 30, 335, 300, 260},    // from the top: y 320..350
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "midpoint (" << c.midpoint.x << ", " << c.midpoint.y << ") at " << c.percent << "%");
        stage->scene->removeAllChildren();
        auto bar = ProgressTimer::create(Sprite::create("yellow.png"));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate({0, 1});
        bar->setPercentage(c.percent);
        bar->setPosition(300, 300);
        stage->scene->addChild(bar);
        stage->render();
        EXPECT_TRUE(near(stage->at(300, c.shownY), kYellow));
        EXPECT_TRUE(near(stage->at(300, c.hiddenY1), kBlack));
        EXPECT_TRUE(near(stage->at(300, c.hiddenY2), kBlack));
        EXPECT_TRUE(near(stage->at(260, c.shownY), kYellow)); // the whole width shows
    }
}

TEST_F(RenderTest, HigherZOnTopAndEqualZInOrderOfArrival) {
    add("red.png", {100, 300}, 2);
    add("green.png", {100, 300}, 1); // arrives later but lies lower
    add("blue.png", {300, 300}, 0);
    add("green.png", {300, 300}, 0); // same z, arrives later: on top
    // A child with a negative z is drawn under its parent.
    auto parent = add("blue.png", {500, 300});
    auto child = Sprite::create("yellow.png");
    child->setPosition(20, 20);
    parent->addChild(child, -1);
    stage->render();

    EXPECT_TRUE(near(stage->at(100, 300), kRed));
    EXPECT_TRUE(near(stage->at(300, 300), kGreen));
    EXPECT_TRUE(near(stage->at(500, 300), kBlue));
    EXPECT_TRUE(near(stage->at(540, 260), kYellow)); // the part of the child outside its parent
}

TEST_F(RenderTest, PicturesWithoutTransparencyAreDrawnUnblended) {
    writeSolid(dir / "background.png", 1024, 768, {20, 40, 60, 255});
    writePng(dir / "holed.png", 40, 40, [](int x, int y) {
        return x == 3 && y == 3 ? Color4{0, 0, 0, 0} : kRed;
    });
    auto background = add("background.png", {512, 384}, -10);
    auto holed = add("holed.png", {100, 100});
    EXPECT_TRUE(background->texture()->opaque());
    EXPECT_FALSE(holed->texture()->opaque());

    stage->render({200, 0, 0, 255});
    EXPECT_TRUE(near(stage->at(700, 600), {20, 40, 60, 255}));
    EXPECT_TRUE(near(stage->at(100, 100), kRed));
    SDL_BlendMode mode;
    ASSERT_EQ(SDL_GetTextureBlendMode(sdlTextureOf(*background->texture()), &mode), 0);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    ASSERT_EQ(SDL_GetTextureBlendMode(sdlTextureOf(*holed->texture()), &mode), 0);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);

    // Faded, the same opaque picture needs blending again.
    background->setOpacity(128);
    stage->render({200, 0, 0, 255});
    EXPECT_TRUE(near(stage->at(700, 600), {110, 20, 30, 255}));
}

TEST(RenderStretch, EachAxisIsScaledOnItsOwnToFillTheOutput) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeSolid(dir / "red.png", 64, 64, kRed);
    {
        Stage stage(512, 300);
        ASSERT_TRUE(stage.renderer);
        auto s = Sprite::create("red.png");
        s->setPosition(768, 192);
        stage.scene->addChild(s);
        stage.render();
        ASSERT_EQ(stage.frame->w, 512);
        ASSERT_EQ(stage.frame->h, 300);
        // Design (768, 192) is pixel (384, 225); the picture is 32 x 25 pixels there.
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const Uint8*>(stage.frame->pixels) + y * stage.frame->pitch + 4 * x;
            return Color4{p[0], p[1], p[2], p[3]};
        };
        EXPECT_TRUE(near(pixel(384, 225), kRed));
        EXPECT_TRUE(near(pixel(384 + 14, 225 + 11), kRed));
        EXPECT_TRUE(near(pixel(384 + 18, 225), kBlack));
        EXPECT_TRUE(near(pixel(384, 225 + 14), kBlack));
    }
    resetAssetSearchPath();
}

TEST_F(RenderTest, MissingOrBrokenPictureIsAPlaceholderLoggedOnce) {
    test::LogCapture log;
    dir.write("broken.png", "this is not a picture");
    for (const char* name : {"no such picture.png", "broken.png"}) {
        SCOPED_TRACE(name);
        auto t = stage->graphics->texture(name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name(), name);
        EXPECT_EQ(t->size(), (Size{SdlGraphics::kPlaceholderSize, SdlGraphics::kPlaceholderSize}));
        EXPECT_EQ(stage->graphics->texture(name), t);
        Sprite::create(name);
        EXPECT_EQ(log.count(name), 1u);
    }

    // A checker of magenta and black cells, 8 pixels wide.
    auto s = add("no such picture.png", {0, 0});
    s->setAnchor({0, 0});
    stage->render({0, 0, 255, 255});
    Color4 a = stage->at(4, 4), b = stage->at(12, 4), c = stage->at(12, 12);
    EXPECT_TRUE(near(a, kBlack));
    EXPECT_TRUE(near(b, kMagenta));
    EXPECT_TRUE(near(c, kBlack));
}

// A 31 KB file that decodes to 16,000 x 16,000 pixels (1 GB once decoded) is refused from its header, and a
// picture within the limit still loads.
TEST_F(RenderTest, APictureThatWouldCostTooMuchIsRefusedBeforeItIsDecoded) {
    std::filesystem::copy_file(std::filesystem::path(BRIMLAB_TEST_DATA_DIR) / "huge_picture.png",
                               dir / "huge_picture.png");
    test::LogCapture log;
    auto huge = stage->graphics->texture("huge_picture.png");
    EXPECT_EQ(huge->size(), (Size{SdlGraphics::kPlaceholderSize, SdlGraphics::kPlaceholderSize}));
    EXPECT_TRUE(log.contains("16000 x 16000 pixels, more than a picture may have")) << "a clear message";
    // The same bytes embedded in a particle file.
    const std::string bytes = test::readFile(dir / "huge_picture.png");
    auto embedded = stage->graphics->textureFromMemory("particles#huge",
                                                       std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(embedded->size(), (Size{SdlGraphics::kPlaceholderSize, SdlGraphics::kPlaceholderSize}));
    EXPECT_EQ(stage->graphics->texture("yellow.png")->size(), (Size{100, 100}));
}

// Past its budget the picture cache lets go of what no sprite shows, and keeps what one does.
TEST_F(RenderTest, ThePictureCacheStaysWithinItsBudget) {
    const std::size_t picture = 100 * 100 * 4; // yellow.png
    stage->graphics->setPictureBudget(3 * picture);
    auto shown = add("yellow.png", {100, 100});
    for (int i = 0; i < 10; ++i) {
        const std::string name = "copy" + std::to_string(i) + ".png";
        std::filesystem::copy_file(dir / "yellow.png", dir / name);
        stage->graphics->texture(name);
    }
    EXPECT_LE(stage->graphics->cachedPictureBytes(), 4 * picture);
    EXPECT_EQ(stage->graphics->texture("yellow.png"), shown->texture()) << "a picture in use stays";
}

TEST(PictureHeader, GivesTheSizeItDeclares) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::pair<int64_t, int64_t>> size;
    };
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,
                                      'I',  'H', 'D', 'R', 0,    0,    0x3e, 0x80, 0, 0, 0x1f, 0x40};
    std::vector<uint8_t> bmp(26, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[18] = 0x20, bmp[22] = 0xf0, bmp[23] = 0xff, bmp[24] = 0xff,
    bmp[25] = 0xff;
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    0, 0, 0xFF, 0xC0, 0,
                                       11,   8,    0x01, 0x00, 0x02, 0x00, 3, 0, 0,    0,    0};
    const Case cases[] = {
        {"png", png, std::pair<int64_t, int64_t>{16000, 8000}},
        {"png_cut_short", std::vector<uint8_t>(png.begin(), png.begin() + 20), std::nullopt},
        {"gif",
         {'G', 'I', 'F', '8', '9', 'a', 0x10, 0x27, 0x05, 0x00},
         std::pair<int64_t, int64_t>{10000, 5}},
        {"bmp_bottom_up_and_top_down", bmp, std::pair<int64_t, int64_t>{32, 16}},
        {"jpeg_after_an_app_segment", jpeg, std::pair<int64_t, int64_t>{512, 256}},
        {"not_a_picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PictureSize> got = encodedPictureSize(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(got.has_value(), c.size.has_value());
        if (got) {
            EXPECT_EQ(std::make_pair(got->width, got->height), *c.size);
        }
    }
}

TEST_F(RenderTest, DeviceResetReloadsTexturesInPlaceAndTellsTheGame) {
    writeSolid(dir / "swap.png", 40, 40, kRed);
    auto s = add("swap.png", {100, 100});
    auto label = Label::create("reset", "Arial Rounded MT Bold", 24);
    stage->scene->addChild(label);
    stage->render();
    ASSERT_TRUE(near(stage->at(100, 100), kRed));

    int posted = 0;
    stage->harness->director().notifications().addObserver(this, kEventComeToForeground, [&] { ++posted; });
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(stage->graphics->handleEvent(other));
    EXPECT_EQ(posted, 0);

    // The file changed on disk: only a real reload shows the new picture.
    writeSolid(dir / "swap.png", 40, 40, kGreen);
    const Texture* before = s->texture().get();
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    EXPECT_TRUE(stage->graphics->handleEvent(reset));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(s->texture().get(), before);
    EXPECT_NE(sdlTextureOf(*label->texture()), nullptr);
    stage->render();
    EXPECT_TRUE(near(stage->at(100, 100), kGreen));
    stage->harness->director().notifications().removeObserver(this);
}

TEST_F(RenderTest, LabelTextIsWhiteTintedByTheNodeColourAndCachedBySpec) {
    auto label = Label::create("Brimlab", "Arial Rounded MT Bold", 48);
    label->setColor({255, 0, 0});
    label->setAnchor({0, 0});
    label->setPosition(100, 400);
    stage->scene->addChild(label);
    Size size = label->contentSize();
    EXPECT_GT(size.width, 48 * 2);
    EXPECT_GT(size.height, 30);
    EXPECT_LT(size.height, 120);

    stage->render();
    int red = 0, other = 0;
    for (float y = 400; y < 400 + size.height; y += 1)
        for (float x = 100; x < 100 + size.width; x += 1) {
            Color4 c = stage->at(x, y);
            if (c.r > 128 && c.g < 40 && c.b < 40) ++red;
            if (c.g > 40 || c.b > 40) ++other;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);

    auto same = Label::create("Brimlab", "Arial Rounded MT Bold", 48);
    EXPECT_EQ(same->texture(), label->texture());
    auto bigger = Label::create("Brimlab", "Arial Rounded MT Bold", 60);
    EXPECT_NE(bigger->texture(), label->texture());
    auto boxed = Label::create("Brimlab", "Arial Rounded MT Bold", 24, {300, 100});
    EXPECT_EQ(boxed->contentSize(), (Size{300, 100}));
    auto empty = Label::create("", "Arial Rounded MT Bold", 24);
    EXPECT_EQ(empty->contentSize().width, 0);
}

// Passes pictures and text through to the cache, counting the texts drawn.
class CountingGraphics final : public GraphicsBackend {
  public:
    explicit CountingGraphics(std::shared_ptr<SdlGraphics> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<Texture> texture(std::string_view name) override { return inner_->texture(name); }
    std::shared_ptr<Texture> text(const LabelSpec& spec) override {
        ++texts;
        return inner_->text(spec);
    }
    Size textSize(const LabelSpec& spec) override { return inner_->textSize(spec); }
    int texts = 0;

  private:
    std::shared_ptr<SdlGraphics> inner_;
};

// A label made, resized and given its text before it is drawn draws its text once, at its first draw, and
// its size is the drawn text's at every step (as the conclusion popup's label is made).
TEST_F(RenderTest, LabelDrawsItsTextOnceWhateverChangedBeforeItsFirstDraw) {
    auto counting = std::make_shared<CountingGraphics>(stage->graphics);
    stage->harness->director().setGraphics(counting);
    struct Case {
        const char* name;
        Size box;
    };
    const Case cases[] = {{"one line", {}}, {"wrapped", {300, 0}}, {"boxed", {730, 540}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::create("Hi", "Arial Rounded MT Bold", 40, c.box);
        const Size hi = label->contentSize();
        label->setFontSize(52);
        const Size bigHi = label->contentSize();
        label->setString("Water rises in the glass");
        const Size text = label->contentSize();
        EXPECT_EQ(counting->texts, 0) << "nothing is drawn before the label is";
        EXPECT_EQ(label->fileName(), "Water rises in the glass");
        label->setAnchor({0, 0});
        label->setPosition(10, 10);
        stage->scene->addChild(label);
        stage->render();
        stage->render();
        EXPECT_EQ(counting->texts, 1);
        EXPECT_EQ(label->contentSize(), text);
        EXPECT_EQ(label->texture()->size(), text);
        EXPECT_NE(sdlTextureOf(*label->texture()), nullptr);
        EXPECT_EQ(counting->texts, 1);

        // Each size is what a label made with that text and size straight away has.
        EXPECT_EQ(Label::create("Hi", "Arial Rounded MT Bold", 40, c.box)->texture()->size(), hi);
        EXPECT_EQ(Label::create("Hi", "Arial Rounded MT Bold", 52, c.box)->texture()->size(), bigHi);
        if (c.box.height == 0) {
            EXPECT_GT(bigHi.height, hi.height);
        }

        // Asked for before a draw, the texture is drawn there, and not again at the draw.
        label->setString("Air pushes");
        EXPECT_EQ(label->texture()->size(), label->contentSize());
        stage->render();
        EXPECT_EQ(counting->texts, 4);
        label->removeFromParent();
        counting->texts = 0;
    }
    // A label never shown (opacity 0) draws nothing.
    auto hidden = Label::create("Hi", "Arial Rounded MT Bold", 40, {730, 540});
    hidden->setOpacity(0);
    stage->scene->addChild(hidden);
    stage->render();
    EXPECT_EQ(counting->texts, 0);
    stage->harness->director().setGraphics(stage->graphics);
}

// How many pixels two frames of the same size differ in, and the first of them.
struct Differences {
    int count = 0, firstX = -1, firstY = -1;
};
Differences differences(const SDL_Surface& a, const SDL_Surface& b) {
    Differences d;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const auto* p = static_cast<const Uint8*>(a.pixels) + y * a.pitch + 4 * x;
            const auto* q = static_cast<const Uint8*>(b.pixels) + y * b.pitch + 4 * x;
            if (std::memcmp(p, q, 4) != 0 && d.count++ == 0) d.firstX = x, d.firstY = y;
        }
    return d;
}

// The first `count` frames of `drawn` are the same bytes as those of `expected`, frame by frame.
void expectSameFrames(const std::vector<SurfacePtr>& expected, const std::vector<SurfacePtr>& drawn,
                      size_t count) {
    ASSERT_LE(count, std::min(expected.size(), drawn.size()));
    for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const Differences d = differences(*expected[k], *drawn[k]);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
}

} // namespace

TEST_F(RenderTest, PictureEmbeddedInAParticleFileIsDecodedFromMemory) {
    writeSolid(dir / "dot.png", 24, 12, kGreen);
    std::ifstream in(dir / "dot.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = stage->graphics->textureFromMemory("burst.plist#texture", bytes);
    EXPECT_EQ(t->size(), (Size{24, 12}));
    EXPECT_EQ(stage->graphics->textureFromMemory("burst.plist#texture", bytes), t) << "cached by key";
    auto s = Sprite::create();
    s->setTexture(t);
    s->setPosition(100, 100);
    stage->scene->addChild(s);
    stage->render();
    EXPECT_TRUE(near(stage->at(100, 100), kGreen));
    // Bytes that are no picture give the placeholder, never null.
    auto bad = stage->graphics->textureFromMemory("bad#texture", {1, 2, 3});
    EXPECT_EQ(bad->size(), (Size{SdlGraphics::kPlaceholderSize, SdlGraphics::kPlaceholderSize}));
}

// A stretched picture is drawn from a stretched copy from its second frame on: the pixels must not change.
TEST_F(RenderTest, StretchedPictureLooksTheSameOnceItIsDrawnFromItsStretchedCopy) {
    struct Case {
        const char* name;
        float sx, sy;
        bool flipX;
        uint8_t opacity;
    };
    for (Case c : {Case{"doubled", 2, 2, false, 255}, Case{"wideFlippedDimmed", 3, 1.5f, true, 150}}) {
        SCOPED_TRACE(c.name);
        auto s = add("two.png", {512, 384});
        s->setScale(c.sx, c.sy);
        s->setFlipX(c.flipX);
        s->setOpacity(c.opacity);
        const Vec2 points[] = {
            {512 - 40 * c.sx, 384}, {512 + 40 * c.sx, 384}, {512 - 10 * c.sx, 384 + 8 * c.sy}};
        stage->render();
        std::vector<Color4> first;
        for (Vec2 p : points)
            first.push_back(stage->at(p.x, p.y));
        for (int frame = 0; frame < 3; ++frame)
            stage->render();
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_TRUE(near(stage->at(points[i].x, points[i].y), first[i]));
        // The left half is green unless flipped.
        EXPECT_TRUE(
            near(stage->at(points[0].x, points[0].y), c.flipX ? kBlue : kGreen, c.opacity == 255 ? 3 : 200));
        s->removeFromParent();
    }
}

// The memory report counts the stretched copies while they live: made on the second frame, let go a few
// seconds after the picture was last drawn so, and with the renderer.
TEST_F(RenderTest, StretchedCopiesAreCountedWhileTheyLive) {
    const StretchedCopies before = stretchedCopies();
    auto s = add("two.png", {512, 384});
    s->setScale(2, 3);
    stage->render();
    EXPECT_EQ(stretchedCopies().count, before.count);
    stage->render();
    EXPECT_EQ(stretchedCopies().count, before.count + 1);
    EXPECT_EQ(stretchedCopies().bytes, before.bytes + 4LL * 200 * 60);
    s->removeFromParent();
    for (int frame = 0; frame < 200; ++frame)
        stage->render();
    EXPECT_EQ(stretchedCopies().count, before.count);
    EXPECT_EQ(stretchedCopies().bytes, before.bytes);

    add("two.png", {512, 384})->setScale(2, 2);
    stage->render();
    stage->render();
    EXPECT_EQ(stretchedCopies().count, before.count + 1);
    stage.reset();
    EXPECT_EQ(stretchedCopies().count, before.count);
    EXPECT_EQ(stretchedCopies().bytes, before.bytes);
}

// The renderer's shortcuts (quads hidden under unblended ones left out, untextured rectangles filled) must
// give the very pixels of drawing every quad as geometry, at the design size and at an output of another
// size.
TEST(RenderShortcuts, SameFramesAsDrawingEveryQuadAsGeometry) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeSolid(dir / "board.png", 300, 200, {30, 90, 40, 255});
    writePng(dir / "star.png", 16, 16, [](int x, int y) {
        return Color4{255, 240, 0, uint8_t((x + y) * 8)};
    });
    writePng(dir / "two.png", 100, 20, [](int x, int) { return x < 50 ? kGreen : kBlue; });
    // A panel with round transparent corners and a half-transparent rim around a solid inside.
    writePng(dir / "panel.png", 200, 120, [](int x, int y) {
        const int dx = std::max({12 - x, x - 187, 0}), dy = std::max({12 - y, y - 107, 0});
        if (dx * dx + dy * dy > 144) return Color4{0, 0, 0, 0};
        if (x < 4 || y < 4 || x > 195 || y > 115) return Color4{200, 120, 40, 128};
        return Color4{uint8_t(x), 80, uint8_t(y), 255};
    });

    struct Case {
        const char* name;
        std::function<void(Scene&)> build;
    };
    auto layer = [](Scene& s, Color4 c, Rect r, int z, float scale = 1) {
        auto l = LayerColor::create(c, r.size.width, r.size.height);
        l->setPosition(r.origin);
        l->setScale(scale);
        s.addChild(l, z);
        return l;
    };
    auto sprite = [](Scene& s, const char* file, Vec2 at, int z, float degrees = 0) {
        auto p = Sprite::create(file);
        p->setPosition(at);
        p->setRotation(degrees);
        s.addChild(p, z);
        return p;
    };
    const Case cases[] = {
        {"rectangles at fractional edges",
         [&](Scene& s) {
             layer(s, {255, 255, 255, 255}, {0.3f, 0.6f, 1023.4f, 767.2f}, 0);
             layer(s, {200, 30, 30, 255}, {100.5f, 100.25f, 50.5f, 33.75f}, 1);
             layer(s, {30, 30, 200, 255}, {120.7f, 110.4f, 40.2f, 40.6f}, 2)->setOpacity(100);
             layer(s, {0, 200, 0, 255}, {300.49f, 299.51f, 0.6f, 12.3f}, 3);
             layer(s, {0, 200, 200, 255}, {400.1f, 200.9f, 10, 10}, 4, 3.3f);
             layer(s, {250, 120, 0, 255}, {-10.5f, -20.3f, 60.2f, 50.7f}, 5); // partly off the screen
         }},
        {"pictures under an opaque picture and an opaque layer",
         [&](Scene& s) {
             layer(s, {90, 90, 90, 255}, {0, 0, 1024, 768}, -1);
             for (int i = 0; i < 40; ++i)
                 sprite(s, "star.png", {350.5f + float(i % 8) * 40, 250.25f + float(i / 8) * 30}, 0,
                        float(i) * 17);
             // Just inside, just across and just outside the board's edges.
             for (float x : {363.f, 361.f, 358.f, 666.f, 664.f})
                 sprite(s, "star.png", {x, 400}, 0, 45);
             sprite(s, "board.png", {512.3f, 384.6f}, 1);
             // Drawn after the board, inside it: stays on top.
             sprite(s, "star.png", {512, 384}, 2, 30);
             sprite(s, "two.png", {500, 300}, 2, 10);
             layer(s, {250, 250, 250, 255}, {700, 100, 200, 150}, 3);
             sprite(s, "two.png", {800, 175}, 2, 5); // below the white layer, hidden
             sprite(s, "two.png", {800, 260}, 2, 5); // sticks out of it
         }},
        {"pictures under a panel with a solid inside",
         [&](Scene& s) {
             layer(s, {90, 90, 90, 255}, {0, 0, 1024, 768}, -1);
             // Stars over the whole of each panel, its rim and corners included.
             for (Vec2 centre : {Vec2{300, 500}, Vec2{700, 500}, Vec2{300, 200}, Vec2{700, 200}})
                 for (int i = 0; i < 63; ++i)
                     sprite(s, "star.png",
                            {centre.x - 125 + float(i % 9) * 31, centre.y - 72 + float(i / 9) * 24}, 0,
                            float(i) * 23);
             auto wide = sprite(s, "panel.png", {300.4f, 500.2f}, 1);
             wide->setScale(1.17f, 1);
             auto flipped = sprite(s, "panel.png", {700, 500}, 1);
             flipped->setFlipX(true);
             flipped->setFlipY(true);
             sprite(s, "panel.png", {300, 200}, 1)->setOpacity(150);         // faded: hides nothing
             sprite(s, "panel.png", {700, 200}, 1)->setColor({255, 128, 0}); // tinted: still solid
             // A bar showing the lower 40 % of the panel hides only what lies under that part.
             for (int i = 0; i < 30; ++i)
                 sprite(s, "star.png", {420 + float(i % 6) * 36, 320 + float(i / 6) * 24}, 0, float(i) * 31);
             auto bar = ProgressTimer::create(Sprite::create("panel.png"));
             bar->setMidpoint({0, 0});
             bar->setBarChangeRate({0, 1});
             bar->setPercentage(40);
             bar->setPosition(512, 370);
             bar->setScale(1.2f);
             s.addChild(bar, 1);
         }},
        // One batch mixing quads SDL copies as rectangles (unturned, flipped) with quads it draws as
        // triangles (turned by a quarter or a half, just off the axes, at an angle), tinted and faded ones
        // among them: the renderer draws the triangles itself and leaves the rectangles to SDL, in order.
        {"turned pictures among pictures copied as rectangles",
         [&](Scene& s) {
             layer(s, {90, 90, 90, 255}, {0, 0, 1024, 768}, -1);
             const float angles[] = {0, 90, 180, 270, 0.01f, 359.99f, 45, 0, 200};
             for (int i = 0; i < 36; ++i) {
                 // Close enough to overlap: the order of the draws shows.
                 auto p = sprite(s, "two.png", {300.5f + float(i % 9) * 37, 220.25f + float(i / 9) * 13}, 0,
                                 angles[i % 9]);
                 p->setScale(i % 4 == 3 ? 2.5f : 1);
                 if (i % 5 == 1) p->setOpacity(120);
                 if (i % 7 == 2) p->setColor({255, 100, 30});
                 if (i % 6 == 4) p->setFlipX(true);
             }
         }},
    };
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{700, 500}})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << w << " x " << h);
            Stage stage(w, h);
            ASSERT_TRUE(stage.renderer);
            c.build(*stage.scene);
            stage.renderer->setShortcuts(false);
            stage.render();
            SurfacePtr reference = std::move(stage.frame);
            stage.renderer->setShortcuts(true);
            stage.render();
            ASSERT_TRUE(reference && stage.frame);
            const Differences d = differences(*reference, *stage.frame);
            EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
        }
    resetAssetSearchPath();
}

// The snapshot of a frame's unchanged first batches: over a sequence of frames in which something under the
// top changes, each frame must equal the same frame drawn in full.
TEST(RenderShortcuts, SnapshotOfUnchangedBatchesGivesTheFramesDrawnInFull) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeSolid(dir / "board.png", 300, 200, {30, 90, 40, 255});
    writePng(dir / "star.png", 16, 16, [](int x, int y) {
        return Color4{255, 240, 0, uint8_t((x + y) * 8)};
    });
    writePng(dir / "veil.png", 256, 192, [](int x, int y) {
        return Color4{uint8_t(x), 40, uint8_t(y), uint8_t(60 + (x + y) % 190)};
    });

    writePng(dir / "dot.png", 12, 12, [](int x, int y) {
        return Color4{40, 200, uint8_t(x * 20), uint8_t(255 - y * 10)};
    });

    // The nodes a step changes.
    struct Nodes {
        std::vector<std::shared_ptr<Sprite>> still;
        std::shared_ptr<Sprite> board, veil, spinner;
        std::shared_ptr<Label> label;
    };
    auto build = [](Scene& s, Nodes& n) {
        s.addChild(LayerColor::create({90, 90, 90, 255}, 1024, 768), -1);
        auto add = [&](const char* file, Vec2 at, float degrees, int z) {
            auto p = Sprite::create(file);
            p->setPosition(at);
            p->setRotation(degrees);
            s.addChild(p, z);
            return p;
        };
        // Rotated pictures that stay, each its own batch (the pictures alternate).
        for (int i = 0; i < 6; ++i)
            n.still.push_back(
                add(i % 2 ? "dot.png" : "star.png", {100 + float(i) * 60, 600}, float(i) * 20, 0));
        // Batches of two: one picture under the board, the other outside it; a third batch wholly under it.
        for (int i = 0; i < 2; ++i) {
            const char* file = i % 2 ? "dot.png" : "star.png";
            add(file, {480 + float(i) * 40, 380}, 30, 1);
            add(file, {100 + float(i) * 40, 100}, 30, 1);
        }
        add("star.png", {560, 400}, 10, 1);
        n.label = Label::create("bad", "Arial Rounded MT Bold", 30, {200, 60});
        n.label->setPosition(200, 200);
        s.addChild(n.label, 2);
        n.veil = add("veil.png", {512, 384}, 0, 3);
        n.veil->setScale(8, 4); // stretched well beyond the screen, as a popup's veil
        n.veil->setOpacity(150);
        // Under the board, so that the board is in the batches that follow a change on every frame.
        n.spinner = add("star.png", {900, 700}, 0, 4);
        n.board = add("board.png", {512, 384}, 0, 5);
    };
    // What changes before frame k; the spinner turns on every frame.
    auto step = [](int k, Nodes& n) {
        n.spinner->setRotation(float(k) * 13);
        if (k == 4) n.board->setPosition(662, 384); // part of what it hid comes out
        if (k == 6) n.label->setString("dab");   // a new text of the same size in a batch the snapshot holds
        if (k == 8) n.still[2]->setRotation(77); // a still picture turns
        if (k == 10) n.veil->setOpacity(100);
        if (k == 12) n.board->setVisible(false);
    };
    // One renderer draws each frame twice: in full (the reference), then with its shortcuts, whose state
    // carries over from one frame to the next as in a game.
    Stage stage(1024, 768);
    ASSERT_TRUE(stage.renderer);
    Nodes n;
    build(*stage.scene, n);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        step(k, n);
        stage.harness->step();
        stage.harness->director().draw(stage.list);
        stage.renderer->setShortcuts(false);
        stage.renderer->clear();
        stage.renderer->submit(stage.list);
        SurfacePtr full = stage.renderer->capture();
        stage.renderer->setShortcuts(true);
        stage.renderer->clear();
        stage.renderer->submit(stage.list);
        SurfacePtr quick = stage.renderer->capture();
        ASSERT_TRUE(full && quick);
        const Differences d = differences(*full, *quick);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
    resetAssetSearchPath();
}

// A stretched picture drawn from its stretched copy keeps its place among the quads of its batch: drawn
// after the quads queued before it, so that it covers them where they overlap.
TEST(RenderShortcuts, StretchedCopyKeepsItsPlaceInItsBatch) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writePng(dir / "two.png", 100, 20, [](int x, int) { return x < 50 ? kGreen : kBlue; });
    Stage stage(1024, 768);
    ASSERT_TRUE(stage.renderer);
    // One picture twice, one batch: the first as it is, the second stretched over it.
    auto first = Sprite::create("two.png");
    first->setPosition(500, 400);
    stage.scene->addChild(first, 0);
    auto stretched = Sprite::create("two.png");
    stretched->setPosition(600, 400); // its green half over the first one's blue half
    stretched->setScale(3, 2);
    stage.scene->addChild(stretched, 1);

    stage.renderer->setShortcuts(false);
    stage.render();
    EXPECT_TRUE(near(stage.at(530, 400), kGreen)) << "the stretched picture is on top";
    stage.renderer->setShortcuts(true);
    for (int frame = 0; frame < 3; ++frame) { // its copy is made on its second frame in a row
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        stage.render();
        EXPECT_TRUE(near(stage.at(530, 400), kGreen));
        EXPECT_TRUE(near(stage.at(700, 400), kBlue));
    }
    resetAssetSearchPath();
}

namespace {

// A 400 x 300 decoration: a clear top (its pixels coloured but fully transparent), an opaque block at the
// bottom left with a soft edge to its right, and a half-transparent ring across tile edges.
Color4 decoration(int x, int y) {
    const int dx = x - 260, dy = y - 90;
    if (dx * dx + dy * dy < 50 * 50 && dx * dx + dy * dy > 30 * 30)
        return {200, uint8_t(x % 256), 30, uint8_t(90 + (x + y) % 120)};
    if (y < 150) return {uint8_t(x % 256), uint8_t(y), 200, 0};
    if (x < 200) return {uint8_t(y % 256), 150, uint8_t(x), 255};
    if (x < 230) return {250, 80, 10, uint8_t(255 - (x - 200) * 8)};
    return {0, 0, 0, 0};
}

} // namespace

// The tiles of a large picture with transparent parts are known once it is made: fully transparent, fully
// opaque or neither. Small pictures and opaque ones have none.
TEST(RenderShortcuts, LargePicturesKnowTheirClearAndSolidTiles) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writePng(dir / "decor.png", 400, 300, decoration);
    writePng(dir / "small.png", 100, 100, decoration);
    writeSolid(dir / "solid.png", 400, 300, kRed);
    Stage stage(1024, 768);
    ASSERT_TRUE(stage.renderer);
    const PictureTiles* tiles = sdlPictureTiles(*stage.graphics->texture("decor.png"));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->columns, 13); // 400 / 32, the last one 16 wide
    EXPECT_EQ(tiles->rows, 10);    // 300 / 32, the last one 12 high
    struct Case {
        int column, row;
        PictureTiles::Kind kind;
    };
    const Case cases[] = {
        {0, 0, PictureTiles::Empty},  // coloured but transparent pixels
        {12, 9, PictureTiles::Empty}, // the last, partial tile
        {0, 5, PictureTiles::Solid},  {5, 9, PictureTiles::Solid},
        {6, 5, PictureTiles::Mixed}, // the soft edge
        {8, 2, PictureTiles::Mixed}, // the ring
        {4, 4, PictureTiles::Mixed}, // rows 128 to 159: clear above 150, solid below
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles->at(c.column, c.row), c.kind) << "tile " << c.column << ", " << c.row;
    EXPECT_FALSE(sdlPictureTiles(*stage.graphics->texture("small.png")));
    EXPECT_FALSE(sdlPictureTiles(*stage.graphics->texture("solid.png")));
    resetAssetSearchPath();
}

// A large blended picture drawn at its own size goes tile by tile (its clear tiles left out, its solid ones
// copied unblended when untinted at full opacity): every pixel must be that of drawing it whole as geometry,
// over a busy background, wherever it lies and however it is turned or tinted.
TEST(RenderShortcuts, PictureDrawnByItsTilesGivesTheSamePixelsAsOneDraw) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writePng(dir / "decor.png", 400, 300, decoration);
    writePng(dir / "ground.png", 1024, 768, [](int x, int y) {
        return Color4{uint8_t(x * 7 % 256), uint8_t(y * 3 % 256), uint8_t((x + y) % 256), 255};
    });
    struct Case {
        const char* name;
        Vec2 at;
        float degrees = 0;
        bool flipX = false, flipY = false;
        Color3 tint{255, 255, 255};
        uint8_t opacity = 255;
    };
    const Case cases[] = {
        {"on whole pixels", {300, 400}},
        {"between pixels", {300.3f, 400.7f}},
        {"half off the screen, between pixels", {-50.6f, 760.4f}},
        {"off the right and bottom", {1000.5f, 20.25f}},
        {"tinted", {300, 400}, 0, false, false, {255, 128, 0}},
        {"faded", {300.5f, 400}, 0, false, false, {255, 255, 255}, 150},
        {"flipped across", {300, 400}, 0, true},
        {"flipped up and down", {300, 400.5f}, 0, false, true},
        {"turned over", {512.3f, 384}, 180},
        {"turned over on whole pixels", {512, 384}, 180},
        {"turned over between rows", {512, 384.5f}, 180},
        {"flipped both ways between pixels", {512.3f, 384.3f}, 0, true, true},
        {"a quarter turn", {512, 384}, 90},
        {"three quarters, between pixels", {512.4f, 384.7f}, 270},
        {"a quarter turn, flipped", {300.5f, 400}, 90, true},
    };
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{700, 500}})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << w << " x " << h);
            Stage stage(w, h);
            ASSERT_TRUE(stage.renderer);
            auto ground = Sprite::create("ground.png");
            ground->setPosition(512, 384);
            stage.scene->addChild(ground, 0);
            auto decor = Sprite::create("decor.png");
            decor->setPosition(c.at);
            decor->setRotation(c.degrees);
            decor->setFlipX(c.flipX);
            decor->setFlipY(c.flipY);
            decor->setColor(c.tint);
            decor->setOpacity(c.opacity);
            stage.scene->addChild(decor, 1);
            stage.renderer->setShortcuts(false);
            stage.render();
            SurfacePtr whole = std::move(stage.frame);
            stage.renderer->setShortcuts(true);
            // At another size the picture is stretched: drawn from its stretched copy from the second frame
            // on, which is checked apart.
            for (int frame = 0; frame < (w == 1024 ? 3 : 1); ++frame) {
                stage.render();
                ASSERT_TRUE(whole && stage.frame);
                const Differences d = differences(*whole, *stage.frame);
                EXPECT_EQ(d.count, 0)
                    << "frame " << frame << ", first at pixel (" << d.firstX << ", " << d.firstY << ")";
            }
        }
    resetAssetSearchPath();
}

namespace {

// A busy opaque ground and a half-transparent veil stretched over part of it, as a popup's.
void writeGroundAndVeil(const test::TempDir& dir) {
    writePng(dir / "ground.png", 1024, 768, [](int x, int y) {
        return Color4{uint8_t(x * 7 % 256), uint8_t(y * 3 % 256), uint8_t((x + y) % 256), 255};
    });
    writePng(dir / "veil.png", 256, 192, [](int x, int y) {
        return Color4{uint8_t(x), 40, uint8_t(y), uint8_t(60 + (x + y) % 190)};
    });
    writePng(dir / "other.png", 200, 100, [](int x, int y) {
        return Color4{30, uint8_t(x), uint8_t(y * 2), uint8_t(100 + x % 150)};
    });
}

// The busy ground ("ground.png") over the whole screen, at the bottom.
std::shared_ptr<Sprite> addGround(Scene& scene) {
    auto ground = Sprite::create("ground.png");
    ground->setPosition(512, 384);
    scene.addChild(ground, 0);
    return ground;
}

std::shared_ptr<Sprite> addStretched(Scene& scene, const char* file, Vec2 at, float sx, float sy, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    s->setScale(sx, sy);
    s->setOpacity(150);
    scene.addChild(s, z);
    return s;
}

} // namespace

// A stretched picture hidden under an opaque layer is asked for but not painted: its stretched copy is made
// only when a frame paints it, and then shows the very pixels it would have shown had it never been hidden
// (the copy is due from its second frame in a row, hidden or not).
TEST(RenderShortcuts, HiddenStretchedPictureIsCopiedOnlyWhenPainted) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    constexpr int kFrames = 6;
    auto build = [](Stage& stage) {
        addGround(*stage.scene);
        addStretched(*stage.scene, "veil.png", {500, 400}, 2, 2, 1);
        auto cover = LayerColor::create({20, 200, 90, 255}, 700, 500);
        cover->setPosition(150, 150);
        stage.scene->addChild(cover, 2);
        return cover;
    };
    // The frames as drawn with the veil never hidden.
    std::vector<SurfacePtr> reference;
    {
        Stage stage(1024, 768);
        ASSERT_TRUE(stage.renderer);
        build(stage)->setVisible(false);
        for (int k = 0; k < kFrames; ++k) {
            stage.render();
            reference.push_back(std::move(stage.frame));
        }
    }
    struct Case {
        const char* name;
        std::vector<int> covered; // the frames the layer hides the veil in
    };
    const Case cases[] = {
        {"hidden from the start, then shown", {0, 1, 2, 3}},
        {"hidden on its second frame only", {1}},
        {"shown, hidden, shown again", {1, 2}},
        {"hidden on its first frame only", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StretchedCopies before = stretchedCopies();
        Stage stage(1024, 768);
        ASSERT_TRUE(stage.renderer);
        auto cover = build(stage);
        bool madeYet = false;
        for (int k = 0; k < kFrames; ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << k);
            const bool covered = std::find(c.covered.begin(), c.covered.end(), k) != c.covered.end();
            cover->setVisible(covered);
            stage.render();
            ASSERT_TRUE(stage.frame);
            // A copy is made on the first frame from the second on that paints the veil, never before.
            madeYet |= !covered && k >= 1;
            EXPECT_EQ(stretchedCopies().count, before.count + (madeYet ? 1 : 0));
            if (covered) continue;
            const Differences d = differences(*reference[size_t(k)], *stage.frame);
            EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
        }
    }
    resetAssetSearchPath();
}

// Stretched copies are kept within a byte budget: over it, the least recently painted one goes; painted
// again, it is made again with the same pixels. A copy the frame paints is never dropped.
TEST(RenderShortcuts, StretchedCopiesKeepWithinTheirBudget) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    const StretchedCopies before = stretchedCopies();
    Stage stage(1024, 768);
    ASSERT_TRUE(stage.renderer);
    addGround(*stage.scene);
    auto veil = addStretched(*stage.scene, "veil.png", {500, 400}, 2, 2, 1);      // a 512 x 384 copy
    auto other = addStretched(*stage.scene, "other.png", {400, 300}, 2.5f, 3, 1); // a 500 x 300 copy
    stage.renderer->setStretchedCopyBudget(4LL * 512 * 384);
    struct Step {
        bool veil, other;
        long copies; // alive after the frame
    };
    const Step steps[] = {
        {true, false, 0}, {true, false, 1}, {true, false, 1}, // the veil's copy made on its second frame
        {false, true, 1}, {false, true, 1},                   // the other's made, the veil's dropped
        {true, false, 1}, {true, false, 1},                   // the veil's made again, the other's dropped
        {true, true, 2},  {true, true, 2},                    // both painted: both kept, over the budget
        {true, false, 1},                                     // back within it
    };
    std::vector<SurfacePtr> frames;
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        veil->setVisible(steps[k].veil);
        other->setVisible(steps[k].other);
        stage.render();
        ASSERT_TRUE(stage.frame);
        EXPECT_EQ(stretchedCopies().count, before.count + steps[k].copies);
        frames.push_back(std::move(stage.frame));
    }
    // The veil alone, drawn from its first copy (frame 2) and from the one made again (5, 6, 9).
    for (auto [first, again] : {std::pair{2, 5}, std::pair{2, 6}, std::pair{2, 9}}) {
        SCOPED_TRACE(testing::Message() << "frame " << again << " against frame " << first);
        const Differences d = differences(*frames[size_t(first)], *frames[size_t(again)]);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
    resetAssetSearchPath();
}

// Only the part of a quad on the output needs covering: a backdrop larger than the screen under an opaque
// layer the size of the screen is left out (its stretched copy never made), and one under a layer a pixel
// short of an edge is still drawn there. Either way the frames are those drawn in full.
TEST(RenderShortcuts, PictureLargerThanTheScreenIsHiddenByALayerTheSizeOfTheScreen) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        Rect layer;
        bool hidden;
    };
    const Case cases[] = {
        {"the screen", {0, 0, 1024, 768}, true},
        {"beyond the screen", {-20, -3000, 1100, 4608}, true},
        {"a pixel short on the right", {0, 0, 1023, 768}, false},
        {"a pixel short at the top", {0, 0, 1024, 767}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StretchedCopies before = stretchedCopies();
        Stage stage(1024, 768);
        ASSERT_TRUE(stage.renderer);
        auto backdrop = Sprite::create("ground.png");
        backdrop->setPosition(384, 512);
        backdrop->setScale(2);
        stage.scene->addChild(backdrop, 0);
        auto layer = LayerColor::create({250, 250, 250, 255}, c.layer.size.width, c.layer.size.height);
        layer->setPosition(c.layer.origin);
        stage.scene->addChild(layer, 1);
        stage.renderer->setShortcuts(false);
        stage.render();
        SurfacePtr full = std::move(stage.frame);
        stage.renderer->setShortcuts(true);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            stage.render();
            ASSERT_TRUE(full && stage.frame);
            const Differences d = differences(*full, *stage.frame);
            EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
        }
        EXPECT_EQ(stretchedCopies().count, before.count + (c.hidden ? 0 : 1));
    }
    resetAssetSearchPath();
}

// The renderer's own blend of a stretched copy must give the bytes of SDL's blit with the same colour and
// opacity: every channel value against every other (random pixels), into pixels with and without alpha,
// rows whose width is no multiple of four, untinted and tinted, faint and at full opacity when tinted.
TEST(RenderShortcuts, OwnBlendGivesTheBytesOfSdlsBlit) {
    struct Case {
        const char* name;
        Color4 colour;
        Uint32 target;
        // Every source alpha against every destination value, and a tail; a large blend shares its rows
        // among threads, in bands that need not divide its height.
        int w = 259, h = 257, threads = 1;
    };
    const Case cases[] = {
        {"veil", {255, 255, 255, 150}, SDL_PIXELFORMAT_ARGB8888},
        {"a whole screen's veil, rows shared by four threads",
         {255, 255, 255, 150},
         SDL_PIXELFORMAT_ARGB8888,
         1027,
         769,
         4},
        {"tinted into pixels without alpha, three threads",
         {60, 255, 200, 77},
         SDL_PIXELFORMAT_RGB888,
         601,
         333,
         3},
        {"tinted, half opaque", {200, 90, 17, 128}, SDL_PIXELFORMAT_ARGB8888},
        {"tinted, full opacity", {10, 250, 128, 255}, SDL_PIXELFORMAT_ARGB8888},
        {"faintest", {255, 255, 255, 1}, SDL_PIXELFORMAT_ARGB8888},
        {"invisible", {255, 255, 255, 0}, SDL_PIXELFORMAT_ARGB8888},
        {"veil into pixels without alpha", {255, 255, 255, 150}, SDL_PIXELFORMAT_RGB888},
        {"tinted into pixels without alpha", {60, 255, 200, 77}, SDL_PIXELFORMAT_RGB888},
    };
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int kW = c.w, kH = c.h;
        SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.target));
        SurfacePtr own(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.target));
        ASSERT_TRUE(src && expected && own);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Alpha runs through every value along each row, the rest at random.
                const uint32_t alpha = uint32_t(x + y) % 256;
                static_cast<uint32_t*>(src->pixels)[y * src->pitch / 4 + x] = alpha << 24 | (next() >> 8);
                uint32_t under = next();
                if (c.target == SDL_PIXELFORMAT_RGB888) under &= 0xffffff;
                static_cast<uint32_t*>(expected->pixels)[y * expected->pitch / 4 + x] = under;
                static_cast<uint32_t*>(own->pixels)[y * own->pitch / 4 + x] = under;
            }
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src.get(), c.colour.r, c.colour.g, c.colour.b);
        SDL_SetSurfaceAlphaMod(src.get(), c.colour.a);
        ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, expected.get(), nullptr), 0);
        blendModulated(static_cast<const uint32_t*>(src->pixels), src->pitch,
                       static_cast<uint32_t*>(own->pixels), own->pitch, kW, kH, c.colour,
                       c.target == SDL_PIXELFORMAT_ARGB8888, c.threads);
        const Differences d = differences(*expected, *own);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
}

// Untinted at full opacity, SDL's blit blends a picture pixel by pixel: every source alpha (clear and opaque
// among them) against every destination value, in tables of sizes that leave tails and share rows.
TEST(RenderShortcuts, OwnPixelAlphaBlendGivesTheBytesOfSdlsBlit) {
    struct Case {
        const char* name;
        int w, h, threads;
    };
    const Case cases[] = {
        {"every alpha along the rows, a tail of three", 259, 257, 1},
        {"a popup's box, rows shared by four threads", 937, 541, 4},
        {"narrower than four pixels", 3, 300, 1},
    };
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr own(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(src && expected && own);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint32_t alpha = uint32_t(x + y) % 256;
                static_cast<uint32_t*>(src->pixels)[y * src->pitch / 4 + x] = alpha << 24 | (next() >> 8);
                const uint32_t under = next();
                static_cast<uint32_t*>(expected->pixels)[y * expected->pitch / 4 + x] = under;
                static_cast<uint32_t*>(own->pixels)[y * own->pitch / 4 + x] = under;
            }
        SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, expected.get(), nullptr), 0);
        blendPixelAlpha(static_cast<const uint32_t*>(src->pixels), src->pitch,
                        static_cast<uint32_t*>(own->pixels), own->pitch, c.w, c.h, c.threads);
        const Differences d = differences(*expected, *own);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
}

// A large stretched picture on whole pixels (a popup's veil, twice the screen's width, half of it off the
// screen) is drawn from its copy from its first frame, and every frame is the one drawn as geometry. One of
// a fractional size is drawn directly on its first frame, as geometry, and from its copy (whose size is
// rounded, not truncated as SDL's own stretch is) from its second.
TEST(RenderShortcuts, LargeVeilOnWholePixelsIsCopiedOnItsFirstFrame) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        float sx, sy;
        Color4 colour;
        bool atOnce;
    };
    const Case cases[] = {
        {"veil twice as wide, half off the screen", 8, 4, {255, 255, 255, 150}, true},
        {"inside the screen, tinted", 3, 3, {250, 128, 30, 200}, true},
        {"fractional size", 7.9f, 3.93f, {255, 255, 255, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SurfacePtr> frames[2];
        for (bool shortcuts : {false, true}) {
            const StretchedCopies before = stretchedCopies();
            Stage stage(1024, 768);
            ASSERT_TRUE(stage.renderer);
            stage.renderer->setShortcuts(shortcuts);
            auto ground = addGround(*stage.scene);
            auto veil = addStretched(*stage.scene, "veil.png", {512, 384}, c.sx, c.sy, 1);
            veil->setColor({c.colour.r, c.colour.g, c.colour.b});
            veil->setOpacity(c.colour.a);
            for (int k = 0; k < 3; ++k) {
                // The ground moves under the veil, so that each frame blends over other pixels.
                ground->setPosition(512 + float(k), 384);
                stage.render();
                ASSERT_TRUE(stage.frame);
                frames[shortcuts].push_back(std::move(stage.frame));
                if (shortcuts) {
                    EXPECT_EQ(stretchedCopies().count, before.count + (k > 0 || c.atOnce ? 1 : 0))
                        << "frame " << k;
                }
            }
        }
        expectSameFrames(frames[0], frames[1], c.atOnce ? frames[0].size() : 1);
    }
    resetAssetSearchPath();
}

// A blended picture stretched to a size it has not kept for two frames (a popup's box on its first frame,
// a picture growing in) is stretched and blended by the renderer itself: every frame the one SDL draws from
// the geometry, also once the picture is back at its own size, which SDL then copies unscaled.
TEST(RenderShortcuts, StretchedPictureOnItsFirstFramesIsSdlsStretch) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        const char* file;
        Vec2 at;
        Color4 colour;
        std::vector<Vec2> scales; // one per frame
    };
    const Case cases[] = {
        {"a popup's box, wider by 17 %, at a fractional height",
         "other.png",
         {512, 380.919556f},
         {255, 255, 255, 255},
         {{1.17f, 1}, {1.17f, 1}, {1.17f, 1}}},
        {"growing in untinted, then at its own size",
         "veil.png",
         {500.5f, 300.25f},
         {255, 255, 255, 255},
         {{0.5f, 0.5f}, {0.83f, 0.8f}, {1.3f, 1.31f}, {1, 1}, {1, 1}}},
        {"tinted and faded, shrinking to its own size",
         "veil.png",
         {400, 420},
         {200, 90, 17, 128},
         {{2.1f, 1.7f}, {1.5f, 1.5f}, {1.2f, 1.1f}, {1, 1}}},
        {"faded, partly off the screen",
         "other.png",
         {30, 700},
         {255, 255, 255, 150},
         {{1.6f, 1.4f}, {1.7f, 1.4f}}},
        {"shrunk to a sliver", "other.png", {700, 100}, {255, 255, 255, 255}, {{0.02f, 3}, {0.03f, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SurfacePtr> frames[2];
        for (bool shortcuts : {false, true}) {
            Stage stage(1024, 768);
            ASSERT_TRUE(stage.renderer);
            stage.renderer->setShortcuts(shortcuts);
            auto ground = addGround(*stage.scene);
            auto picture = addStretched(*stage.scene, c.file, c.at, 1, 1, 1);
            picture->setColor({c.colour.r, c.colour.g, c.colour.b});
            picture->setOpacity(c.colour.a);
            for (size_t k = 0; k < c.scales.size(); ++k) {
                ground->setPosition(512 + float(k), 384);
                picture->setScale(c.scales[k].x, c.scales[k].y);
                stage.render();
                ASSERT_TRUE(stage.frame);
                frames[shortcuts].push_back(std::move(stage.frame));
            }
        }
        expectSameFrames(frames[0], frames[1], frames[0].size());
    }
    resetAssetSearchPath();
}

// The renderer's own bilinear stretch (made on several threads for a large copy) must give the bytes of
// SDL's: enlarged, shrunk, stretched one way only, from part of a picture, from the smallest picture.
TEST(RenderShortcuts, OwnStretchGivesTheBytesOfSdlsStretch) {
    struct Case {
        const char* name;
        SDL_Rect from; // in a 300 x 200 picture
        int w, h, threads;
    };
    const Case cases[] = {
        {"doubled across only", {0, 0, 300, 200}, 600, 200, 1},
        {"a popup's panel, wider by 17 %", {0, 0, 300, 200}, 351, 200, 3},
        {"shrunk", {0, 0, 300, 200}, 97, 61, 2},
        {"part, enlarged many times", {37, 51, 5, 3}, 401, 299, 4},
        {"the smallest part", {299 - 2, 199 - 2, 2, 2}, 7, 5, 1},
        {"more threads than rows", {10, 10, 200, 100}, 50, 3, 8},
        // Large enough for the rows to be shared, in bands that need not divide the height.
        {"a whole screen's width, four threads", {0, 0, 300, 200}, 1024, 400, 4},
        {"part, enlarged to many bands of rows, three threads", {20, 30, 150, 111}, 700, 333, 3},
    };
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(picture);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            static_cast<uint32_t*>(picture->pixels)[y * picture->pitch / 4 + x] = next();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr own(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(expected && own);
        ASSERT_EQ(SDL_SoftStretchLinear(picture.get(), &c.from, expected.get(), nullptr), 0);
        const auto* first = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(picture->pixels) +
                                                              c.from.y * picture->pitch + 4 * c.from.x);
        stretchLinear(first, picture->pitch, c.from.w, c.from.h, static_cast<uint32_t*>(own->pixels),
                      own->pitch, c.w, c.h, c.threads);
        const Differences d = differences(*expected, *own);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
}

// A label with a box gets a texture of the box's size holding its text at the top, clear where the text
// does not reach and cut where it goes beyond: the pixels SDL's own conversion of the text so placed gives.
TEST(RenderText, BoxedLabelIsItsTextInItsBox) {
    struct Case {
        const char* name;
        const char* text;
        Size box;
        TextAlign align;
    };
    const Case cases[] = {
        {"box wider and taller than the text", "Salt", {300, 120}, TextAlign::Center},
        {"box cutting the lines below", "one two three four five six seven", {110, 40}, TextAlign::Left},
        {"box as tall as nothing is written", "A", {64, 200}, TextAlign::Right},
    };
    Stage stage(1024, 768);
    ASSERT_TRUE(stage.renderer);
    TextRenderer reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelSpec spec{c.text, "Arial Rounded MT Bold", 30, c.box, c.align};
        std::shared_ptr<Texture> label = stage.graphics->text(spec);
        SDL_Texture* tex = label ? sdlTextureOf(*label) : nullptr;
        ASSERT_TRUE(tex);
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(tex, nullptr, nullptr, &w, &h), 0);
        ASSERT_EQ(w, int(c.box.width));
        ASSERT_EQ(h, int(c.box.height));
        TextStyle style;
        style.family = spec.font;
        style.size = spec.size;
        style.wrapWidth = c.box.width;
        style.align = c.align == TextAlign::Left    ? TextStyle::Align::Left
                      : c.align == TextAlign::Right ? TextStyle::Align::Right
                                                    : TextStyle::Align::Center;
        std::shared_ptr<SDL_Surface> text = reference.render(c.text, style);
        ASSERT_TRUE(text);
        SurfacePtr boxed(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(boxed);
        SDL_Rect all{0, 0, text->w, text->h};
        SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
        ASSERT_EQ(SDL_BlitSurface(text.get(), &all, boxed.get(), nullptr), 0);
        SurfacePtr expected(SDL_ConvertSurfaceFormat(boxed.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        ASSERT_TRUE(expected);
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(tex, nullptr, &pixels, &pitch), 0);
        int wrong = 0, ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t got =
                    static_cast<const uint32_t*>(pixels)[size_t(y) * size_t(pitch / 4) + size_t(x)];
                const uint32_t want = static_cast<const uint32_t*>(
                    expected->pixels)[size_t(y) * size_t(expected->pitch / 4) + size_t(x)];
                wrong += got != want;
                ink += (got >> 24) != 0;
            }
        SDL_UnlockTexture(tex);
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(ink, 0) << "the text is drawn";
        EXPECT_FALSE(label->opaque());
    }
}

// Part of the renderer's own stretch gives those very pixels of the whole: parts at each edge, inside,
// reaching beyond the whole (clipped to it), on several threads.
TEST(RenderShortcuts, PartOfOwnStretchGivesThosePixelsOfTheWhole) {
    struct Case {
        const char* name;
        SDL_Rect part; // of a 701 x 333 stretch of a 300 x 200 picture
        int threads;
    };
    const Case cases[] = {
        {"the left half", {0, 0, 350, 333}, 1},      {"the right edge", {500, 0, 201, 333}, 3},
        {"the top rows", {0, 0, 701, 40}, 2},        {"the bottom rows", {0, 300, 701, 33}, 4},
        {"inside", {123, 77, 211, 101}, 4},          {"the last column only", {700, 0, 1, 333}, 1},
        {"beyond the whole", {650, 320, 90, 40}, 2},
    };
    constexpr int kW = 701, kH = 333;
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> picture(300 * 200);
    for (uint32_t& p : picture)
        p = next();
    std::vector<uint32_t> whole(size_t(kW) * kH);
    stretchLinear(picture.data(), 300 * 4, 300, 200, whole.data(), kW * 4, kW, kH, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int x0 = c.part.x, y0 = c.part.y;
        const int w = std::min(c.part.w, kW - x0), h = std::min(c.part.h, kH - y0);
        // A row longer than the part: what lies beyond it is left as it was.
        const int pitch = w + 3;
        std::vector<uint32_t> part(size_t(pitch) * size_t(h), 0xdeadbeef);
        stretchLinear(picture.data(), 300 * 4, 300, 200, part.data(), pitch * 4, kW, kH, c.part.x, c.part.y,
                      c.part.w, c.part.h, c.threads);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < pitch; ++x) {
                const uint32_t want = x < w ? whole[size_t(y0 + y) * kW + size_t(x0 + x)] : 0xdeadbeef;
                wrong += part[size_t(y) * size_t(pitch) + size_t(x)] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A large stretched picture on whole pixels partly off the output (a popup's veil twice the screen's width)
// keeps only the part of its copy on the output, and every frame is the one drawn as geometry: off each
// edge, off all of them, blended by the renderer (faded) or by SDL (at full opacity). Moved so that another
// part shows, the copy is made again whole, with the frames still the same.
TEST(RenderShortcuts, StretchedCopyHoldsOnlyWhatLiesOnTheOutput) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        float sx, sy; // of the 256 x 192 veil
        Vec2 at, movedTo;
        int opacity;
        int shownW, shownH; // the part of the copy held, in pixels, before it moves
    };
    const Case cases[] = {
        {"twice the screen's width, half of it off", 8, 4, {512, 384}, {512, 384}, 150, 1024, 768},
        {"off the left edge", 4, 2, {212, 384}, {212, 384}, 150, 724, 384},
        {"off the right edge", 4, 2, {812, 384}, {812, 384}, 150, 724, 384},
        {"off the top", 2, 3, {512, 600}, {512, 600}, 150, 512, 456},
        {"off the bottom", 2, 3, {512, 168}, {512, 168}, 150, 512, 456},
        {"off every edge", 6, 5, {500, 380}, {500, 380}, 150, 1024, 768},
        {"off the left edge at full opacity (SDL draws it)", 4, 2, {212, 384}, {212, 384}, 255, 724, 384},
        {"on the screen: all of it", 3, 3, {512, 384}, {512, 384}, 150, 768, 576},
        {"moved after its copy was made", 4, 2, {212, 384}, {262, 384}, 150, 724, 384},
        {"moved at full opacity", 4, 2, {812, 300}, {712, 300}, 255, 724, 384},
    };
    constexpr int kFrames = 5, kMovesAt = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool moves = c.movedTo.x != c.at.x || c.movedTo.y != c.at.y;
        std::vector<SurfacePtr> frames[2];
        for (bool shortcuts : {false, true}) {
            const StretchedCopies before = stretchedCopies();
            Stage stage(1024, 768);
            ASSERT_TRUE(stage.renderer);
            stage.renderer->setShortcuts(shortcuts);
            auto ground = addGround(*stage.scene);
            auto veil = addStretched(*stage.scene, "veil.png", c.at, c.sx, c.sy, 1);
            veil->setOpacity(uint8_t(c.opacity));
            for (int k = 0; k < kFrames; ++k) {
                // The ground moves under the veil, so that each frame blends over other pixels.
                ground->setPosition(512 + float(k), 384);
                if (k == kMovesAt) veil->setPosition(c.movedTo);
                stage.render();
                ASSERT_TRUE(stage.frame);
                frames[shortcuts].push_back(std::move(stage.frame));
                if (!shortcuts) continue;
                const long long whole = 4LL * int(256 * c.sx) * int(192 * c.sy);
                const long long held = moves && k >= kMovesAt ? whole : 4LL * c.shownW * c.shownH;
                EXPECT_EQ(stretchedCopies().count, before.count + 1) << "frame " << k;
                EXPECT_EQ(stretchedCopies().bytes, before.bytes + held) << "frame " << k;
            }
        }
        expectSameFrames(frames[0], frames[1], frames[0].size());
    }
    resetAssetSearchPath();
}

// A picture that grows by a pixel every two frames, then shrinks back (a title coming in and going out), is
// drawn from a new copy at each size from its second frame there: the copies of the sizes it has left go
// as soon as it is two frames past them, not seconds later, and back at a size it is drawn from a copy made
// again at once, the frames those its first copy gave. One drawn at a size of its own on every frame keeps
// its copy.
TEST(RenderShortcuts, CopiesOfSizesAGrowingPictureHasLeftGo) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        bool twin;     // a second sprite of the same picture at a size of its own, on every frame
        long mostHeld; // copies alive at once, at most
    };
    const Case cases[] = {{"growing alone", false, 2}, {"growing beside a still twin", true, 3}};
    constexpr int kSizes = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StretchedCopies before = stretchedCopies();
        Stage stage(1024, 768);
        ASSERT_TRUE(stage.renderer);
        addGround(*stage.scene);
        auto title = addStretched(*stage.scene, "other.png", {400.3f, 300.6f}, 1.5f, 1.5f, 1);
        if (c.twin) addStretched(*stage.scene, "other.png", {700.3f, 500.6f}, 2.1f, 1.7f, 1);
        // Each size for two frames, out to the largest and back: sizes 0 .. 5 .. 0.
        std::vector<int> sizes;
        for (int k = 0; k < 2 * kSizes - 1; ++k)
            sizes.push_back(k < kSizes ? k : 2 * kSizes - 2 - k);
        std::vector<SurfacePtr> fromCopy(kSizes); // the second frame at each size on the way out
        long most = 0, last = 0;
        for (size_t k = 0; k < sizes.size(); ++k)
            for (int twice = 0; twice < 2; ++twice) {
                SCOPED_TRACE(testing::Message()
                             << "size " << sizes[k] << (k < kSizes ? " growing" : " back"));
                title->setScale(1.5f + float(sizes[k]) / 200.f); // a pixel wider at each size
                stage.render();
                ASSERT_TRUE(stage.frame);
                last = stretchedCopies().count - before.count;
                most = std::max(most, last);
                if (k < kSizes) {
                    if (twice == 1) fromCopy[size_t(sizes[k])] = std::move(stage.frame);
                    continue;
                }
                const Differences d = differences(*fromCopy[size_t(sizes[k])], *stage.frame);
                EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
            }
        EXPECT_LE(most, c.mostHeld);
        EXPECT_GE(last, c.twin ? 2 : 1) << "the copy drawn now is kept";
    }
    resetAssetSearchPath();
}

// A faded or tinted picture at its own size is blended by the renderer itself: the frame must be the one
// SDL draws, wherever the picture lies (on whole pixels or between them, across an edge of the screen,
// part of its picture shown) and whatever its colour.
TEST(RenderShortcuts, FadedPictureAtItsOwnSizeGivesSdlsPixels) {
    test::TempDir dir;
    setAssetSearchPath({dir.path()});
    writeGroundAndVeil(dir);
    struct Case {
        const char* name;
        Vec2 at;
        Color4 colour;
        float part; // the share of the picture shown (a progress bar's)
    };
    const Case cases[] = {
        {"faded text on whole pixels", {512, 384}, {255, 255, 255, 120}, 1},
        {"between pixels", {300.5f, 200.75f}, {255, 255, 255, 200}, 1},
        {"across the left and bottom edges", {40.3f, 30.6f}, {255, 255, 255, 90}, 1},
        {"across the right and top edges", {1000, 760}, {200, 100, 50, 255}, 1},
        {"tinted and faded, part of it shown", {600, 300}, {30, 200, 250, 180}, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr frames[2];
        for (bool shortcuts : {false, true}) {
            Stage stage(1024, 768);
            ASSERT_TRUE(stage.renderer);
            stage.renderer->setShortcuts(shortcuts);
            addGround(*stage.scene);
            auto bar = ProgressTimer::create(Sprite::create("other.png"));
            bar->setMidpoint({0, 0});
            bar->setBarChangeRate({1, 0});
            bar->setPercentage(c.part * 100);
            bar->setPosition(c.at);
            bar->setColor({c.colour.r, c.colour.g, c.colour.b});
            bar->setOpacity(c.colour.a);
            stage.scene->addChild(bar, 1);
            stage.render();
            frames[shortcuts] = std::move(stage.frame);
            ASSERT_TRUE(frames[shortcuts]);
        }
        const Differences d = differences(*frames[0], *frames[1]);
        EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    }
    resetAssetSearchPath();
}

// Labels whose texts were prepared ahead (laid out and drawn on the text worker, as the map does for the
// equipment screen) draw the very pixels of labels made on the spot: Latin, kana, hanzi and Arabic, one
// made at one size and set to another before it is drawn (measured ahead at the first), one in a box
// aligned right (the popup's), and one prepared and then drawn with another text (its own text on the
// spot).
TEST(RenderShortcuts, LabelsPreparedAheadDrawAsLabelsMadeOnTheSpot) {
    struct Case {
        LabelSpec made;
        float drawnSize;
        const char* drawnText; // nullptr: the text it was made with
    };
    const std::string arabic =
        "\xD8\xA7\xD9\x84\xD9\x87\xD9\x88\xD8\xA7\xD8\xA1\x20\xD9\x8A\xD8\xAF\xD9\x81\xD8"
        "\xB9\x20\xD8\xA7\xD9\x84\xD9\x85\xD8\xA7\xD8\xA1\x20\xD8\xA5\xD9\x84\xD9\x89";
    const Case cases[] = {
        {{"Sodium Bicarbonate", "Cambria", 27, {}, TextAlign::Center}, 30, nullptr},
        {{"\xE3\x83\x93\xE3\x83\xBC\xE3\x82\xAB\xE3\x83\xBC", "Cambria", 40, {}, TextAlign::Center},
         33,
         nullptr},
        {{"\xE7\x83\xA7\xE6\x9D\xAF\xE5\x92\x8C\xE6\xB0\xB4", "Cambria", 21, {}, TextAlign::Center},
         21,
         nullptr},
        {{arabic, "Arial Rounded MT Bold", 35, {}, TextAlign::Center}, 35, nullptr},
        {{arabic + " " + arabic, "Arial Rounded MT Bold", 40, {730, 300}, TextAlign::Right}, 35, nullptr},
        {{"Jug", "Cambria", 40, {}, TextAlign::Center}, 40, "Glass Jar"},
    };
    auto frameOf = [&](bool ahead) {
        Stage stage(1024, 768);
        if (!stage.renderer) return SurfacePtr();
        if (ahead) {
            for (const Case& c : cases) {
                Label::prepare(c.made, c.drawnSize == c.made.size);
                LabelSpec drawn = c.made;
                drawn.size = c.drawnSize;
                if (c.drawnSize != c.made.size) Label::prepare(drawn);
            }
            stage.graphics->waitForPreparedTexts();
        }
        float y = 740;
        for (const Case& c : cases) {
            auto label = Label::create(c.made.text, c.made.font, c.made.size, c.made.box, c.made.align);
            label->setFontSize(c.drawnSize);
            if (c.drawnText) label->setString(c.drawnText);
            label->setAnchor({0, 1});
            label->setPosition(20, y);
            y -= label->contentSize().height + 4;
            stage.scene->addChild(label);
        }
        stage.render();
        return std::move(stage.frame);
    };
    const SurfacePtr onTheSpot = frameOf(false);
    const SurfacePtr prepared = frameOf(true);
    ASSERT_TRUE(onTheSpot && prepared);
    const Differences d = differences(*onTheSpot, *prepared);
    EXPECT_EQ(d.count, 0) << "first at pixel (" << d.firstX << ", " << d.firstY << ")";
    // The frame has text in it.
    int lit = 0;
    for (int y = 0; y < prepared->h; ++y)
        for (int x = 0; x < prepared->w; ++x)
            lit += static_cast<const Uint8*>(prepared->pixels)[y * prepared->pitch + 4 * x] > 128;
    EXPECT_GT(lit, 2000);
}

// Drawing on SDL2's 2-D renderer: the texture cache (SdlGraphics) and the frame renderer (SdlRenderer).
//
// SdlRenderer submits a DrawList, given in design points (1024 x 768, y up), to SDL_RenderGeometry, stretched
// over the output with x and y scaled independently (exact fit). SdlGraphics is the Director's
// GraphicsBackend: pictures by file name through SDL2_image, label text through TextRenderer, all as textures
// of one SDL_Renderer.
#pragma once

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace eng {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct PictureTiles;

class SdlRenderer {
  public:
    // On a window: a hardware renderer when there is one, else the software renderer. nullptr (logged) when
    // neither can be created.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    // An SDL renderer made elsewhere for a window (it draws into `window`), destroyed with this.
    static std::unique_ptr<SdlRenderer> adopt(SDL_Renderer* renderer, SDL_Window* window);
    // Without a window: the software renderer on an off-screen RGBA surface of this size.
    static std::unique_ptr<SdlRenderer> createHeadless(int width = 1024, int height = 768);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdl() const;
    bool isSoftware() const;
    // The output size in pixels (follows window resizes).
    int outputWidth() const;
    int outputHeight() const;

    // One frame: clear, submit what the tree drew, then (after any capture) present.
    void clear(Color4 color = {0, 0, 0, 255});
    void submit(const DrawList& list);
    // On by default: quads hidden (on the output) under a later unblended quad are skipped and, in software,
    // untextured rectangles are filled, stretched pictures drawn from stretched copies, large blended
    // pictures at their own size drawn without their clear tiles (their opaque ones unblended), and the first
    // batches of a frame that were the same on the frame before are copied from a snapshot of them. Off draws
    // every quad as geometry (the reference the shortcuts are checked against).
    void setShortcuts(bool on);
    // Forgets the stretched copies of pictures (after the graphics context lost its textures).
    void dropCaches();
    // The bytes of stretched copies kept between frames (the least recently painted go first; one dropped is
    // made again, the same, when painted again).
    static constexpr long long kStretchedCopyBudget = 32LL << 20;
    // A stretched picture is due a copy on its second frame in a row; one whose copy would have at least
    // this many pixels, and would give the very pixels of drawing it directly, on its first.
    static constexpr std::int64_t kCopyAtOnceFewestPixels = 512 * 512;
    void setStretchedCopyBudget(long long bytes);
    // Runs the queued drawing now (SDL batches it until present, a read-back or this call).
    void flush();
    void present();

    // The frame drawn so far as an RGBA32 surface (row 0 at the top); call before present(). nullptr (logged)
    // when the pixels cannot be read.
    SurfacePtr capture();
    // The same written as a PNG file; false (logged) on failure.
    bool saveScreenshot(const std::filesystem::path& file);

  private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    struct CopyDraw;
    void drawRange(const std::vector<int>& indices, int firstIndex, int count, SDL_Texture* texture);
    bool prescaledCopy(const int* quad, const Texture& texture, SDL_Texture* sdlTexture, CopyDraw& out,
                       bool paint);
    bool blendCopy(const CopyDraw& copy);
    struct OwnBlend;
    bool ownBlend(const int* quad, SDL_Texture* sdlTexture, OwnBlend& out) const;
    void blendPicture(const OwnBlend& own);
    struct Unscaled;
    bool unscaled(const int* quad, SDL_Texture* sdlTexture, Unscaled& out) const;
    void drawTiles(const PictureTiles& tiles, SDL_Texture* sdlTexture, const Unscaled& place,
                   const SDL_Color& colour);
    void drawClipped(const PictureTiles& tiles, SDL_Texture* sdlTexture, const Unscaled& place,
                     const std::vector<int>& indices, int firstIndex);
    void findCovers(const DrawList& list);
    size_t fromSnapshot(const DrawList& list, int width, int height);
    void drawBatch(const DrawList& list, const DrawList::Batch& batch, bool paint);
    bool covered(const int* quad, int firstIndex) const;
    std::unique_ptr<Impl> impl_;
};

class SdlTexture;

// The stretched copies of pictures that renderers hold now, and their bytes.
struct StretchedCopies {
    long count = 0;
    long long bytes = 0;
};
StretchedCopies stretchedCopies();

// What one decoded picture may cost. A picture wider or taller than kMaxPictureSide, or with more than
// kMaxPicturePixels pixels (64 MB once decoded), is refused with a logged reason and drawn as the
// placeholder; when its header tells its size (PNG, JPEG, GIF, BMP) it is refused before it is decoded.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::int64_t kMaxPicturePixels = 4096LL * 4096;

struct PictureSize {
    std::int64_t width = 0, height = 0;
};
// The size an encoded picture's header declares (PNG, JPEG, GIF, BMP), or nothing for another format or a
// header it cannot read.
std::optional<PictureSize> encodedPictureSize(const std::uint8_t* data, std::size_t size);

class SdlGraphics final : public GraphicsBackend {
  public:
    static constexpr int kPlaceholderSize = 64;

    // `renderer` may be null at first (pictures are then decoded ahead, never made into textures) and given
    // with setRenderer before the first texture: a program starts decoding its first pictures while SDL and
    // its window are still being made.
    explicit SdlGraphics(SDL_Renderer* renderer);
    // Textures from now on are made by `renderer`. Those made already by the renderer before (still alive)
    // are handed over: each is made again by the new one from the old one's pixels, the very bytes (a
    // texture whose pixels cannot be read, as a static one, is made again from its file or text), in place,
    // so that sprites keep their Texture objects; the old one's are destroyed, and the old renderer may go
    // after this.
    void setRenderer(SDL_Renderer* renderer);
    // Another renderer is to take over (setRenderer) before long: until then, pictures decoded ahead stay
    // decoded rather than made into textures at the end of each frame (endFrame), so that the hand-over
    // moves only the textures shown, not the next scenes' too.
    void expectRenderer();
    // Destroys every SDL texture it made; Texture objects still held elsewhere become empty and draw nothing.
    // Must run before the SDL_Renderer is destroyed.
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    // A picture by file name, cached by name. A missing or unreadable file is logged once and gives a
    // 64 x 64 magenta and black checker under the requested name.
    std::shared_ptr<Texture> texture(std::string_view name) override;
    // The label's text, white (sprites tint it by the node colour), cached by spec while a label uses it.
    std::shared_ptr<Texture> text(const LabelSpec& spec) override;
    // The size text(spec) has (a texture held, the box, or the text laid out without drawing it).
    Size textSize(const LabelSpec& spec) override;
    // Hands the label's text to the text renderer's worker (see TextRenderer::prepare); the texture itself is
    // still made by text(), on this thread.
    void prepareText(const LabelSpec& spec, bool drawn) override;
    // Blocks until the texts handed on by prepareText() are ready (for tests and benchmarks).
    void waitForPreparedTexts();
    // As preload(names), and made into textures between frames while the running scene lasts: the game
    // prepares the next scene in a wait of its own (the map's second before the equipment screen). A scene
    // that asks for nothing else on its first frame is one the game prepares: the plan notes it, and it is
    // not decoded ahead (see endFrame).
    void preparePictures(const std::vector<std::string>& names) override;
    // A picture decoded from encoded file bytes (PNG and the other formats SDL_image reads), cached by key.
    std::shared_ptr<Texture> textureFromMemory(std::string_view key,
                                               const std::vector<uint8_t>& bytes) override;

    // SDL_RENDER_TARGETS_RESET and SDL_RENDER_DEVICE_RESET: every texture is made again in place (sprites
    // keep their Texture objects), then kEventComeToForeground is posted. Returns true for those events.
    bool handleEvent(const SDL_Event& event);
    void reloadAll();
    // Forgets pictures that nobody but the cache held at this call and the idleCalls - 1 calls before it.
    void purgeUnused(int idleCalls = 1);
    std::size_t cachedPictureCount() const;
    // Whether the cache holds a texture of this picture file.
    bool holdsPicture(std::string_view name) const;
    // Pictures stay cached after their last sprite goes, so that a screen shown again loads at once; once the
    // cache holds more than this many bytes of pictures, the unused ones are forgotten before a new one
    // loads. Without it a long session would end up holding every picture of the game.
    static constexpr std::size_t kDefaultPictureBudget = 48u << 20;
    // The decoded pictures of the running scene and of the next ones that may be held (see endFrame).
    static constexpr std::size_t kAheadBudget = 36u << 20;
    // What a next scene always shows, decoded ahead beyond that budget or however seldom it came, when it is
    // this little (an equipment screen, the title: one full-screen picture and a few small ones).
    static constexpr std::size_t kFewAhead = 6u << 20;
    void setPictureBudget(std::size_t bytes) { pictureBudget_ = bytes; }
    std::size_t cachedPictureBytes() const;

    // Decodes these picture files on a worker thread (those not cached, not yet asked for and found), so
    // that texture() only has to upload them; a picture asked for before its decode is done waits for that
    // decode only, or is decoded on the spot when its turn has not come. The pixels are the same either way.
    void preload(const std::vector<std::string>& names);
    // Forgets the decoded-ahead pictures that `keep` does not name.
    void dropPreloadedBut(const std::vector<std::string>& keep);
    std::size_t preloadedBytes() const;
    // Blocks until the worker has decoded all it was asked to (for tests and benchmarks).
    void waitForPreloads();
    // The picture files texture() was asked for since the last call, each once, in the order asked.
    std::vector<std::string> takeAskedNames();
    // A scene started: `current` is what the plan expects it to ask for in its life, `ahead` what it expects
    // the scenes after it to ask for. Pictures that no node holds leave the cache unless one of the lists
    // names them, decoded pictures that neither names are dropped, and what `current` names is decoded
    // ahead at once; `ahead` once the scene has asked for all of `current` but a tenth (the scene is then in
    // its last part: the experiment in its conclusion, a menu waiting for a tap), so that the next scenes'
    // pictures are not held through the whole of a long scene.
    void sceneStarted(const std::vector<std::string>& current, const std::vector<std::string>& ahead);
    // Makes a texture of one picture of `ahead` whose decode is done (the first in its order), so that the
    // scene that asks for it finds it made; false when none is ready. endFrame does it once a frame.
    bool uploadAhead();
    // A fade is over and the scene before it gone: what it alone held leaves the cache.
    void fadeEnded();
    // Called after each frame's update with the key of the scene that started in it (empty when none) and
    // whether a fade ended in it: records in scenePicturePlan() what the scene that left asked for in its
    // life and which scene came after it, then acts as sceneStarted or fadeEnded with what the plan expects.
    // With the environment variable BRIMLAB_SCENE_PLAN naming a file, each record is also appended to it
    // (this is how the list made from the play-throughs is written).
    void endFrame(const std::string& startedKey, bool fadeOver);

  private:
    void purgeUnusedBut(const std::vector<std::string>& keep);
    void startAheadWhenDue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::size_t pictureBudget_ = kDefaultPictureBudget;
};

// The SDL texture behind a texture made by SdlGraphics; nullptr for other textures and for empty text.
SDL_Texture* sdlTextureOf(const Texture& texture);
// A number that changes whenever the SDL texture behind a texture made by SdlGraphics is made, and is never
// given twice (unlike the address of an SDL texture, which a new one may reuse once the old one is freed).
uint64_t sdlTextureSerial(const Texture& texture);
// For a picture made by SdlGraphics with transparent parts: a rectangle of it (in pixels, row 0 at the top)
// whose pixels are all opaque, so that whatever it is drawn over at full opacity is hidden. Empty (w = 0)
// when there is none, and for opaque pictures, text and other textures.
struct SdlRect {
    int x, y, w, h;
};
SdlRect sdlOpaqueInside(const Texture& texture);

// For a large picture with transparent parts: which of its square tiles (row 0 at the top) are fully
// transparent, fully opaque or neither, so that the software renderer can leave out what blending would not
// change and copy the opaque parts without blending.
struct PictureTiles {
    static constexpr int kSide = 32;
    // Smaller pictures are blended whole (the tiles would not pay for their draws).
    static constexpr std::int64_t kFewestPixels = 256 * 256;
    enum Kind : std::uint8_t { Empty, Mixed, Solid };
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> kinds; // row by row
    Kind at(int column, int row) const { return Kind(kinds[size_t(row) * size_t(columns) + size_t(column)]); }
};
// Blends w x h ARGB8888 pixels over others as SDL's software blit does with a colour and an opacity below
// full applied (each channel times the colour, the opacity times the pixel's, then the source weighted by
// that opacity over the destination, every product divided by 255 and truncated), the very bytes. Into
// pixels without alpha (`withAlpha` false) the alpha byte is left 0, as SDL leaves it. A large blend shares
// its rows among up to `threads` threads.
void blendModulated(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h,
                    Color4 colour, bool withAlpha, int threads = 1);
// Blends w x h ARGB8888 pixels over ARGB8888 others as SDL's software blit does untinted at full opacity (its
// per-pixel alpha blend: a clear pixel leaves the destination, an opaque one replaces it, any other gives
// source x alpha / 256 + destination x (255 - alpha) / 256 per channel, truncated, the alpha channel with the
// source's weighted by 255), the very bytes. A large blend shares its rows among up to `threads` threads.
void blendPixelAlpha(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w, int h,
                     int threads = 1);

// Stretches sw x sh ARGB8888 pixels (at least 2 x 2) to dw x dh as SDL's bilinear stretch does (the very
// bytes of SDL_SoftStretchLinear), the rows shared among `threads` threads.
void stretchLinear(const std::uint32_t* src, int srcPitch, int sw, int sh, std::uint32_t* dst, int dstPitch,
                   int dw, int dh, int threads = 1);
// Only the part partW x partH from (partX, partY) of that stretch (clipped to it), its first pixel at `dst`:
// the very bytes those pixels have in the whole.
void stretchLinear(const std::uint32_t* src, int srcPitch, int sw, int sh, std::uint32_t* dst, int dstPitch,
                   int dw, int dh, int partX, int partY, int partW, int partH, int threads = 1);

// The tiles of ARGB8888 pixels; nullptr for other layouts and for small pictures.
std::shared_ptr<const PictureTiles> findPictureTiles(const SDL_Surface* argb);
// Those of a picture made by SdlGraphics; nullptr when it has none.
const PictureTiles* sdlPictureTiles(const Texture& texture);

// Which pictures each scene asks for and which scene follows which, so that the scene after the running one
// can be decoded ahead. Scenes are known by a key (by default the class of the scene's first child, the
// game's own layer; the game may add what the class alone does not tell, such as the experiment). The plan
// starts from a list made from the play-throughs and learns from the run: a scene seen in the run takes what
// it asked for the first time, then adds what it asks for in each visit after (what it asked for in one visit
// and not in another becomes asked for sometimes). A wrong or
// missing entry only costs time: a picture not decoded ahead is decoded when asked for, and one decoded for
// nothing is dropped at the next scene change.
class ScenePicturePlan {
  public:
    // Lines "KEY<TAB>NEXT KEY<TAB>FILE<TAB>FILE..." (what the scene KEY asked for, and the scene after it);
    // the next field may name several scenes that followed it, "NEXT*COUNT|NEXT*COUNT", likeliest first;
    // a file written "?FILE" was asked for in some plays of the scene only, and is not awaited (see
    // awaitedOf); a field "=N" says that the scene lasted N frames; a field "!" that the game prepared its
    // pictures itself before it started (see preparedOf). Blank lines and lines starting with # are skipped;
    // later lines replace earlier ones.
    void seed(std::string_view text);
    void clear();
    // The scene `key` asked for `pictures` in its life of `frames` frames and was followed by `next` (counted
    // among the few scenes that have followed it); `prepared`: what it asked for on its first frame had
    // been prepared by the game (SdlGraphics::preparePictures).
    void record(const std::string& key, std::vector<std::string> pictures, int frames,
                const std::string& next, bool prepared = false);
    // Whether the game prepares the scene's pictures itself before it starts, every time it has been seen
    // (the first visit in the run in place of what the list says): its pictures need not be decoded ahead.
    bool preparedOf(const std::string& key) const;
    // How many frames the scene lasted (-1: not known).
    int framesOf(const std::string& key) const;
    // What follows the scene `key` (empty when the plan does not know), and what it asks for.
    std::string nextOf(const std::string& key) const;
    // The scenes that have followed `key`, each with how often, likeliest first (the latest first among
    // equals); at most kNexts.
    static constexpr std::size_t kNexts = 4;
    std::vector<std::pair<std::string, int>> nextsOf(const std::string& key) const;
    const std::vector<std::string>& picturesOf(const std::string& key) const;
    // Whether the plan has an entry of this very key (not only one of its screen with another detail).
    bool knows(const std::string& key) const;
    // The pictures the scene asked for every time: once it has asked for all of them, it is in its last
    // part, and the pictures of the scenes after it are decoded.
    const std::vector<std::string>& awaitedOf(const std::string& key) const;
    // The plan in the format seed() reads.
    std::string text() const;

  private:
    struct Entry {
        std::vector<std::pair<std::string, int>> nexts;
        std::vector<std::string> pictures, awaited;
        int frames = -1;
        bool learnt = false;   // recorded in this run (see record)
        bool prepared = false; // see preparedOf
    };
    // The entry of `key`; for a key "SCREEN DETAIL" not in the plan, that of another key of SCREEN (what
    // it asks for, not what follows it).
    const Entry* find(const std::string& key) const;
    std::map<std::string, Entry, std::less<>> entries_;
};
// The plan the application uses.
ScenePicturePlan& scenePicturePlan();
// The key of a scene, for the plan; the game may replace the default, sceneClassName (nullptr restores it).
std::string sceneKeyOf(const Scene& scene);
std::string sceneClassName(const Scene& scene);
void setSceneKeyFunction(std::function<std::string(const Scene&)> key);

} // namespace eng

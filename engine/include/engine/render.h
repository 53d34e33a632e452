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
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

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

class SdlRenderer {
  public:
    // On a window: a hardware renderer when there is one, else the software renderer. nullptr (logged) when
    // neither can be created.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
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
    // On by default: quads hidden under a later unblended quad are skipped and, in software, untextured
    // rectangles are filled and stretched pictures drawn from stretched copies. Off draws every quad as
    // geometry (the reference the shortcuts are checked against).
    void setShortcuts(bool on);
    // Forgets the stretched copies of pictures (after the graphics context lost its textures).
    void dropCaches();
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
    bool prescaledCopy(const int* quad, const Texture& texture, SDL_Texture* sdlTexture, CopyDraw& out);
    void findCovers(const DrawList& list);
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

    explicit SdlGraphics(SDL_Renderer* renderer);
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
    // Pictures stay cached after their last sprite goes, so that a screen shown again loads at once; once the
    // cache holds more than this many bytes of pictures, the unused ones are forgotten before a new one
    // loads. Without it a long session would end up holding every picture of the game.
    static constexpr std::size_t kDefaultPictureBudget = 96u << 20;
    void setPictureBudget(std::size_t bytes) { pictureBudget_ = bytes; }
    std::size_t cachedPictureBytes() const;

  private:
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

} // namespace eng

// Decoding pictures into upload-ready pixels, on the calling thread or ahead on a worker thread.
//
// Decoding (file to ARGB8888 pixels, the opacity scans) touches no SDL renderer, so it may run on any thread;
// only the upload to a texture must stay on the renderer's thread. What goes wrong is kept in the result and
// logged by the thread that uses it, so that the log reads the same whichever thread decoded.
#pragma once

#include "engine/render.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct DecodedPicture {
    enum class Failure { None, Missing, TooLarge, Unreadable };
    Failure failure = Failure::None;
    std::string error;                  // Unreadable: SDL_image's reason
    std::int64_t width = 0, height = 0; // TooLarge: the refused size
    SurfacePtr storage;                 // what owns the pixels when `pixels` only points at them
    SurfacePtr pixels;                  // ARGB8888; null on failure
    bool opaque = false;                // every pixel has full alpha
    SdlRect opaqueInside{0, 0, 0, 0};   // for pictures with transparent parts; see sdlOpaqueInside
    // For pictures with transparent parts too; see sdlPictureTiles.
    std::shared_ptr<const PictureTiles> tiles;
    std::size_t bytes() const;
};

// Converts any surface to ARGB8888 (at most once) and scans it for opacity. `scanInside` asks for the opaque
// inside of a picture with transparent parts (skipped for text). Null pixels when the conversion fails.
DecodedPicture preparePixels(SDL_Surface* picture, bool scanInside);
// A picture file at a known path, or encoded bytes, decoded and prepared; `name` only for the messages.
DecodedPicture decodePictureFile(const std::filesystem::path& path);
DecodedPicture decodePictureBytes(const std::uint8_t* data, std::size_t size);

// Worker threads (kThreads) decoding picture files ahead of need. Requests are served in order; a result
// waits until it is taken or dropped. The destructor lets the decode in progress finish (one picture), frees
// every result and joins the thread.
class PictureDecoder {
  public:
    static constexpr int kThreads = 2;
    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues a file unless it is already queued, being decoded or decoded. Starts the threads when needed.
    void request(const std::string& name, std::filesystem::path path);
    // The decoded picture of `name`: waits when it is being decoded now; nothing when it was never asked
    // for or has not started yet (its request is then withdrawn, and the caller decodes it on the spot,
    // which is quicker than waiting behind the others).
    std::optional<DecodedPicture> take(const std::string& name);
    // The first of `names` whose decode is done, taken, without waiting; nothing when none is done.
    std::optional<std::pair<std::string, DecodedPicture>>
    takeFirstDone(const std::vector<std::string>& names);
    // Forgets the requests and results of every name that `keep` does not hold (the decode in progress
    // finishes and is then forgotten).
    void dropAllBut(const std::vector<std::string>& keep);
    bool knows(const std::string& name) const;
    // Pixels decoded and not yet taken.
    std::size_t heldBytes() const;
    // Blocks until the queue is empty and nothing is being decoded (for tests and benchmarks).
    void waitIdle();

  private:
    void run();
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::pair<std::string, std::filesystem::path>> queue_;
    std::map<std::string, DecodedPicture> results_;
    std::set<std::string> busy_, dropWhenDone_; // being decoded now; of those, the ones to forget when done
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace eng

/*
 * Gathers memory figures into one line of text and returns freed heap pages to the system when a
 * scene has left. Two frame observers do the work: HeapTrim is installed on every run and trims,
 * while MemoryReport is added by the option and prints. They share lastTrimMs, so the trim has to
 * come first for a scene's line to show its own trim time.
 */
#include "app/memory_report.h"

#include "app/narrator.h"
#include "app/options.h"
#include "app/replay.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/forwarding_audio.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

bool reportOn = false;

double megabytes(double bytes) {
    return bytes / 1048576;
}

// The mixer behind the layers that forward to it (the voice lookup, scripted play's tap, ...).
const eng::SdlMixerAudio* mixer() {
    // Follows the chain of forwarding layers to its end. A null target also ends the loop, since
    // dynamic_cast of null is null, and the result is then null, as it is for an engine of another
    // type.
    eng::AudioEngine* a = &eng::audio();
    while (auto* f = dynamic_cast<eng::ForwardingAudio*>(a))
        a = f->target();
    return dynamic_cast<const eng::SdlMixerAudio*>(a);
}

// Written by trimHeap() and printed by MemoryReport; stays 0 where the C library is not glibc.
double lastTrimMs = 0;

// Prints the figures whenever a scene starts, and whenever the resident memory has climbed a megabyte or
// more above its highest so far (what the peak of a play-through is made of, in the scene it happens in).
class MemoryReport final : public eng::FrameObserver {
  public:
    void afterFrame(const eng::FrameTiming& t) override {
        // The frame in which a scene starts counts as its frame 1.
        sceneFrames_ = t.sceneStarted ? 1 : sceneFrames_ + 1;
        const double resident = residentMegabytes();
        if (t.sceneStarted) {
            std::printf("memory-report %s: %s, heap trimmed in %.2f ms\n",
                        ReplayRunner::runningSceneClass().c_str(), memorySummary().c_str(), lastTrimMs);
        } else if (resident >= highest_ + 1) {
            // The figure compared is the one printed, so that the lines climb by a megabyte each.
            std::printf("memory-report high in %s, its frame %d: %s\n",
                        ReplayRunner::runningSceneClass().c_str(), sceneFrames_,
                        memorySummary(resident).c_str());
        } else {
            return;
        }
        // Reached only after a line was printed, so small climbs are not absorbed: from a highest
        // of 100.0 MB, 100.6 prints nothing and leaves the mark, and 101.0 then prints.
        highest_ = std::max(highest_, resident);
        // Output to a pipe or file is buffered; flushing keeps the lines already printed if the
        // program is killed.
        std::fflush(stdout);
    }

  private:
    double highest_ = 0;
    int sceneFrames_ = 0;
};

} // namespace

void trimHeap() {
#ifdef __GLIBC__
    const auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    lastTrimMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
#endif
}

void HeapTrim::afterFrame(const eng::FrameTiming& t) {
    const bool fading = eng::Director::exists() && eng::Director::get().isFading();
    // Either a scene started in this frame or a fade has just ended. With fading true, true, false
    // over three frames, the third one trims, when the fade no longer needs the outgoing scene.
    const bool sceneLeft = t.sceneStarted || (wasFading_ && !fading);
    wasFading_ = fading;
    // Calling an empty std::function would throw, so a HeapTrim built with one does nothing.
    if (sceneLeft && trim_) trim_();
}

std::string memorySummary(double residentMb) {
    // These texts stay in the line when there is no director, or when the graphics or audio engine
    // is of another kind.
    std::string pictures = "no texture cache", sounds = "no mixer";
    std::size_t actions = 0, timers = 0;
    if (eng::Director::exists()) {
        eng::Director& d = eng::Director::get();
        actions = d.actions().size();
        timers = d.scheduler().timerCount();
        if (auto* g = dynamic_cast<eng::SdlGraphics*>(&d.graphics())) {
            char text[96];
            std::snprintf(text, sizeof text, "%zu cached pictures (%.1f MB)", g->cachedPictureCount(),
                          megabytes(double(g->cachedPictureBytes())));
            pictures = text;
            std::snprintf(text, sizeof text, ", decoded ahead %.1f MB",
                          megabytes(double(g->preloadedBytes())));
            pictures += text;
        }
    }
    if (const eng::SdlMixerAudio* m = mixer()) {
        char text[64];
        std::snprintf(text, sizeof text, "decoded sounds %.1f MB", megabytes(double(m->decodedSoundBytes())));
        sounds = text;
    }
    // Large blocks that malloc maps on their own are counted in hblkhd and not in arena or
    // uordblks, so hblkhd is added to both the used and the total figure.
    const struct mallinfo2 heap = mallinfo2();
    const eng::StretchedCopies copies = eng::stretchedCopies();
    char line[512];
    std::snprintf(
        line, sizeof line,
        "nodes %ld, particle systems %ld, actions %zu, timers %zu, textures %ld (%.1f MB), %s, "
        "stretched copies %ld (%.1f MB), %s, resident %.1f MB, heap in use %.1f MB of %.1f MB",
        eng::Node::liveCount(), eng::ParticleSystem::liveCount(), actions, timers, eng::Texture::liveCount(),
        megabytes(double(eng::Texture::liveBytes())), pictures.c_str(), copies.count,
        megabytes(double(copies.bytes)), sounds.c_str(), residentMb >= 0 ? residentMb : residentMegabytes(),
        megabytes(double(heap.uordblks + heap.hblkhd)), megabytes(double(heap.arena + heap.hblkhd)));
    return line;
}

bool memoryReportOn() {
    return reportOn;
}

void installMemoryReport() {
    // The installer runs later, from installExtraOptions(), before the command line is parsed. The
    // option's handler keeps a reference to setup, which therefore must outlive the parsing.
    registerOptionInstaller([](eng::CommandLine& cl, ProgramSetup& setup) {
        // Before the report, so that the report sees the heap trimmed.
        setup.observers.push_back(std::make_shared<HeapTrim>());
        cl.add(
            {"--memory-report",
             {},
             "print what the program holds (nodes, actions, textures, decoded sounds, heap) at every scene "
             "change and after every round of --replay-loop",
             [&setup](const std::vector<std::string>&) -> std::string {
                 // Giving the option twice still adds a single report, so no line is printed
                 // double.
                 if (!reportOn) setup.observers.push_back(std::make_shared<MemoryReport>());
                 reportOn = true;
                 return "";
             }});
    });
}

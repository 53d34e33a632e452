// The particle description loader on any bytes: read as a property list, turned into a configuration, and
// stepped for a few frames (every particle slot the file may ask for is used).
#include "engine/harness.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/plist.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::log::setSink([](eng::log::Level, std::string_view) {}), true);
    (void)quiet;
    // A particle system lives under a Director, as in the game (headless, placeholder pictures).
    static eng::Harness harness;
    const eng::PlistValue root =
        eng::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size), "particles");
    if (!root.isDict()) return 0;
    eng::ParticleSystem system(eng::ParticleConfig::fromPlist(root), "fuzz");
    for (int i = 0; i < 8; ++i)
        system.update(1.0f / 60);
    return 0;
}

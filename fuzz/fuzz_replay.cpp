// The scripted-play parser on any bytes: it must never crash, and every command it reads is within bounds.
#include "app/replay.h"
#include "engine/log.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::log::setSink([](eng::log::Level, std::string_view) {}), true);
    (void)quiet;
    const ReplayParse parsed =
        parseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!parsed.ok() && !parsed.script.commands.empty()) std::abort();
    for (const ReplayCommand& c : parsed.script.commands) {
        if (!(c.seconds >= 0 && c.seconds <= kReplayMaxSeconds)) std::abort();
        if (!std::isfinite(c.from.x) || !std::isfinite(c.from.y) || c.touchId < 0) std::abort();
    }
    return 0;
}

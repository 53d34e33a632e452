// The property-list reader on any bytes: it must never crash, and what it reads must survive a write and a
// second read unchanged.
#include "engine/log.h"
#include "engine/plist.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::log::setSink([](eng::log::Level, std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::PlistParseResult strict = eng::parsePlistChecked(text);
    if (strict.ok()) {
        const eng::PlistParseResult again = eng::parsePlistChecked(eng::writePlist(strict.value));
        // NaN never equals itself; everything else reads back as it was written.
        if (!again.ok()) std::abort();
        if (again.value != strict.value && eng::writePlist(again.value) != eng::writePlist(strict.value))
            std::abort();
    }
    const eng::PlistDictParse lenient = eng::parsePlistDictLeniently(text);
    // Whatever the strict reader accepts as a dict, the lenient one reads whole.
    if (strict.ok() && strict.value.isDict() && (!lenient.ok() || !lenient.dropped.empty())) std::abort();
    return 0;
}

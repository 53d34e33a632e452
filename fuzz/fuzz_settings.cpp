// The settings store's reader on any file content: the store opens it as the game does (from a file in a
// scratch folder), never crashes, and what it kept is a dict that the file it would write reads back whole.
// (No flush: its fsyncs would make the run a hundred times slower.)
#include "engine/log.h"
#include "engine/settings_store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::log::setSink([](eng::log::Level, std::string_view) {}), true);
    (void)quiet;
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "brimlab-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    const fs::path file = dir / "settings.plist";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        const eng::SettingsStore store(file);
        const eng::PlistDictParse again = eng::parsePlistDictLeniently(eng::writePlist(store.values()));
        if (!again.ok() || !again.dropped.empty() || again.dict.size() != store.values().size()) std::abort();
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        fs::remove_all(entry.path(), ec);
    return 0;
}

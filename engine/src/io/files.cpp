/*
 * Turns asset names into file paths and reads whole files into memory. A name must be relative and
 * free of ".." components; it is then tried under each root of one shared list, and the first
 * regular file wins. The list is filled on first use and can be replaced, extended at the front or
 * reset. Failed lookups and reads come back as nullopt.
 */
#include "engine/files.h"

#include "engine/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#ifndef BRIMLAB_DEFAULT_ASSET_DIR
// A relative folder, so this default depends on the directory the program is started in.
#define BRIMLAB_DEFAULT_ASSET_DIR "assets"
#endif

namespace eng {
namespace fs = std::filesystem;

namespace {

// An installed program keeps its assets in PREFIX/share/NAME beside PREFIX/bin/NAME; empty when this program
// is not installed that way (it runs from the build tree).
fs::path installedRoot() {
    std::error_code ec;
    // The error_code form reports a missing link as an error instead of throwing, and the caller
    // moves on to the next choice.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // For example, /usr/local/bin/game leads to /usr/local/share/game.
    const fs::path root = exe.parent_path().parent_path() / "share" / exe.filename();
    return fs::is_directory(root, ec) ? root : fs::path{};
}

// The environment variable BRIMLAB_ASSET_DIR, when set, replaces the asset folder (a test run points it
// elsewhere); else an installed program's share folder; else the build tree's.
fs::path defaultRoot() {
    const char* env = std::getenv("BRIMLAB_ASSET_DIR");
    // A variable that is set but empty counts as unset.
    if (env && *env) return fs::path(env);
    if (fs::path installed = installedRoot(); !installed.empty()) return installed;
    return fs::path(BRIMLAB_DEFAULT_ASSET_DIR);
}

std::vector<fs::path>& searchPath() {
    // Built on the first call. A later change to the environment takes effect only through
    // resetAssetSearchPath.
    static std::vector<fs::path> roots{defaultRoot()};
    return roots;
}

// Why a name is refused, or nullptr when it is fine.
const char* refusal(std::string_view name) {
    if (name.empty()) return "empty name";
    // C file functions stop at a NUL, so the name opened would be shorter than the name checked.
    if (name.find('\0') != std::string_view::npos) return "NUL byte in name";
    const fs::path p{std::string(name)};
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) return "absolute path";
    for (const fs::path& part : p) {
        // Whole components are compared: "a..b.png" passes, while "a/../b.png" is refused even
        // though it would stay inside the root.
        if (part == "..") return "\"..\" component leaves the asset root";
    }
    return nullptr;
}

std::optional<fs::path> find(std::string_view name, bool logMissing) {
    if (const char* why = refusal(name)) {
        log::warn("asset name refused (%s): \"%.*s\"", why, static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    const fs::path relative{std::string(name)};
    for (const fs::path& root : searchPath()) {
        fs::path candidate = root / relative;
        std::error_code ec;
        // An error such as a denied permission counts as not found, and the search goes on with
        // the next root.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    if (logMissing) {
        log::warnOnce(std::string("asset-missing:").append(name), "asset not found: \"%.*s\"",
                      static_cast<int>(name.size()), name.data());
    }
    return std::nullopt;
}

} // namespace

const std::vector<fs::path>& assetSearchPath() {
    return searchPath();
}

void setAssetSearchPath(std::vector<fs::path> roots) {
    searchPath() = std::move(roots);
}

void prependAssetRoot(fs::path root) {
    auto& roots = searchPath();
    // Roots are searched from the front, so files here hide files of the same name in later roots.
    roots.insert(roots.begin(), std::move(root));
}

void resetAssetSearchPath() {
    searchPath() = {defaultRoot()};
}

bool isSafeAssetName(std::string_view name) {
    return refusal(name) == nullptr;
}

std::optional<fs::path> resolve(std::string_view name) {
    return find(name, true);
}

std::optional<fs::path> resolveQuietly(std::string_view name) {
    return find(name, false);
}

std::optional<std::string> readWholeFile(const fs::path& file) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(file.c_str(), "rb"));
    if (!f) {
        log::warn("cannot open \"%s\": %s", file.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        content.append(buffer, n);
        // A short read means end of file or an error, which ferror tells apart below. A file of
        // exactly 64 KiB needs a second read, which returns 0.
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) {
        log::warn("cannot read \"%s\": %s", file.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    return content;
}

std::optional<std::string> readAsset(std::string_view name) {
    auto path = resolve(name);
    if (!path) return std::nullopt;
    return readWholeFile(*path);
}

} // namespace eng

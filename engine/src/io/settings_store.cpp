#include "engine/settings_store.h"

#include "engine/files.h"
#include "engine/log.h"

#include <SDL.h>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces `file` by `content` so that, whenever the process or the machine stops, the file is either the old
// one or the new one: the new content goes to a temporary file beside it, is synced, and is renamed over the
// old file; syncing the directory makes the rename itself durable.
bool replaceFileAtomically(const fs::path& file, const std::string& content) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log::error("cannot create directory \"%s\": %s", dir.c_str(), ec.message().c_str());
        return false;
    }
    const fs::path temp = fs::path(file).concat(".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::error("cannot create \"%s\": %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        log::error("cannot write \"%s\": %s", temp.c_str(), std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        log::error("cannot replace \"%s\": %s", file.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The new file is in place either way; a failed directory sync only weakens durability.
        if (::fsync(dirFd) != 0)
            log::warn("cannot sync directory \"%s\": %s", dir.c_str(), std::strerror(errno));
        ::close(dirFd);
    }
    return true;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A float is stored as the double whose shortest text equals the float's shortest text, so that the file
// reads "0.1" rather than "0.10000000149011612", and reading it back gives the same float.
double floatForStorage(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    double d = value;
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

SettingsStore& memoryStore() {
    static SettingsStore store;
    return store;
}

SettingsStore* currentStore = nullptr;

} // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
    load();
}

void SettingsStore::load() {
    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    if (status.type() == fs::file_type::not_found) return; // first launch
    std::string why;
    if (ec) {
        why = ec.message();
    } else if (status.type() != fs::file_type::regular) {
        why = "not a regular file";
    } else if (std::optional<std::string> content = readWholeFile(file_); !content) {
        why = "unreadable";
    } else {
        PlistParseResult parsed = parsePlistChecked(*content);
        if (!parsed.ok()) {
            why = parsed.error;
        } else if (!parsed.value.isDict()) {
            why = "the top level is not a dict";
        } else {
            values_ = std::move(*parsed.value.dict());
            return;
        }
    }

    // Keep the damaged file for the user under a name that does not collide with an earlier one.
    const std::string base = file_.filename().string() + ".damaged-" + utcStamp();
    fs::path aside = file_.parent_path() / base;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
        aside = file_.parent_path() / (base + "-" + std::to_string(n));
    if (::rename(file_.c_str(), aside.c_str()) == 0) {
        movedAside_ = aside;
        log::error("settings file \"%s\" is damaged (%s); moved it to \"%s\" and started with empty settings",
                   file_.c_str(), why.c_str(), aside.c_str());
    } else {
        log::error(
            "settings file \"%s\" is damaged (%s) and could not be moved aside (%s); starting with empty "
            "settings",
            file_.c_str(), why.c_str(), std::strerror(errno));
    }
}

bool SettingsStore::getBool(std::string_view key, bool fallback) const {
    const PlistValue* v = values_.find(key);
    return v ? v->asBool(fallback) : fallback;
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const PlistValue* v = values_.find(key);
    return v ? v->asInt(fallback) : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const PlistValue* v = values_.find(key);
    return v ? v->asFloat(fallback) : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const PlistValue* v = values_.find(key);
    return v ? v->asString(fallback) : std::string(fallback);
}

void SettingsStore::put(std::string_view key, PlistValue value) {
    if (const PlistValue* old = values_.find(key); old && *old == value) return;
    values_.set(key, std::move(value));
    dirty_ = true;
}

void SettingsStore::setBool(std::string_view key, bool value) {
    put(key, PlistValue(value));
}
void SettingsStore::setInt(std::string_view key, int value) {
    put(key, PlistValue(value));
}
void SettingsStore::setFloat(std::string_view key, float value) {
    put(key, PlistValue(floatForStorage(value)));
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    put(key, PlistValue(value));
}

void SettingsStore::remove(std::string_view key) {
    if (values_.erase(key)) dirty_ = true;
}

bool SettingsStore::flush() {
    if (!dirty_ || file_.empty()) return true;
    if (!replaceFileAtomically(file_, writePlist(PlistValue(values_)))) return false;
    dirty_ = false;
    return true;
}

fs::path defaultDataDirectory() {
#if defined(__unix__) && !defined(__ANDROID__)
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "brimlab";
    }
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/brimlab";
#endif
    if (char* pref = SDL_GetPrefPath("Brimlab", "brimlab")) {
        fs::path dir(pref);
        SDL_free(pref);
        return dir;
    }
    log::warn("no user data directory found; settings go to the current directory");
    return fs::path(".");
}

fs::path settingsFilePath(const std::optional<fs::path>& dataDir) {
    return (dataDir ? *dataDir : defaultDataDirectory()) / kSettingsFileName;
}

SettingsStore& settings() {
    return currentStore ? *currentStore : memoryStore();
}

void setSettings(SettingsStore* store) {
    currentStore = store;
}

} // namespace eng

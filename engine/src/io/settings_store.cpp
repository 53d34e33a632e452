#include "engine/settings_store.h"

#include "engine/files.h"
#include "engine/log.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

namespace {

std::string errnoText(int error) {
    return std::strerror(error);
}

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

// A temporary name of this writer's own: another process (or another store in this one) never picks the
// same, so two copies of the game cannot write into one temporary file.
fs::path temporaryName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%08x", static_cast<long>(::getpid()), counter++, salt);
    return fs::path(file).concat(suffix);
}

// Replaces `file` by `content` so that, whenever the process or the machine stops, the file is either the old
// one or the new one: the new content goes to a temporary file beside it, is synced, and is renamed over the
// old file; syncing the directory makes the rename itself durable. The temporary file is created exclusively
// and never through a link. False with `why` set when the file could not be replaced.
bool replaceFileAtomically(const fs::path& file, const std::string& content, std::string& why) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create directory \"" + dir.string() + "\": " + ec.message();
        return false;
    }
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryName(file);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = "cannot create \"" + temp.string() + "\": " + errnoText(errno);
        return false;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        why = "cannot write \"" + temp.string() + "\": " + errnoText(written ? errno : savedErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        why = "cannot replace \"" + file.string() + "\": " + errnoText(errno);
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

// What reading the settings file found.
struct FileRead {
    enum class Kind { Missing, Read, NotAFile, TooLarge, Unreadable } kind = Kind::Missing;
    std::string content;
    std::string why; // for NotAFile and Unreadable
};

FileRead readSettingsFile(const fs::path& file) {
    FileRead r;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // First launch (also a link whose target does not exist yet, or a folder that is not there).
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.kind = FileRead::Kind::Unreadable;
        r.why = errnoText(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.kind = FileRead::Kind::NotAFile;
        r.why = "not a regular file";
        return r;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.kind = FileRead::Kind::Unreadable;
        r.why = errnoText(errno);
        return r;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.kind = FileRead::Kind::Unreadable;
            r.why = errnoText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.content.append(buffer, static_cast<std::size_t>(n));
        if (r.content.size() > kSettingsMaxFileBytes) {
            r.kind = FileRead::Kind::TooLarge;
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.kind = FileRead::Kind::Read;
    return r;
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

SettingsStore::SettingsStore(fs::path file, std::string whyNotSaving)
    : file_(std::move(file)), notSaving_(std::move(whyNotSaving)) {
    load();
}

std::optional<fs::path> SettingsStore::keepAside(const fs::path& real, bool move) {
    // A name that does not collide with an earlier copy.
    std::error_code ec;
    const std::string base = real.filename().string() + ".damaged-" + utcStamp();
    fs::path aside = real.parent_path() / base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
        aside = real.parent_path() / (base + "-" + std::to_string(n));
    if (move) {
        if (::rename(real.c_str(), aside.c_str()) == 0) return aside;
    } else {
        fs::copy_file(real, aside, fs::copy_options::none, ec);
        if (!ec) return aside;
        errno = ec.value();
    }
    return std::nullopt;
}

void SettingsStore::load() {
    const fs::path real = settingsWriteTarget(file_);
    FileRead read = readSettingsFile(real);
    std::string why;
    switch (read.kind) {
    case FileRead::Kind::Missing:
        return;
    case FileRead::Kind::Unreadable:
        // Intact, perhaps, and only out of reach now: left exactly as it is, and never saved over.
        if (notSaving_.empty())
            notSaving_ = "the settings file \"" + real.string() + "\" cannot be read (" + read.why + ")";
        log::error("settings file \"%s\" cannot be read (%s); it is left as it is and this run will not save "
                   "progress",
                   real.c_str(), read.why.c_str());
        return;
    case FileRead::Kind::NotAFile:
        why = read.why;
        break;
    case FileRead::Kind::TooLarge:
        why = "larger than " + std::to_string(kSettingsMaxFileBytes >> 20) + " MB";
        break;
    case FileRead::Kind::Read: {
        PlistDictParse parsed = parsePlistDictLeniently(read.content);
        if (parsed.ok()) {
            values_ = std::move(parsed.dict);
            dropped_ = std::move(parsed.dropped);
            if (dropped_.empty()) return;
            std::string list;
            for (const std::string& d : dropped_)
                list += (list.empty() ? "" : "; ") + d;
            // The other entries are the child's progress: they stay. The file as it was is kept for a person
            // (by the copy that saves; one that does not writes nothing at all).
            if (notSaving_.empty()) movedAside_ = keepAside(real, false);
            log::error(
                "settings file \"%s\": %zu unreadable value(s) dropped (%s); kept the other %zu key(s)%s%s",
                real.c_str(), dropped_.size(), list.c_str(), values_.size(),
                movedAside_ ? "; a copy of the file as it was is " : "",
                movedAside_ ? movedAside_->c_str() : "");
            return;
        }
        why = parsed.error;
        break;
    }
    }

    // Keep the damaged file for the user under a name that does not collide with an earlier one.
    if (!notSaving_.empty()) {
        // A store that does not save leaves the file where it is: another copy may be using it.
        log::error("settings file \"%s\" is damaged (%s); starting with empty settings", real.c_str(),
                   why.c_str());
        return;
    }
    movedAside_ = keepAside(real, true);
    if (movedAside_) {
        log::error("settings file \"%s\" is damaged (%s); moved it to \"%s\" and started with empty settings",
                   real.c_str(), why.c_str(), movedAside_->c_str());
    } else {
        log::error(
            "settings file \"%s\" is damaged (%s) and could not be moved aside (%s); starting with empty "
            "settings",
            real.c_str(), why.c_str(), std::strerror(errno));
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
    // Logged once, when the store was made.
    if (!notSaving_.empty()) return false;
    const fs::path real = settingsWriteTarget(file_);
    std::string why;
    if (!replaceFileAtomically(real, writePlist(PlistValue(values_)), why)) {
        // Said once for a run of failures, not at every flush; the next flush tries again.
        if (lastFailure_.empty())
            log::error(
                "cannot save the settings (%s); the progress is kept in memory and saving is tried again "
                "at every save",
                why.c_str());
        lastFailure_ = why;
        return false;
    }
    if (!lastFailure_.empty()) log::info("the settings are saved again to \"%s\"", real.c_str());
    lastFailure_.clear();
    dirty_ = false;
    ++fileWrites_;
    return true;
}

fs::path settingsWriteTarget(const fs::path& file) {
    fs::path p = file;
    // A bounded walk: a loop of links ends here and the write then fails with a reason.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return p;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

DataDirectoryLock::DataDirectoryLock(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path lockFile = dir / kLockFileName;
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        reason_ = "cannot open \"" + lockFile.string() + "\": " + errnoText(errno);
        return;
    }
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            status_ = Status::HeldByAnother;
            reason_ = "another copy of the game is using \"" + dir.string() + "\"";
        } else {
            reason_ = "cannot lock \"" + lockFile.string() + "\": " + errnoText(error);
        }
        return;
    }
    status_ = Status::Held;
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing the file releases the lock; the file stays, so that a waiting copy locks the same one.
    if (fd_ >= 0) ::close(fd_);
}

int removeStaleTemporaryFiles(const fs::path& file) {
    const fs::path real = settingsWriteTarget(file);
    const std::string prefix = real.filename().string() + ".tmp";
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(real.parent_path(), ec)) {
        if (!entry.path().filename().string().starts_with(prefix)) continue;
        std::error_code rm;
        if (fs::remove(entry.path(), rm)) ++removed;
    }
    return removed;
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

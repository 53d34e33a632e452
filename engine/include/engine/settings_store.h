// The persistent key/value store of the game's settings and progress.
//
// The file is an XML property list, "settings.plist": one dict of key -> <true/>/<false/>, <integer>, <real>
// or <string>, in the order the keys were first written, so that a person can read or prepare it. It lives in
// the user's data directory: $XDG_DATA_HOME/brimlab, else ~/.local/share/brimlab (SDL's pref path on other
// systems);
// `--data-dir DIR` makes it DIR/settings.plist.
//
// flush() replaces the file atomically: a temporary file of its own (a unique name, created exclusively,
// never through a link) in the same directory, fsync, rename, fsync of the directory; so a crash or power
// loss at any moment leaves either the old or the new file, and two writers never share a temporary file. A
// settings file that is a symbolic link is written through to the link's target.
//
// Reading never stops the game:
// - an entry whose value does not read (e.g. <real>1,0</real>) is dropped and named in the log; every other
//   entry is kept, and a copy of the file as it was is kept as "settings.plist.damaged-<UTC time>";
// - a file that was read and is not a property list dict is damaged: it is renamed to
//   "settings.plist.damaged-<UTC time>", logged, and the store starts empty;
// - a file that exists but cannot be read (permissions, a read error) is left exactly as it is, and the store
//   does not save over it (saveProblem() says why).
//
// A failed save is logged once (not at every flush), kept in saveProblem() and tried again at the next flush.
//
// DataDirectoryLock keeps a second copy of the game on the same data directory from writing there.
#pragma once

#include "engine/plist.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr std::string_view kSettingsFileName = "settings.plist";
// A settings file larger than this is not a settings file.
inline constexpr std::size_t kSettingsMaxFileBytes = 16u << 20;

class SettingsStore {
  public:
    // A store kept in memory only: flush writes nothing.
    SettingsStore() = default;
    // Reads `file` when it exists; flush writes it (creating its directory when needed).
    explicit SettingsStore(std::filesystem::path file);
    // Reads `file` but never writes it; `whyNotSaving` is what saveProblem() reports (e.g. another copy of
    // the game holds the data directory).
    SettingsStore(std::filesystem::path file, std::string whyNotSaving);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key never written (or holding another type) reads as the fallback. Integers and reals convert into
    // each other; an integer reads as a bool (non-zero is true).
    bool getBool(std::string_view key, bool fallback = false) const;
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    // Setting a key to the value it already holds changes nothing (and makes no flush necessary).
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool contains(std::string_view key) const { return values_.contains(key); }
    void remove(std::string_view key);

    // Writes the whole store if it changed since the last successful flush. Nothing is written otherwise, not
    // even when the store is destroyed: the application flushes when it quits. False when the file could not
    // be written (or the store does not save); the store stays dirty, so the next flush tries again.
    bool flush();
    bool dirty() const { return dirty_; }

    // Why the store cannot save now: the reason it does not save at all, or why the last flush failed. Empty
    // while saving works (and for a memory-only store).
    const std::string& saveProblem() const { return notSaving_.empty() ? lastFailure_ : notSaving_; }
    // Files written by this store so far.
    std::uint64_t fileWrites() const { return fileWrites_; }

    // Empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }
    const PlistDict& values() const { return values_; }
    // Where a damaged file found at construction was moved to, or where a copy of a file whose unreadable
    // entries were dropped was kept.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
    // The entries of the file that were dropped at construction, as "\"key\": why".
    const std::vector<std::string>& droppedEntries() const { return dropped_; }

  private:
    void load();
    void put(std::string_view key, PlistValue value);
    std::optional<std::filesystem::path> keepAside(const std::filesystem::path& real, bool move);

    std::filesystem::path file_;
    PlistDict values_;
    bool dirty_ = false;
    std::string notSaving_;
    std::string lastFailure_;
    std::uint64_t fileWrites_ = 0;
    std::optional<std::filesystem::path> movedAside_;
    std::vector<std::string> dropped_;
};

// The path a settings file is written to: `file` with its symbolic links followed (also a link whose target
// does not exist yet). `file` itself when it is no link.
std::filesystem::path settingsWriteTarget(const std::filesystem::path& file);

// Holds a data directory for this process, with an advisory lock on a file in it ("brimlab.lock"), for as
// long as the object lives. A second holder, in this process or another, finds it held.
class DataDirectoryLock {
  public:
    enum class Status {
        Held,          // this object holds the directory
        HeldByAnother, // another copy holds it: do not write there
        Unavailable,   // no lock could be taken (e.g. the directory cannot be created or written)
    };
    // Creates the directory when needed.
    explicit DataDirectoryLock(const std::filesystem::path& dir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    Status status() const { return status_; }
    // Why the lock is not held (empty when it is).
    const std::string& reason() const { return reason_; }

  private:
    int fd_ = -1;
    Status status_ = Status::Unavailable;
    std::string reason_;
};

inline constexpr std::string_view kLockFileName = "brimlab.lock";

// Removes temporary files that an interrupted save left beside `file` (call only while holding the data
// directory). Returns how many were removed.
int removeStaleTemporaryFiles(const std::filesystem::path& file);

// The user's data directory for Brimlab (not created here).
std::filesystem::path defaultDataDirectory();
// DIR/settings.plist for an explicit data directory, else the default data directory's settings file.
std::filesystem::path settingsFilePath(const std::optional<std::filesystem::path>& dataDir = std::nullopt);

// The store the game uses. Until the application installs one, a memory-only store.
SettingsStore& settings();
// Installs the process-wide store (not owned; it must outlive its use). nullptr restores the memory-only one.
void setSettings(SettingsStore* store);

} // namespace eng

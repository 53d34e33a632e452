// The persistent key/value store of the game's settings and progress.
//
// The file is an XML property list, "settings.plist": one dict of key -> <true/>/<false/>, <integer>, <real>
// or <string>, in the order the keys were first written, so that a person can read or prepare it. It lives in
// the user's data directory: $XDG_DATA_HOME/brimlab, else ~/.local/share/brimlab (SDL's pref path on other
// systems);
// `--data-dir DIR` makes it DIR/settings.plist.
//
// flush() replaces the file atomically (temporary file in the same directory, fsync, rename, fsync of the
// directory), so a crash or power loss at any moment leaves either the old or the new file. A damaged or
// unreadable file never stops the game: it is renamed to "settings.plist.damaged-<UTC time>", logged, and the
// store starts empty.
#pragma once

#include "engine/plist.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::string_view kSettingsFileName = "settings.plist";

class SettingsStore {
  public:
    // A store kept in memory only: flush writes nothing.
    SettingsStore() = default;
    // Reads `file` when it exists; flush writes it (creating its directory when needed).
    explicit SettingsStore(std::filesystem::path file);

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
    // even when the store is destroyed: the application flushes when it quits. False (logged) when the file
    // could not be written; the store stays dirty, so the next flush tries again.
    bool flush();
    bool dirty() const { return dirty_; }

    // Empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }
    const PlistDict& values() const { return values_; }
    // Where a damaged file found at construction was moved to.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

  private:
    void load();
    void put(std::string_view key, PlistValue value);

    std::filesystem::path file_;
    PlistDict values_;
    bool dirty_ = false;
    std::optional<std::filesystem::path> movedAside_;
};

// The user's data directory for Brimlab (not created here).
std::filesystem::path defaultDataDirectory();
// DIR/settings.plist for an explicit data directory, else the default data directory's settings file.
std::filesystem::path settingsFilePath(const std::optional<std::filesystem::path>& dataDir = std::nullopt);

// The store the game uses. Until the application installs one, a memory-only store.
SettingsStore& settings();
// Installs the process-wide store (not owned; it must outlive its use). nullptr restores the memory-only one.
void setSettings(SettingsStore* store);

} // namespace eng

// Asset files by name, and whole-file reading.
//
// Assets are found by name in an ordered list of root folders, the asset search path. By default it holds one
// root: the flat folder the build writes the assets to (BRIMLAB_DEFAULT_ASSET_DIR), or the folder named by
// the environment variable BRIMLAB_ASSET_DIR when that is set. A name is a relative path below a root ("Tap
// sound.mp3", "particles/fire.plist"); names that would leave the root (absolute paths, a
// ".." component, an empty name) are refused with a logged reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The current search path, first root first.
const std::vector<std::filesystem::path>& assetSearchPath();
// Replaces the whole search path (an empty list finds nothing).
void setAssetSearchPath(std::vector<std::filesystem::path> roots);
// Puts a root ahead of the others, so that its files win.
void prependAssetRoot(std::filesystem::path root);
// Back to the default root alone.
void resetAssetSearchPath();

// True when `name` stays inside a root: not empty, not absolute, no ".." component, no NUL byte.
bool isSafeAssetName(std::string_view name);

// The path of the first root that holds `name` as a regular file. A refused name is logged every time (it is
// a programming or data error worth seeing); a missing asset is logged once per name.
std::optional<std::filesystem::path> resolve(std::string_view name);
// Like resolve, but silent when the asset is missing; for callers that probe for optional files.
std::optional<std::filesystem::path> resolveQuietly(std::string_view name);

// The whole content of an asset, or nothing (logged) when it is missing, refused or unreadable.
std::optional<std::string> readAsset(std::string_view name);
// The whole content of a file given by its path, or nothing (logged) when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

} // namespace eng

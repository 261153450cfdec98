#pragma once

#include <string>
#include <string_view>

namespace tarvomen::publish {

inline constexpr const char* kRemoteFolder = "Tarvomen";
inline constexpr const char* kMirrorFolder = "tarvomen";
inline constexpr const char* kRemoteDataFolder = "Tarvomen/Data";

// Whether `name` is a plain file name that stays in its folder: not empty, not "." or "..",
// without "/", "\" or control characters (CR and LF among them).
bool isPlainName(std::string_view name);

// Whether `path` is one the site may act on below the remote folder: a plain name in
// "Tarvomen" or "tarvomen", or in "Tarvomen/Data".
bool isSitePath(std::string_view path);

// A name as the user may read it: control characters shown as "\r", "\n" or "\xNN".
std::string printableName(std::string_view name);

}  // namespace tarvomen::publish

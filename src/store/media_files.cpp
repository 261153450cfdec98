/*
 * Sorts file names into media kinds by their extension, ignoring letter case. Also decides whether
 * a Windows path falls under the program folder but outside its media folder. The folder test
 * resolves every path through the drive and compares the results component by component, so a
 * folder whose name merely begins with another's name is not inside it.
 */
#include "store/media_files.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/error.hpp"
#include "store/site_paths.hpp"

namespace tarvomen {
namespace {

namespace fs = std::filesystem;

bool endsWithFolded(std::string_view name, std::string_view lowerEnd) {
    if (name.size() < lowerEnd.size()) return false;
    const std::string_view end = name.substr(name.size() - lowerEnd.size());
    return std::equal(end.begin(), end.end(), lowerEnd.begin(), [](char a, char b) {
        // Only ASCII capitals are folded, and lowerEnd must already be lowercase, so "PHOTO.JPG"
        // matches ".jpg".
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Whether `path` is `folder` or lies beneath it (both as the drive hands them out).
bool isWithin(const fs::path& path, const fs::path& folder) {
    // The path is within the folder when all the folder's components match the path's leading
    // ones; a path shorter than the folder runs out first and fails.
    const auto [stop, unused] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return stop == folder.end();
}

}  // namespace

MediaKind mediaKindOf(std::string_view fileName) {
    if (endsWithFolded(fileName, ".gif") || endsWithFolded(fileName, ".jpg")) {
        return MediaKind::Picture;
    }
    if (endsWithFolded(fileName, ".wav")) return MediaKind::Sound;
    if (endsWithFolded(fileName, ".avi") || endsWithFolded(fileName, ".mpg")) {
        return MediaKind::Video;
    }
    return MediaKind::None;
}

bool isInProgramFolder(const Drive& drive, std::string_view windowsPath) {
    try {
        const fs::path place = drive.resolve(windowsPath);
        const fs::path program = drive.resolve(paths::kProgramFolder);
        const fs::path media = drive.resolve(paths::kMediaFolder);
        // A media folder that is (or leads to) the program folder or above it exempts nothing.
        const bool mediaExempt = isWithin(media, program) && media != program;
        // A path inside the program folder counts unless the media folder lies strictly below the
        // program folder and the path is within it.
        return isWithin(place, program) && !(mediaExempt && isWithin(place, media));
    } catch (const PathError&) {
        // A path the drive cannot resolve counts as outside the program folder.
        return false;
    }
}

}  // namespace tarvomen

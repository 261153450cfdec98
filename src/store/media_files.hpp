#pragma once

#include <string_view>

#include "platform/drive.hpp"

namespace tarvomen {

// The kinds of media a page shows, as the pickers offer them: GIF and JPEG pictures (".gif",
// ".jpg"), WAV sounds (".wav"), AVI and MPEG videos (".avi", ".mpg"), by the name's extension in
// any letter case. Any other file is no medium.
enum class MediaKind { None, Picture, Sound, Video };
MediaKind mediaKindOf(std::string_view fileName);

// Whether the Windows path leads into the program folder "C:\Program Files\Tarvomen\" outside
// its media folder "TMedia": the record files, their backups and the publish state, which are
// never a medium. Links are followed as the drive follows them; a path outside the drive is not
// in the program folder.
bool isInProgramFolder(const Drive& drive, std::string_view windowsPath);

}  // namespace tarvomen

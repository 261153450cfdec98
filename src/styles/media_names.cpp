/*
 * Decides from file names alone which files of a media folder the pickers list for each kind of
 * media. Theme rules need an exact-case six-letter prefix and the chosen extension for pictures,
 * while mix rules look only at the last four characters, in upper or lower case. The offer
 * functions ask whether any kind takes a name, so a listing can report the files it never shows.
 */
#include "styles/media_names.hpp"

#include <initializer_list>

namespace tarvomen::styles {
namespace {

// First and last characters as the pickers take them: the whole name when it is shorter.
std::string_view left(std::string_view name, std::size_t count) {
    return name.substr(0, count);
}
std::string_view right(std::string_view name, std::size_t count) {
    // The size check keeps substr from being given a start before the name's beginning:
    // right("A.GIF", 6) returns the whole name.
    return name.size() <= count ? name : name.substr(name.size() - count);
}

std::string_view picturePrefix(MediaKind kind) {
    switch (kind) {
        case MediaKind::BackGround:
            return "BACKGD";
        case MediaKind::Banner:
            return "BANNER";
        case MediaKind::Ruler:
            return "HRULER";
        case MediaKind::Images:
            return "IMAGES";
        case MediaKind::Control:
            return "CONTRL";
        default:
            // Sound and Video have no prefix; the callers here use it only in their picture-kind
            // branches.
            return "";
    }
}

std::string_view pictureExtension(PictureExtension extension) {
    return extension == PictureExtension::Gif ? ".GIF" : ".JPG";
}

bool endsInOneOf(std::string_view name, std::initializer_list<std::string_view> endings) {
    // Exact comparison of the last four characters, so "X.jpeg" yields "jpeg" and matches no
    // ending given here.
    const std::string_view ending = right(name, 4);
    for (std::string_view candidate : endings) {
        if (ending == candidate) return true;
    }
    return false;
}

}  // namespace

std::string themeSearchPattern(MediaKind kind, PictureExtension extension) {
    switch (kind) {
        case MediaKind::Sound:
            return ".WAV";
        case MediaKind::Video:
            return ".AVI";
        default:
            // Banner with Gif gives "BANNER.GIF".
            return std::string(picturePrefix(kind)) + std::string(pictureExtension(extension));
    }
}

bool themeAccepts(MediaKind kind, PictureExtension extension, std::string_view name) {
    switch (kind) {
        case MediaKind::Sound:
            return left(name, 5) == "SOUND" && right(name, 4) == ".WAV";
        case MediaKind::Video:
            // "CLIP.AVI" is taken as a video, "SOUNDS1.AVI" is not.
            return left(name, 6) != "SOUNDS" && right(name, 4) == ".AVI";
        default:
            // "HRULER02.GIF" is accepted for Ruler with Gif and refused with Jpg.
            return left(name, 6) == picturePrefix(kind) &&
                   right(name, 4) == pictureExtension(extension);
    }
}

bool themeOffers(std::string_view name) {
    for (int k = 0; k < kMediaKindCount; ++k) {
        // Sound and video ignore the extension, so for them both passes give the same answer.
        for (const PictureExtension extension : {PictureExtension::Gif, PictureExtension::Jpg}) {
            if (themeAccepts(static_cast<MediaKind>(k), extension, name)) return true;
        }
    }
    return false;
}

bool hasMixPictureEnding(std::string_view name) {
    return endsInOneOf(name, {".GIF", ".JPG", ".gif", ".jpg"});
}

bool mixAccepts(MediaKind kind, PictureExtension extension, std::string_view name) {
    switch (kind) {
        case MediaKind::Sound:
            return endsInOneOf(name, {".WAV", ".wav"});
        case MediaKind::Video:
            return endsInOneOf(name, {".MPG", ".mpg", ".AVI", ".avi"});
        default:
            return extension == PictureExtension::Gif ? endsInOneOf(name, {".GIF", ".gif"})
                                                      : endsInOneOf(name, {".JPG", ".jpg"});
    }
}

bool mixOffers(std::string_view name) {
    // Sound and video ignore the extension, so Jpg here only fills the argument.
    return hasMixPictureEnding(name) || mixAccepts(MediaKind::Sound, PictureExtension::Jpg, name) ||
           mixAccepts(MediaKind::Video, PictureExtension::Jpg, name);
}

}  // namespace tarvomen::styles

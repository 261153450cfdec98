/*
 * Checks remote names and paths before they go into commands, and renders names for messages. All
 * three functions share one control-character test: bytes below 0x20 and DEL.
 */
#include "publish/upload/remote_paths.hpp"

#include <cstdio>

namespace tarvomen::publish {
namespace {

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || isControl(c)) return false;
    }
    return true;
}

bool isSitePath(std::string_view path) {
    for (const std::string_view folder :
         {std::string_view(kRemoteDataFolder), std::string_view(kRemoteFolder),
          std::string_view(kMirrorFolder)}) {
        // Example: "Tarvomen/Data/0.GIF" fails against "Tarvomen", since its rest holds "/", and
        // passes against "Tarvomen/Data"; "Tarvomen/Data/a/b" passes none of the three.
        if (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
            path[folder.size()] == '/' && isPlainName(path.substr(folder.size() + 1))) {
            return true;
        }
    }
    return false;
}

std::string printableName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (isControl(c)) {
            // Room for four characters such as "\x7F" and the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tarvomen::publish

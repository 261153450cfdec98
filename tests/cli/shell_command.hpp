#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace tarvomen::testing {

// `text` as one word of a POSIX shell command line.
inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `command` in the shell; its exit status, or -1 when it did not exit.
inline int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tarvomen::testing

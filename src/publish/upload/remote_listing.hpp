#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvomen::publish {

// The most a folder listing may hold; a larger one ends the run.
inline constexpr std::size_t kMaxListingEntries = 100'000;
inline constexpr std::size_t kMaxListingBytes = 64 * 1024 * 1024;

// One entry of a remote folder.
struct RemoteEntry {
    std::string name;
    bool folder = false;
    std::optional<std::uint64_t> size{};  // when the listing gave it
    // The modification time as the listing shows it ("Dec 10 12:19", "Jan  1  2024" with its
    // blanks made single, "12-10-24 12:19PM"); "" when it gave none.
    std::string modified{};

    friend bool operator==(const RemoteEntry&, const RemoteEntry&) = default;
};

// Reads a folder listing as servers send it for LIST, STAT or an SFTP directory: Unix lines
// ("-rw-r--r--  1 owner group  5000 Dec 10 12:19 name") and DOS lines ("12-10-24  12:19PM
// 5000 name", "<DIR>"). "." and ".." are left out; a line of another form gives its text as a
// name of unknown size; a symbolic link counts under its own name. More than
// kMaxListingEntries entries throw RemoteError (Fatal).
std::vector<RemoteEntry> parseListing(std::string_view text);

// Takes the entries whose names are no plain names (see isPlainName) out of `entries`, and
// returns those names: no path is ever built from them.
std::vector<std::string> takeUnplainNames(std::vector<RemoteEntry>& entries);

// Whether two modification times of the same server's listings may be the same moment. Unix
// listings show the time of day for recent files and the year for older ones, so a time and a
// year on the same day agree; an unknown time agrees with any.
bool sameListedTime(std::string_view a, std::string_view b);

}  // namespace tarvomen::publish

/*
 * Turns the text of a remote folder listing into entries, one line at a time. Each line is tried
 * as a Unix long listing, then as a DOS listing, and is otherwise kept whole as a name; the
 * blank-splitting helper words does the cutting for both forms. takeUnplainNames then sifts out
 * entries whose names may not be used in paths. sameListedTime compares two time strings of the
 * forms parseListing stores, so that a time of day and a year for the same day can still match.
 */
#include "publish/upload/remote_listing.hpp"

#include <algorithm>
#include <charconv>

#include "publish/upload/remote_files.hpp"
#include "publish/upload/remote_paths.hpp"

namespace tarvomen::publish {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the first `count` blank-separated words; the rest of the line (from the next
// word on) goes to `rest`. False when the line has fewer words.
bool words(std::string_view line, std::size_t count, std::vector<std::string_view>& out,
           std::string_view& rest) {
    out.clear();
    std::size_t i = 0;
    while (out.size() < count) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i >= line.size()) return false;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        out.push_back(line.substr(start, i - start));
    }
    while (i < line.size() && isSpace(line[i])) ++i;
    rest = line.substr(i);
    // Also false when the words are found but nothing follows them, so a Unix line of exactly
    // eight words, with no name, falls through to the other forms; sameListedTime looks at rest
    // itself instead.
    return !rest.empty();
}

// Accepts only text that is wholly an unsigned decimal number: an empty word, a sign, trailing
// characters or a value past 2^64 − 1 give nullopt, which leaves the size unknown.
std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The first word must look like a Unix mode such as "drwxr-xr-x": at least ten characters,
// starting with one of the ls file type letters.
bool unixMode(std::string_view word) {
    static constexpr std::string_view kTypes = "-dlbcps";
    return word.size() >= 10 && kTypes.find(word[0]) != std::string_view::npos;
}

// Tested on the whole line: in "12-10-24  12:19PM" the dashes sit at positions 2 and 5.
bool dosDate(std::string_view word) {
    return word.size() >= 8 && word[2] == '-' && word[5] == '-';
}

}  // namespace

std::vector<RemoteEntry> parseListing(std::string_view text) {
    std::vector<RemoteEntry> entries;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Strips the CR of CRLF line ends, so it never becomes part of a name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        // The "total N" line of ls sums blocks and is no entry.
        if (line.empty() || line.rfind("total ", 0) == 0) continue;

        RemoteEntry entry;
        std::string_view rest;
        // Only a space ends the mode word here; words then cuts at spaces and tabs. The fields are
        // mode, links, owner, group, size, then month, day and time or year; the name is
        // everything after them, with its inner blanks kept.
        if (unixMode(line.substr(0, line.find(' '))) && words(line, 8, parts, rest)) {
            entry.folder = parts[0][0] == 'd';
            entry.size = number(parts[4]);
            // Rejoined with single blanks, so "Jan  1  2024" is stored as "Jan 1 2024".
            entry.modified =
                std::string(parts[5]) + " " + std::string(parts[6]) + " " + std::string(parts[7]);
            // For "link -> target" only the link's own name is kept.
            if (parts[0][0] == 'l') rest = rest.substr(0, rest.find(" -> "));
            entry.name = std::string(rest);
        } else if (dosDate(line) && words(line, 3, parts, rest)) {
            entry.folder = parts[2] == "<DIR>";
            entry.modified = std::string(parts[0]) + " " + std::string(parts[1]);
            // "<DIR>" stands in the size column, so a folder gets no size.
            if (!entry.folder) entry.size = number(parts[2]);
            entry.name = std::string(rest);
        } else {
            // Neither form: the whole trimmed line becomes a name of unknown size and time.
            entry.name = std::string(line);
        }
        if (entry.name == "." || entry.name == "..") continue;
        // Checked before adding, so exactly kMaxListingEntries entries pass and the next one
        // throws; "." and ".." were skipped above and never count.
        if (entries.size() == kMaxListingEntries) {
            throw RemoteError(RemoteError::Kind::Fatal,
                              "The server listed more than " + std::to_string(kMaxListingEntries) +
                                  " entries in one folder; publishing stopped.");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> takeUnplainNames(std::vector<RemoteEntry>& entries) {
    std::vector<std::string> names;
    // Keeps the order of both the remaining entries and the returned names.
    std::erase_if(entries, [&](const RemoteEntry& entry) {
        if (isPlainName(entry.name)) return false;
        names.push_back(entry.name);
        return true;
    });
    return names;
}

bool sameListedTime(std::string_view a, std::string_view b) {
    // An empty time is one the listing did not give, so it cannot contradict the other.
    if (a == b || a.empty() || b.empty()) return true;
    auto split = [](std::string_view text) {
        std::vector<std::string_view> parts;
        std::string_view rest;
        words(text, 3, parts, rest);
        // Only exactly three words count. A DOS time ("12-10-24 12:19PM") has two words and a time
        // in seconds has one, so such times agree only when they are equal as text.
        return parts.size() == 3 && rest.empty() ? parts : std::vector<std::string_view>{};
    };
    const auto first = split(a), second = split(b);
    if (first.empty() || second.empty()) return false;
    // "Mon DD HH:MM" beside "Mon DD YYYY": the same day is all that can be compared.
    const bool firstHasTime = first[2].find(':') != std::string_view::npos;
    const bool secondHasTime = second[2].find(':') != std::string_view::npos;
    // Example: "Dec 10 12:19" and "Dec 10 2024" agree. "Dec 10 12:19" and "Dec 10 12:20" both have
    // a time of day and already differed as text, so they do not.
    return first[0] == second[0] && first[1] == second[1] && firstHasTime != secondHasTime;
}

}  // namespace tarvomen::publish

/*
 * Keeps the publishing state of a site on disk: a settings file with one bracketed section per
 * server key, and one manifest per key recording what the server holds. PublishStore reads the
 * whole settings file on each query and rewrites it whole on each save through replaceFile, so a
 * reader sees the old or the new contents. ManifestData::load replays a manifest's put, del and
 * case-sensitive lines into a map of paths. ManifestJournal first takes an exclusive flock on a
 * sibling .lock file, then loads and compacts the manifest, and after that appends one line per
 * recorded change.
 */
#include "publish/upload/publish_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/error.hpp"
#include "platform/write_all.hpp"
#include "publish/upload/remote_paths.hpp"
#include "store/site_paths.hpp"

namespace fs = std::filesystem;

namespace tarvomen::publish {
namespace {

// Version 1 lines: "put <sha256> <size> <path>"; version 2 adds the size and time the server
// listed: "put <sha256> <size> <remote size or -> <remote time, blanks as _, or -> <path>".
constexpr const char* kManifestHeaderStart = "tarvomen-publish-manifest ";
// Written by compact() and putLine; load() accepts headers of version 1 and 2 and reads any other
// header as an empty manifest.
constexpr int kManifestVersion = 2;

// Reads errno as it stands, so it has to be called right after the failing system call, before
// another call can change it.
std::string systemError() {
    return std::strerror(errno);
}

// Only a folder that still does not exist after create_directories is an error, so an existing
// folder passes; a failed permission change is not reported, as its error code is never read.
void makeOwnerFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        throw Error("Cannot create the folder " + folder.string() + ": " + ec.message());
    }
    // replace sets exactly owner read, write and execute, dropping every group and other bit.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
}

// Turns a failure that writeAll reports into an Error naming the file.
void writeWhole(int fd, const std::string& bytes, const fs::path& path) {
    if (const auto failure = writeAll(fd, bytes))
        throw Error("Cannot write " + path.string() + ": " + failure->reason());
}

// Replaces a file with `bytes` so that a reader sees the old or the new contents, never a part.
void replaceFile(const fs::path& path, const std::string& bytes) {
    makeOwnerFolder(path.parent_path());
    // The temporary file sits beside the target so that rename stays on one file system and swaps
    // the name in one step; a .new left by a broken call is truncated by O_TRUNC.
    const fs::path temporary = path.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw Error("Cannot write " + temporary.string() + ": " + systemError());
    try {
        ::fchmod(fd, 0600);
        writeWhole(fd, bytes, temporary);
        // The data is synced before the rename so that, after a crash, the name never points at
        // contents that were not yet on disk.
        if (::fsync(fd) != 0)
            throw Error("Cannot write " + temporary.string() + ": " + systemError());
    } catch (...) {
        ::close(fd);
        // The descriptor is closed on every failure before the error goes on; the .new file stays
        // and the next call truncates it.
        throw;
    }
    ::close(fd);
    // rename replaces an existing target atomically, which is what lets readers see only the old
    // or the new contents.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        throw Error("Cannot replace " + path.string() + ": " + systemError());
    }
}

// Strips spaces, tabs and CR from both ends, so CRLF lines read like LF lines; e.g. " a b\r" gives
// first 1 and last 3, so "a b"; an all-blank input gives an empty string.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

// File-name-safe form of a key.
std::string safeName(std::string_view key) {
    std::string out;
    for (const char c : key) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        out += keep ? c : '_';
    }
    return out.substr(0, 120);
}

// FNV-1a: tells apart keys whose safe names coincide.
std::string shortHash(std::string_view key) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key) {
        // The cast to unsigned char hashes bytes above 0x7F as 128 to 255 instead of as negative
        // values; the multiply wraps modulo 2^64 as unsigned arithmetic does.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Sixteen lowercase hex digits, most significant nibble first (shift 60 down to 0), so every
    // hash has the same length.
    for (int i = 0; i < 16; ++i) out += kDigits[(h >> (60 - 4 * i)) & 15];
    return out;
}

// A manifest line of the current version for a file.
std::string putLine(const std::string& path, const ManifestEntry& entry) {
    // A time with characters the line cannot carry is left unknown.
    std::string time = entry.remoteTime;
    // Only the space and printable ASCII other than the underscore are kept: spaces are written as
    // underscores so the time stays one word, and load() turns every underscore back into a space,
    // so a real underscore could not survive; e.g. "Mar  3 12:00" is written "Mar__3_12:00".
    if (time.empty() || !std::all_of(time.begin(), time.end(), [](char c) {
            return c == ' ' || (c > ' ' && c < 0x7F && c != '_');
        })) {
        time = "-";
    }
    std::replace(time.begin(), time.end(), ' ', '_');
    // The path comes last because it may hold spaces: load() takes it with getline up to the end
    // of the line.
    return "put " + entry.sha256 + " " + std::to_string(entry.size) + " " +
           (entry.remoteSize ? std::to_string(*entry.remoteSize) : "-") + " " + time + " " + path;
}

}  // namespace

// The store's folder is the publishing folder resolved on the given drive.
PublishStore PublishStore::forDrive(const Drive& drive) {
    return PublishStore(drive.resolve(paths::kPublishFolder));
}

// A missing settings file reads as no servers. Lines before the first section and lines without
// '=' are skipped, unknown names are ignored, and a repeated section or name merges into the same
// entry, the later value winning.
std::map<std::string, HostSettings> PublishStore::readAll() const {
    std::map<std::string, HostSettings> all;
    std::ifstream in(folder_ / "settings");
    std::string line;
    HostSettings* current = nullptr;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        // A header may hold any text: for "[a:21]" the key is "a:21".
        if (text.front() == '[' && text.back() == ']') {
            current = &all[text.substr(1, text.size() - 2)];
            continue;
        }
        const auto equals = text.find('=');
        if (!current || equals == std::string::npos) continue;
        const std::string name = trim(std::string_view(text).substr(0, equals));
        const std::string value = trim(std::string_view(text).substr(equals + 1));
        // Only the exact value "yes" sets a flag; anything else, "Yes" included, reads as false.
        if (name == "allow-plain-ftp") current->allowPlainFtp = value == "yes";
        if (name == "certificate-sha256") current->certificateSha256 = value;
        if (name == "public-key-sha256") current->publicKeyPin = value;
        if (name == "ssh-key-file") current->sshKeyFile = value;
        if (name == "offers-no-tls") current->offersNoTls = value == "yes";
    }
    return all;
}

// A server with no section gets default settings.
HostSettings PublishStore::settings(const std::string& key) const {
    const auto all = readAll();
    const auto it = all.find(key);
    return it == all.end() ? HostSettings{} : it->second;
}

// Every section is rewritten from the merged map, in key order, so the other servers' settings
// come through unchanged.
void PublishStore::saveSettings(const std::string& key, const HostSettings& settings) const {
    auto all = readAll();
    all[key] = settings;
    std::ostringstream out;
    out << "# Publishing settings of the site, one section per server.\n";
    for (const auto& [name, s] : all) {
        // A server whose settings equal the defaults gets no section, so saving default settings
        // removes its section.
        if (s == HostSettings{}) continue;
        out << "\n[" << name << "]\n";
        out << "allow-plain-ftp = " << (s.allowPlainFtp ? "yes" : "no") << "\n";
        if (!s.certificateSha256.empty())
            out << "certificate-sha256 = " << s.certificateSha256 << "\n";
        if (!s.publicKeyPin.empty()) out << "public-key-sha256 = " << s.publicKeyPin << "\n";
        if (!s.sshKeyFile.empty()) out << "ssh-key-file = " << s.sshKeyFile << "\n";
        if (s.offersNoTls) out << "offers-no-tls = yes\n";
    }
    replaceFile(folder_ / "settings", out.str());
}

// The server's other settings are kept; only the fingerprint and the pin change, stored under the
// identity's host as the key.
void PublishStore::trust(const ServerIdentity& identity) const {
    HostSettings next = settings(identity.host);
    next.certificateSha256 = identity.fingerprint;
    next.publicKeyPin = identity.publicKeyPin;
    saveSettings(identity.host, next);
}

fs::path PublishStore::manifestPath(const std::string& manifestKey) const {
    // The readable safe name is joined with a hash of the full key, so keys that map to the same
    // safe name, such as "a/b" and "a:b" (both "a_b"), are told apart by the hash.
    return folder_ / (safeName(manifestKey) + "-" + shortHash(manifestKey) + ".manifest");
}

// Lines are replayed in order: a later put for a path replaces the earlier one and del removes it,
// so the result is the last state the journal recorded.
ManifestData ManifestData::load(const fs::path& path) {
    ManifestData data;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // An empty or missing file yields no header line and so an empty manifest.
    if (!std::getline(in, line)) return data;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view header = kManifestHeaderStart;
    const int version = line == std::string(header) + "1"   ? 1
                        : line == std::string(header) + "2" ? 2
                                                            : 0;
    // An unknown header gives an empty manifest rather than an error, so the run compares with the
    // server's files alone.
    if (version == 0) return data;
    // number counts file lines from 1 at the header, so the message names the line as an editor
    // shows it.
    for (int number = 2; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto refuse = [&](const std::string& why) {
            return Error("The record of earlier publishing " + path.string() +
                         " cannot be used: "
                         "line " +
                         std::to_string(number) + " " + why +
                         ". Nothing was sent; "
                         "delete that file to compare with the server's files alone.");
        };
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "put") {
            ManifestEntry entry;
            std::string size, remoteSize, remoteTime;
            words >> entry.sha256 >> size;
            // Version 1 lines lack the two server fields, so their path follows the size directly.
            if (version >= 2) words >> remoteSize >> remoteTime;
            std::string path;
            // std::ws skips the separator and getline takes the rest, spaces included. A line that
            // ends after its last field fails here, and so does any line whose earlier field was
            // missing, since that left the stream failed.
            if (!(words >> std::ws) || !std::getline(words, path)) throw refuse("is cut short");
            // Accepts only a whole decimal number that fits in 64 bits: "12" gives 12, while "",
            // "12a", "-1" or a value above 2^64-1 give nullopt.
            auto parsed = [](const std::string& text) -> std::optional<std::uint64_t> {
                std::uint64_t value = 0;
                const auto [end, ec] =
                    std::from_chars(text.data(), text.data() + text.size(), value);
                if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
                    return std::nullopt;
                return value;
            };
            const auto bytes = parsed(size);
            // The hash must be non-empty lowercase hex; its length is not checked.
            if (!bytes || entry.sha256.empty() ||
                entry.sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
                throw refuse("holds no size and hash");
            }
            entry.size = *bytes;
            if (version >= 2 && remoteSize != "-") {
                entry.remoteSize = parsed(remoteSize);
                if (!entry.remoteSize) throw refuse("holds no size of the server's file");
            }
            // putLine wrote spaces as underscores, so they are turned back here.
            if (version >= 2 && remoteTime != "-") {
                entry.remoteTime = remoteTime;
                std::replace(entry.remoteTime.begin(), entry.remoteTime.end(), '_', ' ');
            }
            // Every path is checked by isSitePath before it can reach the map, so a tampered
            // manifest cannot name files outside the site.
            if (!isSitePath(path)) throw refuse("names a path outside the site's folders");
            data.files[path] = entry;
        } else if (kind == "del") {
            // substr(4) skips "del " and keeps the rest verbatim, so paths with spaces come back
            // whole.
            const std::string path = line.substr(4);
            if (!isSitePath(path)) throw refuse("names a path outside the site's folders");
            data.files.erase(path);
        } else if (line == "case-sensitive yes") {
            data.caseSensitive = true;
        } else if (line == "case-sensitive no") {
            data.caseSensitive = false;
        } else if (!line.empty()) {
            throw refuse("is not understood");
        }
    }
    return data;
}

// The lock is taken on a separate .lock file, which compact's rename never replaces, so it holds
// across rewrites of the manifest; LOCK_NB makes a second run fail at once instead of waiting.
ManifestJournal::ManifestJournal(fs::path path) : path_(std::move(path)) {
    makeOwnerFolder(path_.parent_path());
    const fs::path lockPath = path_.string() + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw Error("Cannot open " + lockPath.string() + ": " + systemError());
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        throw Error(
            "Another publishing of this site to the same place is running; wait until it "
            "ends.");
    }
    // Loading under the lock and compacting at once drops del lines and superseded puts, and
    // rewrites a version 1 file as version 2 before the first append.
    data_ = ManifestData::load(path_);
    compact();
}

ManifestJournal::~ManifestJournal() {
    // Closing the descriptor releases the flock.
    if (lockFd_ >= 0) ::close(lockFd_);
}

void ManifestJournal::append(const std::string& line) {
    // Written through at once, so that a run that breaks off keeps it; not synced one by one:
    // an entry the system loses makes the next run send that file again, nothing worse, as each
    // run checks the server's listing. compact() syncs the whole.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw Error("Cannot write " + path_.string() + ": " + systemError());
    try {
        writeWhole(fd, line + "\n", path_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

// The line is appended first, so the state in memory changes only once it is written; a throw
// leaves data_ as it was.
void ManifestJournal::recordUpload(const std::string& path, const ManifestEntry& entry) {
    append(putLine(path, entry));
    data_.files[path] = entry;
}

void ManifestJournal::recordDeletion(const std::string& path) {
    append("del " + path);
    data_.files.erase(path);
}

void ManifestJournal::recordCaseSensitive(bool caseSensitive) {
    // An unchanged value appends nothing, so repeated calls do not grow the file.
    if (data_.caseSensitive == caseSensitive) return;
    append(caseSensitive ? "case-sensitive yes" : "case-sensitive no");
    data_.caseSensitive = caseSensitive;
}

void ManifestJournal::compact() {
    // The header, the case-sensitivity line when known, then one put line per file in path order;
    // an unknown case sensitivity writes no line, and load() reads that back as unknown.
    std::string out = kManifestHeaderStart + std::to_string(kManifestVersion) + "\n";
    if (data_.caseSensitive)
        out += *data_.caseSensitive ? "case-sensitive yes\n" : "case-sensitive no\n";
    for (const auto& [path, entry] : data_.files) out += putLine(path, entry) + "\n";
    replaceFile(path_, out);
}

}  // namespace tarvomen::publish

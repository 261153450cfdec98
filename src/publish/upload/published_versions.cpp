/*
 * Keeps the last two published versions of a site in one folder per target, as the subfolders
 * "current" and "previous", each holding a "site" tree and a "files.list" that pairs each file's
 * SHA-256 with its relative path. keep() builds a new version under "incoming", cloning each file,
 * else hard-linking it, else copying it. It drops that version when its list equals the current
 * one, and otherwise rotates current into previous by renames. previous() hashes every listed file
 * again before handing the files out, and swap() exchanges current and previous.
 */
#include "publish/upload/published_versions.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/error.hpp"
#include "platform/file_bytes.hpp"
#include "publish/upload/publish_store.hpp"
#include "publish/upload/sha256.hpp"

namespace fs = std::filesystem;

namespace tarvomen::publish {
namespace {

// "swapping" is only the passing name swap() uses, so that neither of the other two names is ever
// renamed onto.
constexpr const char* kCurrent = "current";
constexpr const char* kPrevious = "previous";
constexpr const char* kIncoming = "incoming";
constexpr const char* kSwapping = "swapping";
constexpr const char* kListName = "files.list";  // beside the version's "site" folder
constexpr const char* kSiteName = "site";

// "<sha256> <relative>" per file, in the order given.
std::string listOf(const std::vector<LocalFile>& files) {
    std::string list;
    for (const LocalFile& file : files) {
        const auto bytes = readFileBytes(file.hostPath);
        if (!bytes) throw Error("Cannot read " + file.hostPath.string());
        list += sha256Hex(*bytes) + " " + file.relative + "\n";
    }
    return list;
}

// Where the list file cannot be opened nothing is read and the result is an empty string; both
// callers make sure the version exists first.
std::string readList(const fs::path& version) {
    std::ifstream in(version / kListName, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A copy-on-write clone: it shares the blocks of `from` and yet keeps its bytes should that file
// be rewritten in place. False where the file system cannot clone.
bool cloneFile(const fs::path& from, const fs::path& to) {
    // O_EXCL makes the clone fail where `to` already exists, and the cleanup below runs only when
    // this call created `to`, so an existing file is never deleted here.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // FICLONE asks the Linux file system to share the file's blocks; where it lacks reflink
    // support the ioctl fails and keep() falls back.
    const bool cloned = out >= 0 && ::ioctl(out, FICLONE, in) == 0;
    if (out >= 0) ::close(out);
    ::close(in);
    std::error_code ec;
    if (!cloned && out >= 0) fs::remove(to, ec);
    return cloned;
}

void renameOrThrow(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw Error("Cannot rename " + from.string() + ": " + ec.message());
}

}  // namespace

// The versions go beside the manifest PublishStore gives for this target's manifest key, under the
// same path with ".versions" as its extension, so each key has its own pair of versions.
PublishedVersions PublishedVersions::forTarget(const Drive& drive, const PublishTarget& target) {
    fs::path folder =
        PublishStore::forDrive(drive).manifestPath(target.host.manifestKey(target.user));
    return PublishedVersions(folder.replace_extension(".versions"));
}

void PublishedVersions::keep(const std::vector<LocalFile>& files) const {
    const fs::path incoming = folder_ / kIncoming;
    std::error_code ec;
    // Clears any earlier "incoming" folder first, so the new version holds exactly `files`.
    fs::remove_all(incoming, ec);
    std::vector<LocalFile> kept;
    for (const LocalFile& file : files) {
        const fs::path to = incoming / kSiteName / file.relative;
        fs::create_directories(to.parent_path(), ec);
        if (cloneFile(file.hostPath, to)) {
            kept.push_back({file.relative, to});
            continue;
        }
        // A hard link shares the site file's inode; where linking fails (another file system,
        // say), the bytes are copied instead.
        fs::create_hard_link(file.hostPath, to, ec);
        if (ec && !fs::copy_file(file.hostPath, to, ec)) {
            throw Error("Cannot keep the published " + file.relative + ": " + ec.message());
        }
        kept.push_back({file.relative, to});
    }
    // Hashed once linked, so the list holds what the kept files hold.
    const std::string list = listOf(kept);
    // Publishing the same files twice gives equal lists, so the second keep() throws its copy
    // away; "previous" stays the version before, and undoing still goes back past the repeat.
    if (fs::exists(folder_ / kCurrent) && readList(folder_ / kCurrent) == list) {
        fs::remove_all(incoming, ec);
        return;
    }
    {
        // hasPrevious() tests only for this list file, so a version counts only once its list has
        // been written.
        std::ofstream out(incoming / kListName, std::ios::binary | std::ios::trunc);
        out << list;
        if (!out.flush()) throw Error("Cannot write " + (incoming / kListName).string());
    }
    // The old "previous" is removed first because renaming a folder onto a non-empty folder fails;
    // then "current" moves to "previous" and "incoming" becomes "current".
    fs::remove_all(folder_ / kPrevious, ec);
    if (fs::exists(folder_ / kCurrent)) renameOrThrow(folder_ / kCurrent, folder_ / kPrevious);
    renameOrThrow(incoming, folder_ / kCurrent);
}

bool PublishedVersions::hasPrevious() const {
    return fs::exists(folder_ / kPrevious / kListName);
}

std::vector<LocalFile> PublishedVersions::previous() const {
    const fs::path version = folder_ / kPrevious;
    if (!hasPrevious()) {
        throw Error(
            "There is no earlier published version to go back to: a publish is kept once it "
            "succeeded, and undoing needs the one before it.");
    }
    std::vector<LocalFile> files;
    std::istringstream list(readList(version));
    std::string line;
    // Each line is split at its first blank, so a relative path may itself hold blanks; a line
    // without a blank is skipped.
    while (std::getline(list, line)) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string relative = line.substr(blank + 1);
        const fs::path path = version / kSiteName / relative;
        const auto bytes = readFileBytes(path);
        // One missing or changed file refuses the whole version, so a mix of old and damaged files
        // is never sent.
        if (!bytes || sha256Hex(*bytes) != line.substr(0, blank)) {
            throw Error("The kept earlier version of the site is damaged (" + relative +
                        " is missing or was changed); it is not sent.");
        }
        files.push_back({relative, path});
    }
    return files;
}

// Three renames through a free name, since one rename cannot exchange two folders; afterwards
// previous() gives what was current before.
void PublishedVersions::swap() const {
    renameOrThrow(folder_ / kCurrent, folder_ / kSwapping);
    renameOrThrow(folder_ / kPrevious, folder_ / kCurrent);
    renameOrThrow(folder_ / kSwapping, folder_ / kPrevious);
}

}  // namespace tarvomen::publish

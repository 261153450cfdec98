/*
 * Keeps a file of fixed-length records open under an advisory lock and reads or writes one record
 * at a time by its number. open() checks that the path is a regular file, locks it and notes any
 * stray bytes after the last whole record. read() and write() then use positioned reads and
 * writes, so no shared file position matters. A write builds one image of any empty gap records
 * plus the new record, saves the bytes it will overwrite, then writes and syncs. If that fails, it
 * puts those bytes back and cuts the file to its old size. open() closes whatever the object held
 * before.
 */
#include "store/record_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/write_all.hpp"

namespace tarvomen {
namespace {

// The message for errno of the last failed system call; it must be taken before another call such
// as ::close can change errno.
std::string systemReason() {
    return std::strerror(errno);
}

// Reads up to `count` bytes at `offset`, fewer at the end of the file. Returns the number of
// bytes read, or -1 with errno set.
ssize_t readAt(int fd, char* data, std::size_t count, std::int64_t offset) {
    // Loops because pread may return fewer bytes than asked, and a return of 0 means end of file.
    // Reading a 12535-byte record at offset 0 of a 100-byte file gets 100 bytes, and the rest of
    // the buffer keeps what the caller put there.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, data + done, count - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            // An interrupted call is retried rather than reported.
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Writes all of `bytes` at `offset`; returns the reason when that failed.
std::optional<std::string> writeAt(int fd, std::string_view bytes, std::int64_t offset) {
    // Turns the failure object of writeAllAt into its message, so callers keep only text.
    if (auto failure = writeAllAt(fd, bytes, offset)) return failure->reason();
    return std::nullopt;
}

// plural(1, ...) gives "1 stray byte" and plural(3, ...) gives "3 stray bytes"; zero takes the
// plural form.
std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// A failed close must not escape the destructor, so its error is dropped here.
RecordFile::~RecordFile() {
    try {
        close();
    } catch (const RecordFileError&) {
        // Nobody left to tell; callers that care close the file themselves.
    }
}

void RecordFile::open(const std::filesystem::path& hostPath, std::string displayName,
                      std::string emptyRecord, Access access) {
    // Releases any descriptor and lock from an earlier open first; a failing close throws before
    // the new file is touched.
    close();
    displayName_ = std::move(displayName);
    empty_ = std::move(emptyRecord);
    access_ = access;
    const bool writing = access == Access::ReadWrite;
    // O_NONBLOCK: a FIFO or device in the file's place must not hold the program up; it is
    // refused below. Regular files do not block either way.
    const int fd = writing
                       ? ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600)
                       : ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (!writing && errno == ENOENT) {
            // fd_ stays -1, which read() and size() treat as a file of size 0 whose records are
            // all empty. Only read-only opens take this branch, and write() refuses those.
            open_ = true;  // nothing stored yet: every record reads as empty
            return;
        }
        throw RecordFileError("Cannot open the site file " + displayName_ + ": " + systemReason() +
                              ".");
    }
    struct stat kind {};
    // Anything but a regular file is refused, because record offsets have no meaning on a folder
    // or a stream.
    if (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        const std::string what = S_ISDIR(kind.st_mode)    ? "a folder"
                                 : S_ISFIFO(kind.st_mode) ? "a FIFO (named pipe)"
                                                          : "a device or other special file";
        ::close(fd);
        throw RecordFileError("Cannot open the site file " + displayName_ + ": it is " + what +
                              ", not a file of records. Move it away, or put the record file "
                              "back in its place.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. Writers take an
    // exclusive lock and readers a shared one, so readers can share a file but exclude a writer.
    if (::flock(fd, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        // Both errno readings happen before ::close, which could overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        const std::string reason = systemReason();
        ::close(fd);
        if (busy) {
            throw RecordFileError(
                "The site file " + displayName_ +
                " is in use by another Tarvomen program on this drive. Close that "
                "program first.");
        }
        throw RecordFileError("Cannot lock the site file " + displayName_ + ": " + reason + ".");
    }
    // Files made by earlier versions or other programs may be readable by others.
    if (writing) ::fchmod(fd, 0600);
    struct stat info {};
    // With the page record's 12535 bytes, a 25075-byte file is 2 whole records plus 5 stray bytes.
    // A warning is kept, and the file is still opened.
    if (::fstat(fd, &info) == 0 && info.st_size % static_cast<std::int64_t>(empty_.size()) != 0) {
        warning_ = strayMessage(info.st_size);
    }
    // fd_ and open_ are set only after every check has passed, so a throw above leaves the object
    // closed.
    fd_ = fd;
    open_ = true;
}

void RecordFile::close() {
    if (!open_) return;
    // State is cleared before the system close, so a throw below still leaves the object closed,
    // and a second close() does nothing.
    const int fd = fd_;
    fd_ = -1;
    open_ = false;
    warning_.reset();
    // The descriptor is released (with its lock) even when close reports an error.
    if (fd >= 0 && ::close(fd) != 0) {
        throw RecordFileError("Closing the site file " + displayName_ +
                              " failed: " + systemReason() +
                              ". Records saved in this run may not have reached the disk.");
    }
}

// For size 25075 and length 12535 this reports 5 stray bytes after 2 whole records, read as the
// start of record 3.
std::string RecordFile::strayMessage(std::int64_t size) const {
    const auto length = static_cast<std::int64_t>(empty_.size());
    return "The site file " + displayName_ + " ends in " +
           plural(size % length, "stray byte", "stray bytes") + " after " +
           plural(size / length, "whole record", "whole records") + " of " +
           std::to_string(length) + " bytes; they are read as the start of record " +
           std::to_string(size / length + 1) + " and left as they are.";
}

std::string RecordFile::read(std::int64_t recordNo) const {
    if (!open_) throw RecordFileError("The site file " + displayName_ + " is not open.");
    if (recordNo < 1) throw RecordFileError("Record numbers start at 1.");
    // Starting from the empty record makes a missing file, or bytes past the end, read as a record
    // never written.
    std::string bytes = empty_;
    if (fd_ < 0) return bytes;
    const auto length = static_cast<std::int64_t>(empty_.size());
    // At the end of the file the rest stays empty.
    if (readAt(fd_, bytes.data(), bytes.size(), (recordNo - 1) * length) < 0) {
        throw RecordFileError("Cannot read the site file " + displayName_ + ": " + systemReason() +
                              ".");
    }
    return bytes;
}

void RecordFile::write(std::int64_t recordNo, std::string_view bytes) {
    if (!open_) throw RecordFileError("The site file " + displayName_ + " is not open.");
    if (access_ != Access::ReadWrite) {
        throw RecordFileError("The site file " + displayName_ + " is open for reading only.");
    }
    if (recordNo < 1) throw RecordFileError("Record numbers start at 1.");
    const std::string cannot = "Cannot write record " + std::to_string(recordNo) +
                               " of the site file " + displayName_ + ": ";
    const auto length = static_cast<std::int64_t>(empty_.size());
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw RecordFileError(cannot + systemReason() + ".");
    const std::int64_t size = info.st_size;
    const std::int64_t offset = (recordNo - 1) * length;
    // Refuses a record that would end past the last whole record of a file with stray bytes. With
    // length 12535 and size 25075, record 3 (offset 25070) reaches the stray bytes and is refused,
    // while record 2 ends exactly at 25070 and is allowed.
    if (size % length != 0 && offset + length > size - size % length) {
        throw RecordFileError(
            cannot + "the file ends in " + plural(size % length, "stray byte", "stray bytes") +
            " after " + plural(size / length, "whole record", "whole records") +
            ", which this write would take into a record. Cut the file to a whole "
            "number of records of " +
            std::to_string(length) + " bytes first.");
    }

    // Fill a gap before the record with empty records, never with zero bytes.
    const std::int64_t start = std::min(offset, size);
    // start is the old end of the file when the record lies beyond it. Writing record 4 into a
    // file of 2 whole records therefore writes one empty record 3 and then record 4 in a single
    // call.
    std::string image;
    for (std::int64_t at = start; at < offset; at += length) image += empty_;
    // At most one record length of the given bytes is taken.
    image.append(bytes.substr(0, empty_.size()));

    // The bytes this write replaces, to put back if it fails.
    std::string old(static_cast<std::size_t>(std::min<std::int64_t>(
                        static_cast<std::int64_t>(image.size()), size - start)),
                    '\0');
    const ssize_t got = readAt(fd_, old.data(), old.size(), start);
    if (got < 0) throw RecordFileError(cannot + systemReason() + ".");
    // Keeps only what pread actually returned.
    old.resize(static_cast<std::size_t>(got));

    std::optional<std::string> failure = writeAt(fd_, image, start);
    // The write counts only once fdatasync has pushed it to disk; a failed sync is handled like a
    // failed write.
    if (!failure && ::fdatasync(fd_) != 0) failure = systemReason();
    if (!failure) return;
    // restore() writes the old bytes back and cuts the file to its former size, which removes any
    // gap records or new tail.
    if (restore(start, old, size)) {
        throw RecordFileError(cannot + *failure + ". The file was left as it was.");
    }
    throw RecordFileError(cannot + *failure + ". Putting the old bytes back failed too: record " +
                          std::to_string(recordNo) + " may hold the new value or a part of it.");
}

std::int64_t RecordFile::size() const {
    if (!open_) throw RecordFileError("The site file " + displayName_ + " is not open.");
    struct stat info {};
    // A missing file open for reading reports 0, so recordCount() gives 0.
    if (fd_ < 0) return 0;
    if (::fstat(fd_, &info) != 0) {
        throw RecordFileError("Cannot read the size of the site file " + displayName_ + ": " +
                              systemReason() + ".");
    }
    return info.st_size;
}

void RecordFile::truncate(std::int64_t size) {
    if (!open_ || access_ != Access::ReadWrite) {
        throw RecordFileError("The site file " + displayName_ + " is not open for writing.");
    }
    // Used to put a file back to a size recorded earlier; both the cut and its sync must succeed.
    if (::ftruncate(fd_, size) != 0 || ::fdatasync(fd_) != 0) {
        throw RecordFileError("Cannot restore the size of the site file " + displayName_ + ": " +
                              systemReason() + ".");
    }
}

bool RecordFile::restore(std::int64_t start, const std::string& old, std::int64_t size) {
    // Short-circuits: if writing the old bytes back fails, the cut and the sync are skipped and
    // the result is false.
    return !writeAt(fd_, old, start) && ::ftruncate(fd_, size) == 0 && ::fdatasync(fd_) == 0;
}

}  // namespace tarvomen

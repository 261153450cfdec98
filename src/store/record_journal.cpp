/*
 * Saves a list of old records to a journal file and reads it back, so that a set of record writes
 * can be undone after a cut-short run. The file holds a header line, a little-endian 64-bit entry
 * count, each entry's file number, file size, record number and byte length as 64-bit numbers
 * followed by its bytes, and an end line. write() builds it all in memory, writes it to a ".new"
 * file beside the journal, syncs it and renames it over the journal. read() parses it with Reader
 * and throws on any mismatch; remove() unlinks it and syncs the folder.
 */
#include "store/record_journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_bytes.hpp"
#include "platform/write_all.hpp"
#include "store/record_file.hpp"

namespace tarvomen {
namespace {

// read() refuses any file that does not start with this header line.
constexpr std::string_view kMagic = "Tarvomen undo journal 1\n";
// read() requires this line to be the last bytes of the file, so missing or extra bytes both count
// as damage.
constexpr std::string_view kEnd = "end\n";

// Writes eight bytes, lowest first: 258 becomes 02 01 00 00 00 00 00 00.
void putNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads the journal's bytes in order; any shortfall is damage.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool take(std::string_view expected) {
        if (bytes_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    std::optional<std::uint64_t> number() {
        // Compares the bytes left rather than at_ + 8, so the check cannot overflow; fewer than
        // eight bytes left gives nothing.
        if (bytes_.size() - at_ < 8) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i]))
                     << (8 * i);
        }
        at_ += 8;
        return value;
    }
    std::optional<std::string> bytes(std::uint64_t count) {
        // A length field larger than the rest of the file gives nothing instead of reading past
        // the end.
        if (bytes_.size() - at_ < count) return std::nullopt;
        std::string out(bytes_.substr(at_, count));
        at_ += count;
        return out;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::string reason() {
    return std::strerror(errno);
}

// Syncs the folder holding `path`, so that a rename or removal in it reaches the disk.
bool syncFolder(const std::filesystem::path& path) {
    const int fd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Gives false when the folder cannot be opened or synced.
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

RecordJournal::RecordJournal(std::filesystem::path hostPath, std::string displayName)
    : path_(std::move(hostPath)), displayName_(std::move(displayName)) {}

void RecordJournal::write(const std::vector<Entry>& entries) const {
    std::string bytes(kMagic);
    putNumber(bytes, entries.size());
    for (const Entry& entry : entries) {
        // Signed numbers go in as unsigned 64-bit values, and read() casts them back to their
        // signed types.
        putNumber(bytes, static_cast<std::uint64_t>(entry.fileNumber));
        putNumber(bytes, static_cast<std::uint64_t>(entry.fileSize));
        putNumber(bytes, static_cast<std::uint64_t>(entry.recordNo));
        putNumber(bytes, entry.bytes.size());
        bytes += entry.bytes;
    }
    bytes += kEnd;

    const std::filesystem::path temporary = path_.string() + ".new";
    // Removes the half-made temporary file and throws. Every failure below goes through here, so
    // no ".new" file is left behind.
    const auto fail = [&](const std::string& why) {
        ::unlink(temporary.c_str());
        throw RecordFileError("Cannot write the undo journal " + displayName_ + ": " + why + ".");
    };
    // Owner-only: it holds the old page record, FTP password included.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail(reason());
    if (const auto failure = writeAll(fd, bytes)) {
        ::close(fd);
        errno = failure->errorOrNoSpace();
        fail(failure->reason());
    }
    if (::fsync(fd) != 0) {
        const std::string why = reason();
        ::close(fd);
        fail(why);
    }
    if (::close(fd) != 0) fail(reason());
    // rename replaces any old journal in one step, so a reader sees either the previous journal or
    // the new one whole.
    if (::rename(temporary.c_str(), path_.c_str()) != 0) fail(reason());
    // When the rename cannot be made durable, the journal just put in place is removed as well,
    // and the write fails.
    if (!syncFolder(path_)) {
        const std::string why = reason();
        ::unlink(path_.c_str());
        fail(why);
    }
}

bool RecordJournal::exists() const {
    std::error_code ec;
    // symlink_status makes a dangling link at the path count as present; an error gives a status
    // that counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
}

std::optional<std::vector<RecordJournal::Entry>> RecordJournal::read() const {
    // No journal gives nothing, not an empty list.
    if (!exists()) return std::nullopt;
    const std::optional<std::string> bytes = readFileBytes(path_);
    if (!bytes) {
        throw RecordFileError("Cannot read the undo journal " + displayName_ + ": " + reason() +
                              ".");
    }
    // Built once and thrown at every sign of damage below.
    const RecordFileError damaged("The undo journal " + displayName_ +
                                  " is damaged, so the import it belongs to cannot be undone. "
                                  "Check the shop's records, then remove the journal.");
    Reader reader(*bytes);
    if (!reader.take(kMagic)) throw damaged;
    const auto count = reader.number();
    if (!count) throw damaged;
    std::vector<Entry> entries;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto file = reader.number(), size = reader.number(), record = reader.number(),
                   length = reader.number();
        if (!file || !size || !record || !length) throw damaged;
        auto old = reader.bytes(*length);
        if (!old) throw damaged;
        entries.push_back({static_cast<int>(*file), static_cast<std::int64_t>(*size),
                           static_cast<std::int64_t>(*record), std::move(*old)});
    }
    // Requires both the end line and nothing after it.
    if (!reader.take(kEnd) || !reader.atEnd()) throw damaged;
    return entries;
}

void RecordJournal::remove() const {
    // A journal that is already gone is no error, and the folder is still synced so that the
    // removal lasts.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        throw RecordFileError("Cannot remove the undo journal " + displayName_ + ": " + reason() +
                              ".");
    }
    if (!syncFolder(path_)) {
        throw RecordFileError("Cannot remove the undo journal " + displayName_ + ": " + reason() +
                              ".");
    }
}

}  // namespace tarvomen

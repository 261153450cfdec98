/*
 * Holds the site's page, product and style record files and the undo journal that makes a batch of
 * writes all or nothing. Opening any file first runs recoverBatch. While none of the three is
 * open, it opens all three for writing, puts back the old bytes a leftover journal holds, and
 * closes them again. writeBatch puts the old bytes of every record it will touch into the journal
 * before changing any of them, and removes the journal after the last write.
 */
#include "store/site_files.hpp"

#include <algorithm>

#include "store/site_paths.hpp"

namespace tarvomen {
namespace {

// Each file gets the resolved path, the Windows path as named, and the encoding of a default
// record of its type.
template <class Record>
void openFile(RecordFile& file, const Drive& drive, const char* windowsPath,
              RecordFile::Access access) {
    file.open(drive.resolve(windowsPath), windowsPath, encode(Record{}), access);
}

template <class Record>
Record readRecord(const RecordFile& file, std::int64_t recordNo) {
    Record record;
    decode(file.read(recordNo), record);
    return record;
}

}  // namespace

// Recovery runs before the open itself, so a cut-short batch is put back even when the caller asks
// only for reading.
void SiteFiles::openPageFile(const Drive& drive, Access access) {
    recoverBatch(drive);
    openFile<PageRecord>(page_, drive, paths::kPageFile, access);
}
void SiteFiles::openProductFile(const Drive& drive, Access access) {
    recoverBatch(drive);
    openFile<ProductRecord>(product_, drive, paths::kProductFile, access);
}
void SiteFiles::openStyleFile(const Drive& drive, Access access) {
    recoverBatch(drive);
    openFile<StyleRecord>(style_, drive, paths::kStyleFile, access);
}

void SiteFiles::recoverBatch(const Drive& drive) {
    // Recovery happens only before the first file opens; once any file is open, later opens of
    // this object skip it and keep the notices.
    if (page_.isOpen() || product_.isOpen() || style_.isOpen()) return;
    notices_.clear();
    // journal_ is set at the first open even when no journal file exists, and writeBatch refuses
    // to run until it is set.
    journal_.emplace(drive.resolve(paths::kRecordJournal), paths::kRecordJournal);
    if (!journal_->exists()) return;
    // Opened for writing: their exclusive locks keep every other program out meanwhile, and the
    // journal is read under them, as the run that wrote it may have ended since.
    try {
        openFile<PageRecord>(page_, drive, paths::kPageFile, Access::ReadWrite);
        openFile<ProductRecord>(product_, drive, paths::kProductFile, Access::ReadWrite);
        openFile<StyleRecord>(style_, drive, paths::kStyleFile, Access::ReadWrite);
        // The journal is removed only after putBack succeeds; if putting back throws, it stays and
        // the next first opening tries again.
        if (const auto entries = journal_->read()) {
            putBack(*entries);
            journal_->remove();
            notices_.push_back(
                "An import into the site files was cut short; the records it had written were "
                "put back as they were before it.");
        }
    } catch (const RecordFileError&) {
        closeAll();
        throw;
    }
    // All three files close again, so the caller's own open decides the access; the first failed
    // close throws its message.
    for (const std::string& failure : closeAll()) throw RecordFileError(failure);
}

void SiteFiles::openAll(const Drive& drive, Access access) {
    openPageFile(drive, access);
    openProductFile(drive, access);
    openStyleFile(drive, access);
}

std::vector<std::string> SiteFiles::closeAll() {
    std::vector<std::string> failures;
    for (RecordFile* file : {&page_, &product_, &style_}) {
        try {
            file->close();
        } catch (const RecordFileError& error) {
            failures.emplace_back(error.what());
        }
    }
    return failures;
}

std::vector<std::string> SiteFiles::warnings() const {
    std::vector<std::string> all = notices_;
    for (const RecordFile* file : {&page_, &product_, &style_}) {
        if (file->warning()) all.push_back(*file->warning());
    }
    return all;
}

PageRecord SiteFiles::readPage(std::int64_t recordNo) const {
    return readRecord<PageRecord>(page_, recordNo);
}
void SiteFiles::writePage(std::int64_t recordNo, const PageRecord& record) {
    page_.write(recordNo, encode(record));
}
ProductRecord SiteFiles::readProduct(std::int64_t recordNo) const {
    return readRecord<ProductRecord>(product_, recordNo);
}
void SiteFiles::writeProduct(std::int64_t recordNo, const ProductRecord& record) {
    product_.write(recordNo, encode(record));
}
StyleRecord SiteFiles::readStyle(std::int64_t recordNo) const {
    return readRecord<StyleRecord>(style_, recordNo);
}
void SiteFiles::writeStyle(std::int64_t recordNo, const StyleRecord& record) {
    style_.write(recordNo, encode(record));
}

// Maps the file numbers 1, 2 and 20 to their files; any other number can only come from a journal
// read at opening.
RecordFile* SiteFiles::fileNumbered(int fileNumber) {
    switch (fileNumber) {
        case kPageFileNumber:
            return &page_;
        case kProductFileNumber:
            return &product_;
        case kStyleFileNumber:
            return &style_;
        default:
            throw RecordFileError("The undo journal " + journal_->displayName() +
                                  " names no site file " + std::to_string(fileNumber) + ".");
    }
}

// Before any write, takes each batch record's file size and current bytes: the page is always
// record 1, and products and styles follow in ascending number.
std::vector<RecordJournal::Entry> SiteFiles::oldBytesOf(const RecordBatch& batch) {
    std::vector<RecordJournal::Entry> entries;
    const auto add = [&](int fileNumber, std::int64_t recordNo) {
        const RecordFile& file = *fileNumbered(fileNumber);
        const std::int64_t size = file.size();
        std::string bytes = file.read(recordNo);
        // With records of 100 bytes and a file of 250: record 2 keeps all 100, record 3 keeps the
        // 50 before the end, and record 4 keeps none.
        const auto length = static_cast<std::int64_t>(bytes.size());
        // Only what the file holds: beyond its end the old size says it all.
        bytes.resize(static_cast<std::size_t>(
            std::clamp<std::int64_t>(size - (recordNo - 1) * length, 0, length)));
        entries.push_back({fileNumber, size, recordNo, std::move(bytes)});
    };
    if (batch.page) add(kPageFileNumber, 1);
    for (const auto& [n, product] : batch.products) add(kProductFileNumber, n);
    for (const auto& [n, style] : batch.styles) add(kStyleFileNumber, n);
    return entries;
}

void SiteFiles::putBack(const std::vector<RecordJournal::Entry>& entries) {
    // The old sizes first, which takes away whatever the batch added at the ends.
    for (const auto& entry : entries) {
        RecordFile& file = *fileNumbered(entry.fileNumber);
        // Entries of one file all carry the same size, read before the first write, so only the
        // first of them truncates.
        if (file.size() != entry.fileSize) file.truncate(entry.fileSize);
    }
    for (const auto& entry : entries) {
        RecordFile& file = *fileNumbered(entry.fileNumber);
        // Empty bytes mean the record lay wholly past the old end, which the truncation removed;
        // bytes that already match are not rewritten.
        if (entry.bytes.empty() ||
            file.read(entry.recordNo).compare(0, entry.bytes.size(), entry.bytes) == 0) {
            continue;
        }
        file.write(entry.recordNo, entry.bytes);
    }
}

void SiteFiles::writeBatch(const RecordBatch& batch) {
    // An empty batch returns before the open check, so it succeeds even with the files closed.
    if (!batch.page && batch.products.empty() && batch.styles.empty()) return;
    if (!journal_) throw RecordFileError("The site files are not open.");
    // The old bytes must be taken before the journal write and any record change; afterwards they
    // would be the new ones.
    const std::vector<RecordJournal::Entry> entries = oldBytesOf(batch);
    journal_->write(entries);  // when this fails, nothing has changed
    try {
        if (batch.page) writePage(1, *batch.page);
        for (const auto& [n, product] : batch.products) writeProduct(n, product);
        for (const auto& [n, style] : batch.styles) writeStyle(n, style);
    } catch (const RecordFileError& failure) {
        std::string outcome;
        try {
            // The journal goes only after putBack succeeds; if either throws, the journal stays
            // for the next opening to use.
            putBack(entries);
            journal_->remove();
            outcome = " No record was changed: those written before it were put back.";
        } catch (const RecordFileError& also) {
            outcome = std::string(" Putting back the records written before it failed too (") +
                      also.what() + "); they are put back from " + journal_->displayName() +
                      " when the site files are next opened.";
        }
        throw RecordFileError(failure.what() + outcome);
    }
    try {
        // Removing the journal commits the batch; while it remains, the next opening undoes the
        // whole batch.
        journal_->remove();
    } catch (const RecordFileError& failure) {
        throw RecordFileError(failure.what() +
                              std::string(" Every record was written, but the next opening of "
                                          "the site files puts the old ones back."));
    }
}

}  // namespace tarvomen

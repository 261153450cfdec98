#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.hpp"
#include "store/record_file.hpp"
#include "store/record_journal.hpp"
#include "store/records.hpp"

namespace tarvomen {

// Records written together by SiteFiles::writeBatch.
struct RecordBatch {
    std::optional<PageRecord> page;
    std::map<int, ProductRecord> products;
    std::map<int, StyleRecord> styles;
};

// The three record files of the site under their file numbers: the page file (1), the product
// file (2) and the style file (20).
class SiteFiles {
  public:
    static constexpr int kPageFileNumber = 1;
    static constexpr int kProductFileNumber = 2;
    static constexpr int kStyleFileNumber = 20;
    static constexpr int kProductCount = 30;

    using Access = RecordFile::Access;

    // Readers open the files with Access::ReadOnly: nothing is created or changed, except that
    // opening the first of the files puts back the records of a batch that was cut short (see
    // writeBatch), which warnings() then tells.
    void openPageFile(const Drive& drive, Access access = Access::ReadWrite);     // DoOpenProfile
    void openProductFile(const Drive& drive, Access access = Access::ReadWrite);  // DoOpenDetail
    void openStyleFile(const Drive& drive,
                       Access access = Access::ReadWrite);  // DoOpenMediaParms
    void openAll(const Drive& drive, Access access = Access::ReadWrite);
    // Closes the page, product and style files; closing a file that is not open is no error.
    // Returns the messages of closes that failed.
    std::vector<std::string> closeAll();
    bool allOpen() const { return page_.isOpen() && product_.isOpen() && style_.isOpen(); }
    // What the open files' layout has to say (stray bytes after the last record), once per
    // opening, and a batch put back at opening.
    std::vector<std::string> warnings() const;

    PageRecord readPage(std::int64_t recordNo) const;
    void writePage(std::int64_t recordNo, const PageRecord& record);
    ProductRecord readProduct(std::int64_t recordNo) const;
    void writeProduct(std::int64_t recordNo, const ProductRecord& record);
    StyleRecord readStyle(std::int64_t recordNo) const;
    void writeStyle(std::int64_t recordNo, const StyleRecord& record);

    // The whole records each file holds; a record beyond them reads as empty.
    std::int64_t pageRecordCount() const { return page_.recordCount(); }
    std::int64_t productRecordCount() const { return product_.recordCount(); }
    std::int64_t styleRecordCount() const { return style_.recordCount(); }

    // Writes every record of `batch`, all or nothing: the old bytes go to the undo journal
    // (synced) before the first record changes, and the journal is removed after the last one
    // is written. When a write fails the records written so far are put back and the message
    // names the record that failed; when even that fails, or the program is killed part-way,
    // the next opening of the files puts them back from the journal.
    void writeBatch(const RecordBatch& batch);

  private:
    RecordFile* fileNumbered(int fileNumber);
    std::vector<RecordJournal::Entry> oldBytesOf(const RecordBatch& batch);
    void putBack(const std::vector<RecordJournal::Entry>& entries);
    // Puts back a batch cut short, before the first file of this object is opened.
    void recoverBatch(const Drive& drive);

    RecordFile page_;
    RecordFile product_;
    RecordFile style_;
    std::optional<RecordJournal> journal_;  // beside the files opened
    std::vector<std::string> notices_;
};

}  // namespace tarvomen

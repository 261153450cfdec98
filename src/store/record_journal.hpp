#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvomen {

// The undo journal of records written together: the old bytes of every record about to change,
// on disk before the first of them changes and removed once the last is written. A journal
// found later belongs to a run that was cut short (killed, or failed and unable to put the old
// records back), and putting its bytes back returns the files to what they held before that run.
// Failures throw RecordFileError naming the journal.
class RecordJournal {
  public:
    struct Entry {
        int fileNumber = 0;         // SiteFiles' number of the record file
        std::int64_t fileSize = 0;  // the file's size before the run
        std::int64_t recordNo = 0;
        std::string bytes;  // the record as the file held it; shorter at the end of the file
    };

    // `hostPath` is where the journal lives, `displayName` how messages name it.
    RecordJournal(std::filesystem::path hostPath, std::string displayName);

    // Writes `entries` beside the journal, syncs them and renames them into place (the folder
    // synced too), so that the journal exists whole or not at all.
    void write(const std::vector<Entry>& entries) const;
    bool exists() const;
    // The entries of the journal, or nothing when there is none; a damaged journal throws.
    std::optional<std::vector<Entry>> read() const;
    // Removes the journal; the removal reaches the disk before this returns.
    void remove() const;

    const std::string& displayName() const { return displayName_; }

  private:
    std::filesystem::path path_;
    std::string displayName_;
};

}  // namespace tarvomen

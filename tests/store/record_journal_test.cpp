/*
 * Tests RecordJournal, which holds the old bytes of records before a batch of writes, so that
 * SiteFiles::openAll can put them back when the batch was cut short. SetUp writes product 1 named
 * "Old" and style 101, and keeps the bytes of both files as before for the tests to compare
 * against.
 */
#include "store/record_journal.hpp"

#include <gtest/gtest.h>

#include "store/record_file.hpp"
#include "store/site_files.hpp"
#include "store/site_paths.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen {
namespace {

using testing::readFile;
using testing::writeFile;

class RecordJournalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(temp / "Program Files/Tarvomen");
        SiteFiles files;
        files.openAll(drive);
        ProductRecord product;
        product.ProductName.assign("Old");
        files.writeProduct(1, product);
        files.writeStyle(101, StyleRecord{});
        before = bytes();
    }
    // Qvdetail.txt and Qvmp.txt are joined by "|", so one comparison covers both files.
    std::string bytes() const {
        return readFile(temp / "Program Files/Tarvomen/Qvdetail.txt") + "|" +
               readFile(temp / "Program Files/Tarvomen/Qvmp.txt");
    }
    std::filesystem::path journal() const { return temp / "Program Files/Tarvomen/Qvundo.dat"; }

    testing::TempDrive temp;
    Drive drive{temp.path()};
    std::string before;
};

// A batch cut short after its journal was written: product 1 changed, product 3 added. Any
// opening, for reading too, puts both back and says so.
TEST_F(RecordJournalTest, ABatchCutShortIsPutBackByTheNextOpening) {
    {
        SiteFiles files;
        files.openAll(drive);
        ProductRecord changed;
        changed.ProductName.assign("New");
        // An Entry holds the file number, the record size 3994, the record number and the old
        // bytes. For product 1 that is the whole file, which holds only record 1. Product 3 has
        // none, being past the end, and putting it back must shrink the file again.
        const RecordJournal::Entry product1{SiteFiles::kProductFileNumber, 3994, 1,
                                            readFile(temp / "Program Files/Tarvomen/Qvdetail.txt")};
        const RecordJournal::Entry product3{SiteFiles::kProductFileNumber, 3994, 3, ""};
        RecordJournal(journal(), "the journal").write({product1, product3});
        files.writeProduct(1, changed);
        files.writeProduct(3, changed);
    }
    ASSERT_NE(bytes(), before);
    SiteFiles files;
    // Even a read-only opening rolls the batch back, deletes the journal and leaves exactly one
    // warning saying "cut short".
    files.openAll(drive, RecordFile::Access::ReadOnly);
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(std::filesystem::exists(journal()));
    ASSERT_EQ(files.warnings().size(), 1u);
    EXPECT_NE(files.warnings()[0].find("cut short"), std::string::npos);
    EXPECT_EQ(files.readProduct(1).ProductName.rtrimmed(), "Old");
}

TEST_F(RecordJournalTest, ADamagedJournalIsRefusedAndLeftAlone) {
    // An unreadable or empty journal makes openAll throw, and both the journal and the record
    // files stay as they were.
    for (const char* damaged : {"garbage", ""}) {
        writeFile(journal(), damaged);
        SiteFiles files;
        EXPECT_THROW(files.openAll(drive), RecordFileError);
        EXPECT_TRUE(std::filesystem::exists(journal()));
        EXPECT_EQ(bytes(), before);
    }
}

}  // namespace
}  // namespace tarvomen

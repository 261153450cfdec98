/*
 * Exercises RecordFile, a file of fixed-size records numbered from 1, and SiteFiles, which opens
 * the drive's record files. The empty record passed to open sets the record size. A read past the
 * end returns that empty record, and a short tail is completed from its bytes. A write past the
 * end pads with empty records. The tests cover stray trailing bytes, read-only opening, sharing
 * between readers, the writer's exclusive hold, special files, a full disk, file mode, a second
 * process and a killed writer.
 */
#include "store/record_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <csignal>

#include "platform/error.hpp"
#include "store/site_files.hpp"
#include "support/temp_drive.hpp"
#include "support/test_mount.hpp"

namespace tarvomen {
namespace {

using testing::readFile;
using testing::TempDrive;
using testing::TestMount;
using testing::writeFile;
using Access = RecordFile::Access;

// Error messages are matched by fragment, so this only asks whether part occurs somewhere in text.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class RecordFileTest : public ::testing::Test {
  protected:
    TempDrive temp;
    std::filesystem::path path = temp / "records.txt";
    // Two zero bytes and four spaces, six bytes in all, which makes every record in these tests
    // six bytes long.
    const std::string empty = std::string("\0\0", 2) + "    ";  // a number and a text field

    // No Access is given here, and this default is the mode that may write.
    void openFile(RecordFile& file) { file.open(path, "records.txt", empty); }
};

TEST_F(RecordFileTest, ReadsEmptyRecordsPastTheEndAndCompletesAShortOne) {
    writeFile(path, std::string("\x01\0AB", 4));
    RecordFile file;
    openFile(file);
    // The file holds only four bytes of record 1; the missing two come from the empty record's
    // tail, spaces here.
    EXPECT_EQ(file.read(1), std::string("\x01\0AB  ", 6));
    EXPECT_EQ(file.read(7), empty);
}

TEST_F(RecordFileTest, WritingPastTheEndFillsTheGapWithEmptyRecords) {
    writeFile(path, std::string("\x01\0ABCD", 6));
    RecordFile file;
    openFile(file);
    file.write(3, std::string("\x03\0CCCC", 6));
    // Record 2 never existed, so an empty record fills its place before record 3, making 18 bytes.
    EXPECT_EQ(readFile(path), std::string("\x01\0ABCD", 6) + empty + std::string("\x03\0CCCC", 6));
    file.write(2, std::string("\x02\0DDDD", 6));
    EXPECT_EQ(file.read(2), std::string("\x02\0DDDD", 6));
    // Rewriting an existing record keeps the file at 18 bytes.
    EXPECT_EQ(readFile(path).size(), 18u);
}

TEST_F(RecordFileTest, StrayBytesAreReportedAndNeverTakenIntoARecord) {
    const std::string two = std::string("\x01\0AAAA", 6) + std::string("\x02\0BBBB", 6);
    writeFile(path, two + "XYZ");
    RecordFile file;
    openFile(file);
    // 15 bytes make two records of six plus three left over, reported on opening.
    ASSERT_TRUE(file.warning());
    EXPECT_TRUE(
        contains(*file.warning(), "records.txt ends in 3 stray bytes after 2 whole records"))
        << *file.warning();
    // The stray bytes read as record 3, completed from the empty record the way a short record is.
    EXPECT_EQ(file.read(3), "XYZ" + empty.substr(3));
    // A write at or past the stray record must throw and leave every byte as it was, which the
    // next line checks.
    for (const int recordNo : {3, 5}) {  // the stray record itself, and past it
        EXPECT_THROW(file.write(recordNo, std::string("\x09\0NNNN", 6)), RecordFileError);
    }
    EXPECT_EQ(readFile(path), two + "XYZ");
    file.write(1, std::string("\x01\0CCCC", 6));  // the whole records stay writable
    EXPECT_EQ(readFile(path), std::string("\x01\0CCCC", 6) + two.substr(6) + "XYZ");
}

TEST_F(RecordFileTest, ReadingCreatesNothingAndChangesNoMode) {
    RecordFile missing;
    // ReadOnly on a missing file reads empty records and must not create the file.
    missing.open(path, "records.txt", empty, Access::ReadOnly);
    EXPECT_EQ(missing.read(1), empty);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THROW(missing.write(1, empty), RecordFileError);
    missing.close();

    writeFile(path, std::string("\x01\0AAAA", 6));
    // The mode is set explicitly so the later stat can prove a ReadOnly open does not change it.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    RecordFile file;
    file.open(path, "records.txt", empty, Access::ReadOnly);
    EXPECT_EQ(file.read(1), std::string("\x01\0AAAA", 6));
    EXPECT_THROW(file.write(1, empty), RecordFileError);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(RecordFileTest, ReadersShareTheFileAndAWriterHasItAlone) {
    writeFile(path, empty);
    struct Case {
        Access first;
        Access second;
        bool refused;
    };
    // Only two readers may share; a writer shuts out a later reader, and a reader shuts out a
    // later writer.
    for (const Case& c : {Case{Access::ReadOnly, Access::ReadOnly, false},
                          Case{Access::ReadWrite, Access::ReadOnly, true},
                          Case{Access::ReadOnly, Access::ReadWrite, true}}) {
        // first is still open when second tries, since both live until the end of the loop pass.
        RecordFile first;
        first.open(path, "records.txt", empty, c.first);
        RecordFile second;
        if (c.refused) {
            EXPECT_THROW(second.open(path, "records.txt", empty, c.second), RecordFileError);
        } else {
            EXPECT_NO_THROW(second.open(path, "records.txt", empty, c.second));
        }
    }
}

// Whatever stands in a record file's place that is not a file is refused at once, for reading
// and for writing: a FIFO would otherwise wait for a writer for ever. The alarm ends the test
// process if an open blocks.
TEST_F(RecordFileTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
        const char* message;
    };
    // The folder case expects an empty fragment, which every message contains, because the
    // system's own refusal text is what reports it.
    const Case cases[] = {
        {"FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "it is a FIFO (named pipe)"},
        // Opened for writing, the system refuses a folder itself ("Is a directory").
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, ""},
        {"device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "it is a device or other special file"},
    };
    for (const Case& c : cases) {
        for (const Access access : {Access::ReadOnly, Access::ReadWrite}) {
            SCOPED_TRACE(std::string(c.what) + (access == Access::ReadOnly ? " read" : " write"));
            std::filesystem::remove_all(path);
            c.make(path);
            // If open blocks, SIGALRM ends the process after 20 seconds; alarm(0) cancels that
            // once open returns.
            alarm(20);
            RecordFile file;
            try {
                file.open(path, "records.txt", empty, access);
                ADD_FAILURE() << "opened";
            } catch (const RecordFileError& error) {
                EXPECT_TRUE(contains(error.what(), "records.txt")) << error.what();
                EXPECT_TRUE(contains(error.what(), c.message)) << error.what();
            }
            alarm(0);
            // A refused open must leave the RecordFile closed.
            EXPECT_FALSE(file.isOpen());
        }
    }
}

// A save that grows the file and meets a full disk: the part it wrote is cut off again.
TEST(RecordFileFaults, AGrowingSaveOnAFullDiskLeavesTheFileAsItWas) {
    TempDrive temp;
    // A 64 KiB tmpfs lets the disk be filled quickly; where it cannot be mounted the test is
    // skipped.
    const TestMount disk = TestMount::tmpfs(temp / "disk", 64 * 1024);
    if (!disk.ready()) GTEST_SKIP() << disk.why();
    const std::filesystem::path path = temp / "disk" / "Qvdetail.txt";
    const std::string empty = encode(ProductRecord{});
    std::string ten;
    // Each of the ten records is filled with its own letter, so any changed or moved byte shows.
    for (char c = 'a'; c < 'a' + 10; ++c) ten += std::string(empty.size(), c);
    writeFile(path, ten);  // ten records end 1020 bytes into a memory page
    // Take the rest of the disk.
    const int filler = ::open((temp / "disk" / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    // Writes 4 KiB blocks until write fails; errno must then be ENOSPC, so the failure is a full
    // disk and not some other error.
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(filler);

    // Record 11 extends the file directly, while record 14 also needs padding records 11 to 13;
    // either must leave the file at its old size and bytes.
    for (const int recordNo : {11, 14}) {
        RecordFile file;
        file.open(path, "C:\\Program Files\\Tarvomen\\Qvdetail.txt", empty);
        try {
            file.write(recordNo, std::string(empty.size(), 'n'));
            ADD_FAILURE() << "record " << recordNo << " was written on a full disk";
        } catch (const RecordFileError& error) {
            EXPECT_TRUE(contains(error.what(), "Qvdetail.txt"));
            EXPECT_TRUE(contains(error.what(), "left as it was")) << error.what();
        }
        const std::string after = readFile(path);
        EXPECT_EQ(after.size(), ten.size()) << "record " << recordNo;
        EXPECT_TRUE(after == ten) << "record " << recordNo;
    }
}

// A newly created record file gets mode 0600, so only the owner can read or write it.
TEST_F(RecordFileTest, IsCreatedOwnerOnly) {
    RecordFile file;
    openFile(file);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RecordFileTest, ASecondProgramIsRefused) {
    RecordFile first;
    openFile(first);
    // The child tries to open the file first holds. Exit 3 means it was refused with "in use", 4
    // any other Error, and 0 that it opened; after first closes, opening works again.
    const pid_t child = fork();
    if (child == 0) {
        RecordFile second;
        try {
            second.open(path, "records.txt", empty);
        } catch (const Error& error) {
            _exit(std::string(error.what()).find("in use") != std::string::npos ? 3 : 4);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    first.close();
    RecordFile again;
    EXPECT_NO_THROW(openFile(again));
}

TEST_F(RecordFileTest, AWrittenRecordSurvivesTheProgramBeingKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    // The child writes record 2, signals through the pipe and waits. SIGKILL gives it no later
    // step, so the record must be in the file by the time write returns.
    if (child == 0) {
        RecordFile file;
        file.open(path, "records.txt", empty);
        file.write(2, std::string("\x07\0KILL", 6));
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    RecordFile file;
    openFile(file);
    EXPECT_EQ(file.read(2), std::string("\x07\0KILL", 6));
    close(ready[0]);
    close(ready[1]);
}

TEST(SiteFiles, OpenTheThreeFilesOfTheDrive) {
    TempDrive temp;
    temp.layOut();
    Drive drive(temp.path());
    SiteFiles files;
    // With a laid-out drive, product 3 written makes Qvdetail.txt three records of 3994 bytes.
    // Reading product 30, past the end, gives an empty ProductRecord.
    files.openAll(drive);
    ProductRecord product;
    product.ProductName = "Tea";
    files.writeProduct(3, product);
    EXPECT_EQ(readFile(temp / "Program Files/Tarvomen/Qvdetail.txt").size(), 3u * 3994u);
    EXPECT_EQ(files.readProduct(3).ProductName.trimmed(), "Tea");
    EXPECT_EQ(files.readProduct(30), ProductRecord{});
    files.closeAll();
    files.closeAll();  // closing closed files is no error
}

}  // namespace
}  // namespace tarvomen

/*
 * Runs the tarvomen-cli init, set and show commands against a temporary drive and checks both the
 * printed text and the raw bytes of the fixed-length record files. The fixture initialises the
 * drive before each test. set writes records into Qvdetail.txt, and show reads them back as
 * "Field: value" lines. Any refused set must leave that file byte for byte as it was.
 */
#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::cli {
namespace {

using testing::readFile;
using testing::runCli;

class RecordCommandsTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so temp exists before drive takes its path. init
    // runs in the constructor body, so every test starts on a laid-out drive.
    RecordCommandsTest() { EXPECT_EQ(runCli(drive, cli::runInit, {}).status, 0); }
    testing::TempDrive temp;
    Drive drive{temp.path()};
};

TEST_F(RecordCommandsTest, InitLaysOutTheDrive) {
    // init must create the three record files, the program folders and the top-level Tarvomen
    // folder.
    for (const char* path :
         {"Program Files/Tarvomen/Qvprofile.txt", "Program Files/Tarvomen/Qvdetail.txt",
          "Program Files/Tarvomen/Qvmp.txt", "Program Files/Tarvomen/Tarvomen",
          "Program Files/Tarvomen/qv", "Program Files/Tarvomen/TMedia", "Tarvomen"}) {
        EXPECT_TRUE(std::filesystem::exists(temp / path)) << path;
    }
}

TEST_F(RecordCommandsTest, SetThenShowAProduct) {
    const auto set = runCli(drive, cli::runSet,
                            {"product", "3", "ProductName=Café crème", "UnitPrice=12.5",
                             "QuantityPerUnit=2", "Description=" + std::string(45, 'd')});
    // An over-long Description is cut, not refused: the status stays 0 and stderr only warns.
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err,
              "tarvomen-cli: product 3, Description: longer than the field; stored cut to its "
              "first 40 characters.\n");
    const std::string file = readFile(temp / "Program Files/Tarvomen/Qvdetail.txt");
    // Writing product 3 leaves the file three records long. Record N starts at (N - 1) × 3994, so
    // product 3 starts at 7988.
    ASSERT_EQ(file.size(), 3u * 3994u);
    const std::string record = file.substr(2 * 3994, 3994);
    EXPECT_EQ(record.substr(0, 4), std::string("\x02\0\0\0", 4));  // RecordNo = N - 1
    // The UTF-8 name is stored one byte per character, é as 0xE9 and è as 0xE8, so "Café crème"
    // takes exactly 10 bytes.
    EXPECT_EQ(record.substr(4, 10),
              "Caf\xE9 cr\xE8"
              "me");
    EXPECT_EQ(record.substr(86, 8), std::string("\x48\xE8\x01\0\0\0\0\0", 8));

    // show reads back what set stored, not what it was given.
    const auto show = runCli(drive, cli::runShow, {"product", "3"});
    EXPECT_NE(show.out.find("ProductName: Café crème\n"), std::string::npos);
    // 40 'd's, not the 45 that were passed.
    EXPECT_NE(show.out.find("Description: " + std::string(40, 'd') + "\n"), std::string::npos);
    EXPECT_NE(show.out.find("UnitPrice: 12.5\n"), std::string::npos);
    EXPECT_NE(show.out.find("RecordNo: 2\n"), std::string::npos);
}

TEST_F(RecordCommandsTest, SetAStyleDerivesItsTexts) {
    const auto set = runCli(drive, cli::runSet,
                            {"style", "101", "StyleIndex=0,14,2,5,7,3,2,0,1,2",
                             "BackgroundFile=BACKGD01.GIF", "MediaFolder=C:\\TMedia\\OCEAN\\"});
    ASSERT_EQ(set.status, 0) << set.err;
    const auto show = runCli(drive, cli::runShow, {"style", "101"});
    // Only StyleIndex, BackgroundFile and MediaFolder were given. LinkColor, the fonts and
    // BoxTextSize still appear, derived from the index values.
    for (const char* line :
         {"StyleIndex: 0,14,2,5,7,3,2,0,1,2\n", "LinkColor: #FFFFFF\n", "BoxFont: Verdana\n",
          "TextFont: Times New Roman\n", "BoxTextSize: 3\n", "BackgroundFile: BACKGD01.GIF\n",
          "LinkToProfile: 0\n"}) {
        EXPECT_NE(show.out.find(line), std::string::npos) << line << show.out;
    }
}

TEST_F(RecordCommandsTest, RefusesBadInputWithoutWriting) {
    const std::string before = readFile(temp / "Program Files/Tarvomen/Qvdetail.txt");
    // Each entry must fail on its own: a record number out of range, an unknown field, fields that
    // cannot be set, values too large or negative, Chinese text, a StyleIndex of 3 values instead
    // of 10, and a command with no record number.
    const std::vector<std::vector<std::string>> refused = {
        {"product", "31", "ProductName=x"},
        {"product", "1", "Nonsense=x"},
        {"product", "1", "ProductName=ok", "QuantityPerUnit=9e9"},
        {"product", "1", "ProductName=ok", "UnitPrice=-5"},
        {"product", "1", "QuantityPerUnit=-1"},
        {"product", "1", "ProductName=中文"},
        {"product", "1", "RecordNo=5"},
        {"style", "50", "SoundFile=a.wav"},
        {"style", "1", "StyleIndex=1,2,3"},
        {"style", "1", "ScreenColor=#FFFFFF"},
        {"page"},
    };
    for (const auto& args : refused) {
        const auto run = runCli(drive, cli::runSet, args);
        // {"page"} has no third word, hence the size check before printing args[2].
        EXPECT_EQ(run.status, cli::kExitUsage)
            << args[0] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_FALSE(run.err.empty());
    }
    // Comparing the whole file proves that no refused run wrote even part of a record before
    // failing.
    EXPECT_EQ(readFile(temp / "Program Files/Tarvomen/Qvdetail.txt"), before);
}

}  // namespace
}  // namespace tarvomen::cli

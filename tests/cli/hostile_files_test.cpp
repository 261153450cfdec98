// tarvomen-cli on a drive that hostile hands have been at: a record naming the program's own
// files as a picture, and a FIFO in a record file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_runner.hpp"
#include "shell_command.hpp"
#include "store/site_files.hpp"
#include "support/temp_drive.hpp"

namespace fs = std::filesystem;

namespace tarvomen::cli {
namespace {

using testing::quoted;
using testing::readFile;
using testing::runCommandLine;
using testing::TempDrive;

class HostileFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(run({"init", "--demo"}).status, kExitOk); }

    testing::CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--drive", temp.path().string()});
        return runCommandLine(args);
    }

    // Runs the built tarvomen-cli as a process (under `wrapper`, a command that runs it), ended
    // after 20 seconds; the exit status (124 when it had to be ended, -1 when it was killed), its
    // error output in `err`.
    int runProgram(const std::string& args, const std::string& wrapper = "") {
        const fs::path errors = temp / "stderr.txt";
        const int status = std::system(("timeout 20 " + wrapper + quoted(TARVOMEN_CLI) +
                                        " --drive " + quoted(temp.path().string()) + " " + args +
                                        " </dev/null >/dev/null 2>" + quoted(errors.string()))
                                           .c_str());
        err = readFile(errors);
        // The shell reports a killed program as 128 + its signal.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code == 128 + SIGKILL ? -1 : code;
    }

    TempDrive temp;
    std::string err;
};

// The page record holds the FTP password: no value, editor or generation may publish it.
TEST_F(HostileFilesTest, TheProgramsOwnFilesAreNeverTakenAsAPicture) {
    const std::string recordFile = "ProductImage=C:\\Program Files\\Tarvomen\\Qvprofile.txt";
    auto refused = run({"set", "product", "1", recordFile});
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_NE(refused.err.find("is not a GIF or JPEG picture"), std::string::npos) << refused.err;
    refused = run({"set", "style", "101", "MediaFolder=C:\\Program Files\\Tarvomen\\"});
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_NE(refused.err.find("lies in the program folder"), std::string::npos) << refused.err;

    // A record file brought from elsewhere can hold it all the same.
    {
        Drive drive(temp.path());
        SiteFiles files;
        files.openAll(drive);
        ProductRecord product = files.readProduct(1);
        product.ProductImage.assign("C:\\Program Files\\Tarvomen\\Qvprofile.txt");
        files.writeProduct(1, product);
    }
    const auto generated = run({"generate"});
    EXPECT_EQ(generated.status, kExitFailure);
    EXPECT_NE(generated.err.find("C:\\Program Files\\Tarvomen\\Qvprofile.txt (not a picture"),
              std::string::npos)
        << generated.err;
    EXPECT_NE(generated.err.find("C:\\tarvomen\\1.html"), std::string::npos) << generated.err;
    for (const auto& entry : fs::recursive_directory_iterator(temp / "Tarvomen")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readFile(entry.path()).find("FtpPassword"), std::string::npos);
            EXPECT_NE(readFile(entry.path()),
                      readFile(temp / "Program Files/Tarvomen/Qvprofile.txt"))
                << entry.path();
        }
    }
    // A file of no known kind put into the site by hand is a problem for the check.
    testing::writeFile(temp / "Tarvomen/Data/30.txt", "copied");
    const auto checked = run({"check"});
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_NE(checked.out.find("Data/30.txt: is neither a page nor"), std::string::npos)
        << checked.out;
}

// Each command refuses a FIFO in a record file's place at once, reading or writing.
TEST_F(HostileFilesTest, AFifoInPlaceOfARecordFileIsRefusedByEveryCommand) {
    const fs::path products = temp / "Program Files/Tarvomen/Qvdetail.txt";
    fs::remove(products);
    ASSERT_EQ(::mkfifo(products.c_str(), 0600), 0);
    for (const char* args :
         {"show product 1", "set product 1 ProductName=Mug", "generate", "check", "export"}) {
        SCOPED_TRACE(args);
        const int status = runProgram(args);
        EXPECT_EQ(status, kExitFailure) << err;
        EXPECT_NE(err.find("Qvdetail.txt: it is a FIFO (named pipe), not a file of records"),
                  std::string::npos)
            << err;
    }
}

// Staging folders beside the site folder, by name.
std::vector<std::string> stages(const fs::path& drive) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Tarvomen.new-")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A generation killed just before its new site takes the site folder's place leaves that site
// beside it; the next generation removes it, but not the folder of a process still running,
// nor a folder the user's own files were in.
TEST_F(HostileFilesTest, TheNextGenerationRemovesWhatKilledOnesLeft) {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or tracing not allowed)";
    }
    const std::string killedAtTheSwap =
        "strace -f -qq -o /dev/null -e trace=renameat2,rename "
        "-e inject=renameat2,rename:signal=KILL ";
    EXPECT_EQ(runProgram("generate", killedAtTheSwap), -1) << err;
    const auto left = stages(temp.path());
    ASSERT_EQ(left.size(), 1u);
    // A second killed generation removes the first one's folder and leaves its own.
    EXPECT_EQ(runProgram("generate", killedAtTheSwap), -1) << err;
    ASSERT_EQ(stages(temp.path()).size(), 1u);
    EXPECT_NE(stages(temp.path()), left);

    const fs::path running = temp / ("Tarvomen.new-" + std::to_string(::getpid()) + "-7");
    fs::create_directories(running / "Data");
    const fs::path withUsersFolder = temp / "Tarvomen.new-999999999";
    testing::writeFile(withUsersFolder / "index.html", "old");
    testing::writeFile(withUsersFolder / "Mine/keep.txt", "mine");

    EXPECT_EQ(runProgram("generate"), kExitOk) << err;
    EXPECT_EQ(stages(temp.path()),
              (std::vector<std::string>{"Tarvomen.new-" + std::to_string(::getpid()) + "-7",
                                        "Tarvomen.new-999999999"}));
    EXPECT_EQ(readFile(withUsersFolder / "Mine/keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(withUsersFolder / "index.html"));
}

}  // namespace
}  // namespace tarvomen::cli

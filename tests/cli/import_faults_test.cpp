// An import under faults, run as the real tarvomen-cli: killed at random moments, or with writes
// failed by system-call fault injection (strace). Whatever happens, after the next command the
// three record files hold either everything as before or everything as imported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_runner.hpp"
#include "shell_command.hpp"
#include "support/temp_drive.hpp"

namespace fs = std::filesystem;

namespace tarvomen::cli {
namespace {

using testing::quoted;
using testing::readFile;
using testing::runCommandLine;
using testing::shell;
using testing::writeFile;

constexpr const char* kRecordFiles[] = {"Qvprofile.txt", "Qvdetail.txt", "Qvmp.txt"};

class ImportFaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(cli("init --demo"), 0);
        // A document that changes the page, every product and every style record.
        auto shop = nlohmann::json::parse(runCommandLine({"--drive", drive(), "export"}).out);
        shop["page"]["Title"] = "Changed";
        for (auto& [number, product] : shop["products"].items()) {
            product["ProductName"] = "Changed " + number;
        }
        for (auto& [number, style] : shop["styles"].items()) {
            style["StyleIndex"] = {1, 2, 3, 4, 5, 0, 1, 6, 2, 1};
        }
        writeFile(document(), shop.dump());
        before = records();
        ASSERT_EQ(cli("import " + quoted(document().string())), 0);
        after = records();
        ASSERT_NE(after, before);
        putBack(before);
    }

    std::string drive() const { return temp.path().string(); }
    fs::path document() const { return temp.path() / "shop.json"; }
    fs::path recordFile(const char* name) const {
        return temp / ("Program Files/Tarvomen/" + std::string(name));
    }
    std::vector<std::string> records() const {
        std::vector<std::string> all;
        for (const char* name : kRecordFiles) all.push_back(readFile(recordFile(name)));
        return all;
    }
    void putBack(const std::vector<std::string>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            writeFile(recordFile(kRecordFiles[i]), bytes[i]);
    }
    bool journalLeft() const { return fs::exists(temp / "Program Files/Tarvomen/Qvundo.dat"); }

    // tarvomen-cli on the drive, optionally under strace; stderr in `err`.
    int cli(const std::string& args, const std::string& strace = "") {
        const fs::path errors = temp / "stderr.txt";
        const int status =
            shell((strace.empty() ? "" : "strace -f -qq -o /dev/null " + strace + " ") +
                  quoted(TARVOMEN_CLI) + " --drive " + quoted(drive()) + " " + args +
                  " >/dev/null 2>" + quoted(errors.string()));
        err = readFile(errors);
        return status;
    }

    testing::TempDrive temp;
    std::vector<std::string> before, after;
    std::string err;
};

TEST_F(ImportFaultsTest, AKilledImportIsAllOrNothingAfterTheNextCommand) {
    // How long a whole import takes here, to kill within it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(cli("import " + quoted(document().string())), 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    putBack(before);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<long> delay(0, took.count());
    int old = 0, imported = 0, recovered = 0;
    for (int run = 0; run < 30; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(TARVOMEN_CLI, TARVOMEN_CLI, "--drive", drive().c_str(), "import",
                    document().c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        recovered += journalLeft() ? 1 : 0;
        ASSERT_EQ(cli("show page"), 0) << err;  // any command that opens the record files
        EXPECT_FALSE(journalLeft());
        const std::vector<std::string> now = records();
        ASSERT_TRUE(now == before || now == after) << "run " << run << ": records mixed";
        (now == before ? old : imported) += 1;
        putBack(before);
    }
    std::cout << "killed imports: " << old << " left all old, " << imported << " all imported; "
              << recovered << " put back by the next command\n";
}

TEST_F(ImportFaultsTest, AFailedWriteNamesItsRecordAndNothingIsChanged) {
    if (shell("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or tracing not allowed)";
    }
    // The record writes, in order: the page record, products 1-30, styles 1-30, 101, 112, 113.
    struct Case {
        const char* when;  // strace's when= of the failing record write (pwrite64)
        const char* record;
    };
    for (const Case& c :
         {Case{"1", "record 1 of the site file C:\\Program Files\\Tarvomen\\Qvprofile.txt"},
          Case{"7", "record 6 of the site file C:\\Program Files\\Tarvomen\\Qvdetail.txt"},
          Case{"40", "record 9 of the site file C:\\Program Files\\Tarvomen\\Qvmp.txt"},
          Case{"64", "record 113 of the site file C:\\Program Files\\Tarvomen\\Qvmp.txt"}}) {
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(std::string(c.when) + (persistent ? "+" : ""));
            const std::string inject =
                "-e trace=pwrite64 -e inject=pwrite64:error=ENOSPC:when=" + std::string(c.when) +
                (persistent ? "+" : "");
            EXPECT_EQ(cli("import " + quoted(document().string()), inject), kExitFailure);
            EXPECT_NE(
                err.find("Cannot write " + std::string(c.record) + ": No space left on device."),
                std::string::npos)
                << err;
            // A single failure is put back at once; a persistent one by the next command.
            EXPECT_EQ(journalLeft(), persistent && std::string(c.when) != "1") << err;
            ASSERT_EQ(cli("show page"), 0) << err;
            EXPECT_TRUE(records() == before);
            EXPECT_FALSE(journalLeft());
        }
    }
    // No room even for the journal: nothing is touched.
    EXPECT_EQ(cli("import " + quoted(document().string()),
                  "-P " + quoted((temp / "Program Files/Tarvomen/Qvundo.dat.new").string()) +
                      " -e trace=write -e inject=write:error=ENOSPC:when=1"),
              kExitFailure);
    EXPECT_NE(err.find("Cannot write the undo journal"), std::string::npos) << err;
    EXPECT_TRUE(records() == before);
    EXPECT_FALSE(journalLeft());
}

// A record file that cannot be read is a failure of the work (1), not refused input (2).
TEST_F(ImportFaultsTest, AnUnreadableRecordFileExitsOne) {
    if (shell("strace -o /dev/null true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or tracing not allowed)";
    }
    const std::string inject = "-P " + quoted(fs::canonical(recordFile("Qvdetail.txt")).string()) +
                               " -e trace=pread64 -e inject=pread64:error=EIO";
    EXPECT_EQ(cli("import " + quoted(document().string()), inject), kExitFailure);
    EXPECT_NE(err.find("Cannot read the site file"), std::string::npos) << err;
    EXPECT_TRUE(records() == before);
}

}  // namespace
}  // namespace tarvomen::cli

#include "handoffs/desktop_shell.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_drive.hpp"

namespace fs = std::filesystem;

namespace tarvomen::handoffs {
namespace {

using testing::readFile;
using testing::TempDrive;
using testing::writeFile;

class DesktopShellTest : public ::testing::Test {
  protected:
    TempDrive temp;
    Drive drive{temp.path()};
};

TEST_F(DesktopShellTest, MapsPathsIntoTheDriveAndPassesAddresses) {
    temp.layOut();
    DesktopShell shell(drive);
    EXPECT_EQ(shell.argumentFor("C:\\tarvomen\\index.html"),
              (temp.path() / "Tarvomen" / "index.html").string());
    EXPECT_EQ(shell.argumentFor("C:\\Program Files\\Tarvomen\\"),
              (temp.path() / "Program Files" / "Tarvomen").string());
    EXPECT_EQ(shell.argumentFor("ftp://bob:secret@ftp.shop.example"),
              "ftp://bob:secret@ftp.shop.example");
    EXPECT_EQ(shell.argumentFor("http://127.0.0.1:8080/Tarvomen/index.html"),
              "http://127.0.0.1:8080/Tarvomen/index.html");
    // Relative names stay in the drive, so no argument can pass for an option.
    EXPECT_EQ(shell.argumentFor("-h"), (temp.path() / "-h").string());
}

TEST_F(DesktopShellTest, RefusesWhatLiesOutsideTheDrive) {
    DesktopShell shell(drive);
    for (const char* target : {"C:\\..\\..\\etc\\passwd", "D:\\site\\index.html",
                               "\\\\server\\share", "file:///etc/passwd", ""}) {
        EXPECT_EQ(shell.argumentFor(target), std::nullopt) << target;
    }
}

// The program gets the target as one argument, with no shell to expand it, and open() returns
// before the program ends.
TEST_F(DesktopShellTest, StartsTheProgramWithoutWaiting) {
    const fs::path program = temp / "fake-open";
    const fs::path record = temp / "args.txt";
    writeFile(program,
              "#!/bin/sh\nsleep 1\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
              "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);
    DesktopShell shell(drive, program.string());

    const auto start = std::chrono::steady_clock::now();
    shell.open("C:\\Tarvomen\\a b;$(touch x)'.html", Shell::ShowMode::NoFocus);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));

    for (int i = 0; i < 100 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(readFile(record),
              "1|" + (temp.path() / "Tarvomen" / "a b;$(touch x)'.html").string());
    EXPECT_FALSE(fs::exists(temp / "x"));
}

// An ftp:// address goes to the desktop only when it has a program for such addresses.
TEST_F(DesktopShellTest, HandsFtpAddressesOnlyToADesktopThatHandlesThem) {
    const fs::path bin = temp / "bin";
    const fs::path record = temp / "opened.txt";
    writeFile(bin / "fake-open",
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + record.string() + "\"\n");
    fs::permissions(bin / "fake-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    DesktopShell shell(drive, (bin / "fake-open").string());
    const auto openAndWait = [&](const std::string& target) {
        shell.open(target, Shell::ShowMode::Normal);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };

    writeFile(bin / "xdg-mime", "#!/bin/sh\nexit 0\n");  // no handler named
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    openAndWait("ftp://bob:secret@ftp.shop.example");
    EXPECT_FALSE(fs::exists(record));

    writeFile(bin / "xdg-mime", "#!/bin/sh\necho ftp-client.desktop\n");
    shell.open("ftp://bob:secret@ftp.shop.example", Shell::ShowMode::Normal);
    for (int i = 0; i < 100 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(readFile(record), "ftp://bob:secret@ftp.shop.example\n");
}

}  // namespace
}  // namespace tarvomen::handoffs

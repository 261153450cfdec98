// tarvomen-cli as a whole: global options, exit statuses, and what the commands may touch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "store/site_files.hpp"
#include "support/temp_drive.hpp"
#include "support/test_mount.hpp"

namespace fs = std::filesystem;

namespace tarvomen::cli {
namespace {

using testing::readFile;
using testing::runCommandLine;
using testing::TempDrive;
using testing::TestMount;
using testing::writeFile;

using Args = std::vector<std::string>;

// Counts overlapping matches, since the search resumes one byte after each hit: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Returns the permission and special bits only, or 0 when stat fails, so a missing file never
// matches an expected mode.
unsigned mode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Joins the arguments with a trailing space each, only to label failure messages.
std::string joined(const Args& args) {
    std::string text;
    for (const auto& arg : args) text += arg + " ";
    return text;
}

class CommandLineTest : public ::testing::Test {
  protected:
    // `tarvomen-cli --drive DRIVE ARGS`
    testing::CliRun run(Args args) {
        // Every run goes to the fixture's temporary drive, so no test touches a drive named by the
        // environment.
        args.insert(args.begin(), {"--drive", temp.path().string()});
        return runCommandLine(args);
    }
    void initDemo() { ASSERT_EQ(run({"init", "--demo"}).status, cli::kExitOk); }

    // The record files such as Qvdetail.txt and Qvmp.txt live in this folder under the drive.
    fs::path program(const char* name) const { return temp / "Program Files/Tarvomen" / name; }

    TempDrive temp;
};

TEST_F(CommandLineTest, ExitStatusSaysWhetherTheWorkOrTheCallWasWrong) {
    ASSERT_EQ(run({"init"}).status, cli::kExitOk);
    struct Case {
        Args args;
        int status;
    };
    // kExitUsage marks a wrong call, whether an unknown command, a record number out of range, an
    // unknown option or a bad value; kExitFailure marks work that was valid but could not be done.
    for (const Case& c : {
             Case{{"--version"}, cli::kExitOk}, Case{{"show", "page"}, cli::kExitOk},
             Case{{"frobnicate"}, cli::kExitUsage},
             Case{{"show", "product", "31"}, cli::kExitUsage},
             Case{{"show", "product", "1", "--show-password"}, cli::kExitUsage},
             Case{{"set", "product", "1", "QuantityPerUnit=9e9"}, cli::kExitUsage},
             Case{{"generate", "--colour"}, cli::kExitUsage},
             Case{{"link", "2"}, cli::kExitFailure},  // "Enter Link2 in PROFILE first!"
         }) {
        const auto result = run(c.args);
        EXPECT_EQ(result.status, c.status) << joined(c.args) << result.err;
    }
    // A command line with no arguments at all is wrong use.
    EXPECT_EQ(runCommandLine({}).status, cli::kExitUsage);

    // A record file that cannot be read is a failed run, not a wrong call.
    fs::remove(program("Qvdetail.txt"));
    // A folder in place of the record file makes it unreadable, which must be a failure that names
    // the file, for reading and writing alike.
    fs::create_directory(program("Qvdetail.txt"));
    for (const Args& args :
         {Args{"show", "product", "1"}, Args{"set", "product", "1", "ProductName=Tea"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.status, cli::kExitFailure) << joined(args) << result.err;
        EXPECT_NE(result.err.find("Qvdetail.txt"), std::string::npos) << result.err;
    }
}

TEST_F(CommandLineTest, ARecordFileHeldByAnotherProgramFailsTheRun) {
    ASSERT_EQ(run({"init"}).status, cli::kExitOk);
    Drive drive(temp.path());
    // The desktop program's open record files stay held while this object lives, so the command
    // run below meets them in use.
    SiteFiles desktop;  // the desktop program, running on the same drive
    desktop.openAll(drive);
    const auto result = run({"show", "page"});
    EXPECT_EQ(result.status, cli::kExitFailure);
    EXPECT_NE(result.err.find("in use by another Tarvomen program"), std::string::npos);
}

TEST_F(CommandLineTest, HelpStatesTheExitStatuses) {
    const auto help = runCommandLine({"--help"});
    EXPECT_EQ(help.status, cli::kExitOk);
    for (const char* line :
         {"Exit status:\n", "  0  done\n", "  1  the work failed", "  2  wrong use"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
}

// The options named in a text: "--name" words.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> names;
    // An option is "--" then a lowercase letter, then lowercase letters or hyphens;
    // "--connections=4x" yields "--connections".
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
        names.insert(it->str());
    }
    return names;
}

// Help and wrong use are told before the drive is looked at: a missing drive stays missing.
TEST_F(CommandLineTest, EveryCommandHasItsHelpListingTheOptionsOfItsUsage) {
    const fs::path missing = temp / "missing";
    for (const Command& command : commands()) {
        SCOPED_TRACE(command.name);
        // The drive folder does not exist, which shows that help is printed before the drive is
        // looked at.
        const auto help = runCommandLine({"--drive", missing.string(), command.name, "--help"});
        EXPECT_EQ(help.status, kExitOk) << help.err;
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.out.starts_with(std::string("Usage: tarvomen-cli [--drive DIR] ") +
                                         command.usage + "\n"))
            << help.out;
        // The usage shown in the program's help names the options the command declares.
        std::set<std::string> declared = optionsIn(help.out.substr(help.out.find("Options:")));
        // --help is listed among each command's options but never in its usage line, so it is left
        // out of the comparison.
        declared.erase("--help");
        EXPECT_EQ(declared, optionsIn(command.usage)) << help.out;
    }
    // No command, help included, may create the drive folder.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CommandLineTest, WrongUseIsOneLineWithAHintToTheCommandsHelp) {
    const fs::path missing = temp / "missing";
    struct Case {
        Args args;
        const char* told;
    };
    std::vector<Case> cases;
    for (const Command& command : commands()) {
        // Every command rejects an unknown option with wrong use.
        cases.push_back({{command.name, "--bogus"}, "--bogus"});
    }
    for (const Case& c : {
             // Missing values and arguments.
             Case{{"serve", "--port"}, "--port"},
             Case{{"publish", "--connections"}, "--connections"},
             Case{{"publish", "--accept-certificate"}, "--accept-certificate"},
             Case{{"check", "--limit"}, "--limit"},
             Case{{"export", "--format"}, "--format"},
             Case{{"import"}, "FILE"},
             Case{{"preview"}, "N"},
             Case{{"link", "--open"}, "N"},
             Case{{"show"}, "RECORD"},
             Case{{"set"}, "RECORD"},
             // Bad numbers and values.
             Case{{"serve", "--port", "65536"}, "not \"65536\""},
             Case{{"publish", "--connections", "0"}, "from 1 to 16"},
             Case{{"publish", "--connections=4x"}, "not \"4x\""},
             Case{{"check", "--limit", "-5"}, "not \"-5\""},
             Case{{"preview", "31"}, "from 1 to 30"},
             Case{{"preview", "1e1"}, "not \"1e1\""},
             Case{{"link", "4"}, "from 2 to 3"},
             Case{{"export", "--format", "xml"}, "xml"},
             // Options that go together, or one at a time.
             Case{{"init", "--force"}, "--demo"},
             Case{{"publish", "--shopcart"}, "--generate"},
             Case{{"publish", "--undo", "--generate"}, "--undo"},
             Case{{"generate", "extra"}, "extra"},
         }) {
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        Args args = {"--drive", missing.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runCommandLine(args);
        // Each wrong call prints nothing on standard output and exactly one line on standard
        // error, with the command name first, the offending word inside and a hint to the
        // command's help at the end.
        EXPECT_EQ(result.status, kExitUsage) << joined(c.args);
        EXPECT_EQ(result.out, "") << joined(c.args);
        EXPECT_TRUE(result.err.starts_with("tarvomen-cli " + c.args[0] + ": ")) << result.err;
        EXPECT_TRUE(result.err.ends_with(" (try tarvomen-cli " + c.args[0] + " --help)\n"))
            << result.err;
        // A single newline means a single line, because the message must end in one.
        EXPECT_EQ(count(result.err, "\n"), 1u) << result.err;
        EXPECT_NE(result.err.find(c.told), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CommandLineTest, OnlyInitLaysOutAMissingDriveAndAnEmptyDriveIsRefused) {
    // An empty --drive used to fall back to the owner's default drive.
    const fs::path fallback = temp / "default-drive";
    ::setenv("TARVOMEN_DRIVE", fallback.c_str(), 1);
    const fs::path missing = temp / "a" / "b" / "c";
    struct Case {
        Args args;
        int status;
        const char* message;
    };
    for (const Case& c : {
             Case{{"--drive", "", "init", "--demo", "--force"}, cli::kExitUsage, "needs a folder"},
             Case{{"--drive=", "show", "page"}, cli::kExitUsage, "needs a folder"},
             Case{{"--drive"}, cli::kExitUsage, "needs a folder"},
             Case{{"--drive", missing.string(), "show", "page"}, cli::kExitUsage, "does not exist"},
             Case{{"--drive", missing.string(), "generate"}, cli::kExitUsage, "does not exist"},
             Case{{"--drive", missing.string(), "set", "page", "Title=x"},
                  cli::kExitUsage,
                  "does not exist"},
         }) {
        const auto result = runCommandLine(c.args);
        EXPECT_EQ(result.status, c.status) << joined(c.args);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << joined(c.args) << result.err;
        // A missing drive must not be laid out, even in part, by any command but init.
        EXPECT_FALSE(fs::exists(temp / "a")) << joined(c.args);
        EXPECT_FALSE(fs::exists(fallback)) << joined(c.args);
    }
    ::unsetenv("TARVOMEN_DRIVE");

    // init alone creates the missing nested drive and lays out the record files in it.
    EXPECT_EQ(runCommandLine({"--drive", missing.string(), "init"}).status, cli::kExitOk);
    EXPECT_TRUE(fs::exists(missing / "Program Files/Tarvomen/Qvprofile.txt"));
}

TEST_F(CommandLineTest, ShowMasksThePasswordAndEscapesControlCharacters) {
    ASSERT_EQ(run({"init"}).status, cli::kExitOk);
    {
        Drive drive(temp.path());
        SiteFiles files;
        files.openAll(drive);
        PageRecord page;
        // A set password must appear only as asterisks unless --show-password is given.
        page.FtpPassword = "s3cret";
        // A title that would retitle the terminal, ring its bell and overwrite the line.
        page.Title = "Shop\x1B]0;owned\x07\r\x81 Caf\xE9";
        files.writePage(1, page);
    }
    const auto shown = run({"show", "page"});
    ASSERT_EQ(shown.status, cli::kExitOk) << shown.err;
    EXPECT_NE(shown.out.find("FtpPassword: ********\n"), std::string::npos);
    EXPECT_EQ(shown.out.find("s3cret"), std::string::npos);
    // The escape, bell, CR and 0x81 bytes come out as written escapes, while 0xE9 comes out as é.
    EXPECT_NE(shown.out.find("Title: Shop\\x1B]0;owned\\x07\\r\\x81 Café\n"), std::string::npos)
        << shown.out;
    // No raw escape byte may reach the terminal.
    EXPECT_EQ(shown.out.find('\x1B'), std::string::npos);

    const auto clear = run({"show", "page", "--show-password"});
    EXPECT_NE(clear.out.find("FtpPassword: s3cret\n"), std::string::npos);
}

TEST(EscapeControls, WritesControlCharactersOut) {
    struct Case {
        std::string text;
        bool keepLineBreaks;
        std::string shown;
    };
    for (const Case& c : {
             // UTF-8 text is kept unchanged, while ESC and BEL are written as \x escapes.
             Case{"Caf\xC3\xA9 \xE2\x82\xAC 12", false, "Caf\xC3\xA9 \xE2\x82\xAC 12"},
             Case{"a\x1B[2Jb\x07", false, "a\\x1B[2Jb\\x07"},
             Case{"one\r\ntwo\tthree", false, "one\\r\\ntwo\\tthree"},
             Case{"one\ntwo\r", true, "one\ntwo\\r"},
             Case{"del\x7F csi\xC2\x9B nbsp\xC2\xA0", false, "del\\x7F csi\\x9B nbsp\xC2\xA0"},
         }) {
        EXPECT_EQ(cli::escapeControls(c.text, c.keepLineBreaks), c.shown) << c.shown;
    }
}

TEST(ConsoleMessageBox, PrintsItsTextEscaped) {
    std::ostringstream err;
    cli::ConsoleMessageBox messages(err);
    messages.inform("Cannot copy \x1B[31mred.gif\nfor page 3", "Tarvomen");
    // The title is not printed, and the line break in the text is kept while the escape is written
    // out.
    EXPECT_EQ(err.str(), "Cannot copy \\x1B[31mred.gif\nfor page 3\n");
    // shown() reports that a message was given.
    EXPECT_TRUE(messages.shown());
}

TEST_F(CommandLineTest, StrayBytesAreReportedOnceAndNeverTakenIntoARecord) {
    ASSERT_EQ(run({"init"}).status, cli::kExitOk);
    // Ten whole records of 3994 bytes each, followed by 1020 bytes too few to form an eleventh.
    const std::string tenAndABit = std::string(10 * 3994, ' ') + std::string(1020, 'x');
    writeFile(program("Qvdetail.txt"), tenAndABit);

    const auto shown = run({"show", "product", "1"});
    EXPECT_EQ(shown.status, cli::kExitOk) << shown.err;
    // The stray bytes are reported once per run, naming the file by its Windows path.
    EXPECT_EQ(count(shown.err, "stray"), 1u) << shown.err;
    EXPECT_NE(shown.err.find("C:\\Program Files\\Tarvomen\\Qvdetail.txt ends in 1020 stray bytes"),
              std::string::npos)
        << shown.err;

    // Record 11 would start at the stray bytes, so writing it is refused and the file is left byte
    // for byte as it was.
    const auto refused = run({"set", "product", "11", "ProductName=Tea"});
    EXPECT_EQ(refused.status, cli::kExitFailure);
    EXPECT_TRUE(readFile(program("Qvdetail.txt")) == tenAndABit);

    // Writing a whole record is allowed and keeps the stray tail, so the file size stays the same.
    EXPECT_EQ(run({"set", "product", "2", "ProductName=Tea"}).status, cli::kExitOk);
    EXPECT_EQ(readFile(program("Qvdetail.txt")).size(), tenAndABit.size());
}

const std::vector<Args>& readingCommands() {
    // Commands that only read records, shared by the two tests below.
    static const std::vector<Args> all = {
        {"show", "page"}, {"show", "style", "101"}, {"generate"}, {"preview", "1"}, {"link", "2"}};
    return all;
}

TEST_F(CommandLineTest, ReadingCommandsCreateNothingAndChangeNoMode) {
    initDemo();
    // A missing Qvmp.txt and a mode of 0644 set as another program might leave them; no reading
    // command may recreate the file or change the mode.
    fs::remove(program("Qvmp.txt"));
    ::chmod(program("Qvdetail.txt").c_str(), 0644);  // as another program left it
    for (const Args& args : readingCommands()) {
        const auto result = run(args);
        EXPECT_EQ(result.status, cli::kExitOk) << joined(args) << result.err;
        EXPECT_FALSE(fs::exists(program("Qvmp.txt"))) << joined(args);
        EXPECT_EQ(mode(program("Qvdetail.txt")), 0644u) << joined(args);
    }
}

TEST_F(CommandLineTest, ReadingCommandsNeedNoWriteAccessToTheRecords) {
    initDemo();
    const TestMount readOnly = TestMount::readOnly(temp / "Program Files/Tarvomen");
    // The test is skipped where a read-only mount cannot be made, with the reason given.
    if (!readOnly.ready()) GTEST_SKIP() << readOnly.why();
    for (const Args& args : readingCommands()) {
        const auto result = run(args);
        EXPECT_EQ(result.status, cli::kExitOk) << joined(args) << result.err;
    }
    const auto set = run({"set", "product", "1", "ProductName=Tea"});
    EXPECT_EQ(set.status, cli::kExitFailure);
    // A write on the read-only mount fails, and the system's own error text reaches standard
    // error.
    EXPECT_NE(set.err.find("Read-only file system"), std::string::npos) << set.err;
}

}  // namespace
}  // namespace tarvomen::cli

/*
 * Tests the site check against the generated demo shop. Each test lays out a demo drive with init
 * and generate, damages a page, a medium or a record, and then expects the findings from checkSite
 * and checkRecords. The fixture's check opens the record files on a fresh AppState and returns one
 * list with the site findings first and the record hints after them. Helpers read and rewrite
 * files under the Tarvomen site folder of the temporary drive. Other tests cover a folder chain
 * too deep for a path, a page built to be slow to read, a repeated reference, record hints, and
 * the check command's exit status and JSON output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <filesystem>
#include <functional>

#include "check/site_check.hpp"
#include "cli/cli_runner.hpp"
#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::check {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runCli;
using testing::writeFile;

// The demo shop, generated; each test plants its fault into the site or the records.
class SiteCheckTest : public ::testing::Test {
  public:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test, so no case runs on a drive that init or
        // generate left incomplete.
        ASSERT_EQ(runCli(drive, cli::runInit, {"--demo"}).status, cli::kExitOk);
        ASSERT_EQ(runCli(drive, cli::runGenerate, {}).status, cli::kExitOk);
    }

    // The site lives in the Tarvomen folder at the drive root, and site("") names that folder
    // itself, which the deep-folder test opens.
    fs::path site(const std::string& relative) const { return temp.path() / "Tarvomen" / relative; }

    void replaceInPage(const std::string& page, const std::string& from, const std::string& to) {
        std::string bytes = readFile(site(page));
        // Only the first occurrence is replaced, and the test stops when the text is absent, so no
        // case runs against a page without its planted fault.
        const std::size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << page;
        writeFile(site(page), bytes.replace(at, from.size(), to));
    }

    // Services{} gives the state no message box, so nothing is shown while checking; record hints
    // go after the site findings, which keeps any site finding at the front.
    std::vector<Finding> check(CheckOptions options = {}) {
        AppState state(drive, Services{});
        state.files.openAll(drive);
        auto findings = checkSite(state, options);
        for (auto& hint : checkRecords(state)) findings.push_back(std::move(hint));
        return findings;
    }

    testing::TempDrive temp;
    Drive drive{temp.path()};
};

// One finding per line as "page | reference | message"; an empty list gives "", which the first
// test compares against.
std::string describe(const std::vector<Finding>& findings) {
    std::string out;
    for (const auto& f : findings) out += f.page + " | " + f.reference + " | " + f.message + "\n";
    return out;
}

TEST_F(SiteCheckTest, TheGeneratedDemoSiteHasNothingToReport) {
    EXPECT_EQ(describe(check()), "");
}

TEST_F(SiteCheckTest, FindsEachPlantedFaultWithItsPageAndReference) {
    struct Case {
        const char* name;
        std::function<void(SiteCheckTest&)> plant;
        const char* page;
        const char* reference;
        const char* message;  // the start of the message
    };
    // Each case checks only the first finding, so every plant must give a Problem that comes
    // before any other finding.
    const Case cases[] = {
        {"missing medium", [](SiteCheckTest& t) { fs::remove(t.site("Data/0.GIF")); }, "index.html",
         "/Tarvomen/Data/0.GIF", "is missing from the site folder"},
        {"renamed page", [](SiteCheckTest& t) { fs::rename(t.site("2.html"), t.site("two.html")); },
         "1.html", "2.html", "is missing from the site folder"},
        {"a name that only a case-insensitive host finds",
         [](SiteCheckTest& t) { fs::rename(t.site("Data/1.JPG"), t.site("Data/1.jpg")); },
         "index.html", "/Tarvomen/Data/1.JPG", "works only where names are compared without"},
        {"media under the mirror of the pages",
         [](SiteCheckTest& t) {
             t.replaceInPage("index.html", "BACKGROUND=/Tarvomen/Data/0.GIF",
                             "BACKGROUND=/tarvomen/Data/0.GIF");
         },
         "index.html", "/tarvomen/Data/0.GIF", "works only where names are compared without"},
        {"truncated JPEG",
         [](SiteCheckTest& t) {
             writeFile(t.site("Data/1.JPG"), readFile(t.site("Data/1.JPG")).substr(0, 600));
         },
         "Data/1.JPG", "", "is cut short"},
        {"picture of another kind",
         [](SiteCheckTest& t) { writeFile(t.site("Data/0.GIF"), "<html>not found</html>"); },
         "Data/0.GIF", "", "is not a GIF picture"},
        {"product link to a page titled otherwise",
         [](SiteCheckTest& t) {
             t.replaceInPage("3.html", "<TITLE>Harbour Black Tea</TITLE>",
                             "<TITLE>Lighthouse Candle</TITLE>");
         },
         "index.html", "/tarvomen/3.html",
         "is the link of \"Harbour Black Tea\" but leads to the page titled \"Lighthouse Candle\""},
        {"picture on the owner's own disk",
         [](SiteCheckTest& t) {
             t.replaceInPage("index.html", "BACKGROUND=/Tarvomen/Data/0.GIF",
                             "BACKGROUND=\"C:\\My Documents\\back.gif\"");
         },
         "index.html", "C:\\My Documents\\back.gif", "is a file on this computer"},
        {"link to a file URL",
         [](SiteCheckTest& t) {
             t.replaceInPage("index.html", "HREF=/tarvomen/1.html>",
                             "HREF=\"file:///C:/Tarvomen/1.html\">");
         },
         "index.html", "file:///C:/Tarvomen/1.html", "is a file on this computer"},
        {"a file of no known kind among the media",
         [](SiteCheckTest& t) { writeFile(t.site("Data/30.txt"), "FtpPassword secret"); },
         "Data/30.txt", "", "is neither a page nor a picture, sound or video"},
        {"picture outside the site",
         [](SiteCheckTest& t) {
             t.replaceInPage("index.html", "BACKGROUND=/Tarvomen/Data/0.GIF",
                             "BACKGROUND=/images/back.gif");
         },
         "index.html", "/images/back.gif", "is outside the site folder"},
    };
    // The cases share one drive, and each one generates the site again before planting, so its
    // pages are freshly written when its fault goes in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(runCli(drive, cli::runGenerate, {}).status, cli::kExitOk);
        c.plant(*this);
        const auto findings = check();
        ASSERT_FALSE(findings.empty());
        const Finding& f = findings.front();
        EXPECT_EQ(f.severity, Finding::Severity::Problem);
        EXPECT_EQ(f.page, c.page) << describe(findings);
        EXPECT_EQ(f.reference, c.reference) << describe(findings);
        // rfind at position 0 returns 0 only when the message starts with the expected text, so a
        // message may carry more after it.
        EXPECT_EQ(f.message.rfind(c.message, 0), 0u) << describe(findings);
    }
}

// The owner's text pointing at a picture on the owner's own disk: the generator writes it as
// typed, and every visitor sees a broken picture.
TEST_F(SiteCheckTest, APictureOnTheOwnersDiskInARecordTextIsAProblem) {
    ASSERT_EQ(runCli(drive, cli::runSet,
                     {"page", "BodyText=Our mug <IMG SRC=\"C:\\My Documents\\mug.gif\">"})
                  .status,
              cli::kExitOk);
    ASSERT_EQ(runCli(drive, cli::runGenerate, {}).status, cli::kExitOk);
    const auto findings = check();
    ASSERT_EQ(findings.size(), 1u) << describe(findings);
    EXPECT_EQ(findings[0].page, "index.html");
    EXPECT_EQ(findings[0].reference, "C:\\My Documents\\mug.gif");
}

// A chain of folders whose path is longer than the system allows: reported, and the rest of
// the site is still checked. The chain is made and removed relative to its folders, as no
// single path reaches its end.
TEST_F(SiteCheckTest, AFolderChainTooLongForAPathIsReportedAndTheCheckGoesOn) {
    // The depth adds two folders beyond what PATH_MAX holds: with a PATH_MAX of 4096 that gives 20
    // + 2 = 22 levels, about 22 × 201 = 4422 characters.
    const std::string name(200, 'd');
    const int depth = PATH_MAX / 200 + 2;
    // Each level is made and then opened relative to the descriptor of its parent, and the parent
    // is closed, so only one descriptor stays open at a time.
    int fd = ::open(site("").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(::openat(fd, "deep.gif", O_WRONLY | O_CREAT, 0644));
    ::close(fd);
    // A second, ordinary fault shows that the check goes on to report other findings after the
    // deep chain.
    fs::remove(site("Data/0.GIF"));

    const auto findings = check();
    const auto has = [&](const std::string& page, const std::string& start) {
        return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.page.rfind(page, 0) == 0 && f.message.rfind(start, 0) == 0;
        });
    };
    // The finding's page must start two levels down the chain, so the report names where the chain
    // lies.
    EXPECT_TRUE(has(name + "/" + name + "/", "lies too deep")) << describe(findings);
    EXPECT_TRUE(has("index.html", "is missing from the site folder")) << describe(findings);

    // Removed from the bottom up, each folder by its name in its parent.
    for (int level = depth; level > 0; --level) {
        // For each level the walk starts again from the site folder and goes down level − 1
        // folders to the parent of the folder that is to go.
        int parent = ::open(site("").c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i + 1 < level; ++i) {
            const int next = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(parent);
            parent = next;
        }
        // The deepest folder still holds deep.gif and must be emptied first, or AT_REMOVEDIR fails
        // on a non-empty folder.
        if (level == depth) {
            const int last = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::unlinkat(last, "deep.gif", 0);
            ::close(last);
        }
        EXPECT_EQ(::unlinkat(parent, name.c_str(), AT_REMOVEDIR), 0);
        ::close(parent);
    }
}

// A hostile home page: a million links left open, a million TITLE tags and a million bare "&".
// Read in one pass it takes about a second; a check that looked ahead from every tag for its
// end would take hours. Its last link is still checked against its page's title.
TEST_F(SiteCheckTest, APathologicalPageIsCheckedInOnePass) {
    // Each pass of the first loop adds 26 bytes and the second adds 7, so the flood is about 33
    // million bytes; 40 per link is reserved.
    constexpr int kCount = 1'000'000;
    std::string page = readFile(site("index.html"));
    std::string flood;
    flood.reserve(kCount * 40);
    for (int i = 0; i < kCount; ++i) flood += "<A HREF=/tarvomen/1.html>&";
    for (int i = 0; i < kCount; ++i) flood += "<TITLE>";
    // This closed link's text differs from the title of 1.html, so it must yield the one finding
    // even after the flood.
    flood += "<A HREF=/tarvomen/1.html>Not The Mug</A>";
    // The flood goes before the last </BODY>, so the page's own content and links are kept ahead
    // of it.
    page.insert(page.rfind("</BODY>"), flood);
    writeFile(site("index.html"), page);

    // The limit is raised far above the flooded page's size so that no size hint joins the single
    // expected finding.
    const auto findings = check(CheckOptions{.sizeLimit = 100'000'000});
    // The finding list is cut to 2000 characters so that a failure on this page does not flood the
    // test output.
    ASSERT_EQ(findings.size(), 1u) << describe(findings).substr(0, 2000);
    EXPECT_EQ(findings[0].message.rfind("is the link of \"Not The Mug\" but leads to the page "
                                        "titled \"Sea Glass Mug\"",
                                        0),
              0u)
        << findings[0].message;
}

TEST_F(SiteCheckTest, AReferenceRepeatedOnAPageIsReportedOnce) {
    // The demo home page refers to Data/0.GIF, and all of its findings must come down to one for
    // that reference.
    fs::remove(site("Data/0.GIF"));
    std::size_t onIndex = 0;
    for (const auto& f : check()) onIndex += f.page == "index.html" ? 1 : 0;
    EXPECT_EQ(onIndex, 1u);
}

TEST_F(SiteCheckTest, HintsBreakNothing) {
    // Large files, texts that fill their field and a product name given twice.
    {
        SiteFiles files;
        files.openAll(drive);
        ProductRecord product = files.readProduct(2);
        // Product 2 takes product 1's trimmed name so that the name is held twice, and a
        // 40-character description fills its field.
        product.ProductName = files.readProduct(1).ProductName.trimmed();
        product.Description = std::string(40, 'x');
        files.writeProduct(2, product);
    }

    // With a size limit of 5000 bytes the demo home page goes over it and draws a size hint.
    const auto findings = check(CheckOptions{.sizeLimit = 5000});
    // Every finding must be a Hint; none of these conditions may count as a Problem.
    for (const auto& f : findings) EXPECT_EQ(f.severity, Finding::Severity::Hint) << f.message;
    const auto has = [&](const std::string& page, const std::string& reference,
                         const std::string& start) {
        return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.page == page && f.reference == reference && f.message.rfind(start, 0) == 0;
        });
    };
    EXPECT_TRUE(has("index.html", "", "is larger than 5000 bytes")) << describe(findings);
    // Record findings name the record file with the record's number as the page and the field name
    // as the reference.
    EXPECT_TRUE(has("Qvdetail.txt 2", "Description", "fills its whole field of 40 characters"))
        << describe(findings);
    EXPECT_TRUE(
        has("Qvdetail.txt", "ProductName", "\"Sea Glass Mug\" is the name of the products 1, 2"))
        << describe(findings);
}

TEST_F(SiteCheckTest, CommandExitsOneOnAProblemAndWritesJsonForScripts) {
    auto run = runCli(drive, cli::runCheck, {});
    // A clean site exits with kExitOk and prints a single plain sentence.
    EXPECT_EQ(run.status, cli::kExitOk);
    EXPECT_EQ(run.out, "No problems found.\n");

    fs::remove(site("Data/0.GIF"));
    run = runCli(drive, cli::runCheck, {"--json"});
    // One Problem makes the command exit with kExitFailure, and --json prints each finding as one
    // object inside a findings array.
    EXPECT_EQ(run.status, cli::kExitFailure);
    EXPECT_EQ(run.out,
              "{\"findings\": [\n"
              "  {\"severity\": \"problem\", \"page\": \"index.html\", \"reference\": "
              "\"/Tarvomen/Data/0.GIF\", \"message\": \"is missing from the site folder\"}\n"
              "]}\n");
    // A limit that is not a number is wrong use, kExitUsage, not a failed check.
    EXPECT_EQ(runCli(drive, cli::runCheck, {"--limit", "none"}).status, cli::kExitUsage);
}

}  // namespace
}  // namespace tarvomen::check

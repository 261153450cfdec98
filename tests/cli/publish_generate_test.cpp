// publish after a preview: the site folder holds no home page, so publishing refuses it and
// names the command that generates the whole site first. Dry runs: no server is contacted.
#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::cli {
namespace {

using testing::runCli;

class PublishGenerateTest : public ::testing::Test {
  protected:
    PublishGenerateTest() {
        EXPECT_EQ(runCli(drive, cli::runInit, {}).status, 0);
        EXPECT_EQ(runCli(drive, cli::runSet,
                         {"page", "DomainName=shop.example", "FtpHost=ftp.shop.example",
                          "FtpUserName=anna", "FtpPassword=secret"})
                      .status,
                  0);
        EXPECT_EQ(runCli(drive, cli::runSet, {"product", "1", "ProductName=Bun"}).status, 0);
        EXPECT_EQ(runCli(drive, cli::runSet, {"style", "1", "LinkToProfile=-1"}).status, 0);
        EXPECT_EQ(runCli(drive, cli::runPreview, {"1"}).status, 0);
    }
    bool exists(const char* path) const { return std::filesystem::exists(temp / path); }

    testing::TempDrive temp;
    Drive drive{temp.path()};
};

// After a preview the site folder holds no home page: publish generates the whole site first,
// with the options --generate gives.
TEST_F(PublishGenerateTest, APreviewIsNotPublishedInPlaceOfTheSite) {
    ASSERT_TRUE(exists("Tarvomen/test.html"));
    ASSERT_FALSE(exists("Tarvomen/index.html"));
    const auto published =
        runCli(drive, cli::runPublish, {"--generate", "--shopcart", "--dry-run"});
    EXPECT_EQ(published.status, cli::kExitOk) << published.err;
    EXPECT_NE(published.out.find("generated again: the site folder holds no home page"),
              std::string::npos)
        << published.out;
    EXPECT_NE(published.out.find("Tarvomen/index.html"), std::string::npos) << published.out;
    EXPECT_FALSE(exists("Tarvomen/test.html"));
    EXPECT_NE(testing::readFile(temp / "Tarvomen/1.html").find("/scripts/shopcart.asp"),
              std::string::npos)
        << "generated with this run's options";
}

// A change of the shop since the last whole-site generation makes publish generate the site
// again with that generation's run options, and say what changed; an unchanged shop is sent as
// it is.
TEST_F(PublishGenerateTest, TheSiteIsGeneratedAgainWhenTheShopChanged) {
    ASSERT_EQ(runCli(drive, cli::runGenerate, {"--shopcart", "--boxed"}).status, 0);
    const auto unchanged = runCli(drive, cli::runPublish, {"--dry-run"});
    EXPECT_EQ(unchanged.status, cli::kExitOk) << unchanged.err;
    EXPECT_EQ(unchanged.out.find("generated again"), std::string::npos) << unchanged.out;

    struct Case {
        std::vector<std::string> set;
        std::string said;
    };
    const Case cases[] = {
        {{"product", "1", "UnitPrice=19.95"}, "generated again: product 1 changed"},
        {{"page", "Heading=New"}, "generated again: page record changed"},
        {{"style", "1", "MediaFolder=C:\\Pictures\\"},
         "generated again: style of product 1 changed"},
        {{"style", "101", "MediaFolder=C:\\Pictures\\"},
         "generated again: style of the home page changed"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(runCli(drive, cli::runSet, c.set).status, 0) << c.said;
        const auto published = runCli(drive, cli::runPublish, {"--dry-run"});
        EXPECT_EQ(published.status, cli::kExitOk) << published.err;
        EXPECT_NE(published.out.find(c.said + " (Boxed, From Profile, ShopCart On)"),
                  std::string::npos)
            << published.out;
        EXPECT_NE(testing::readFile(temp / "Tarvomen/1.html").find("/scripts/shopcart.asp"),
                  std::string::npos)
            << "generated with the recorded options";
        EXPECT_EQ(runCli(drive, cli::runPublish, {"--dry-run"}).out.find("generated again"),
                  std::string::npos)
            << "current once generated";
    }

    const auto other = runCli(drive, cli::runPublish, {"--generate", "--dry-run"});
    EXPECT_NE(other.out.find("run options changed to Normal, From Profile, ShopCart Off"),
              std::string::npos)
        << other.out;
    EXPECT_EQ(testing::readFile(temp / "Tarvomen/1.html").find("/scripts/shopcart.asp"),
              std::string::npos);
}

// A medium the site copied that changed or went away since is named.
TEST_F(PublishGenerateTest, AChangedMediumIsNamed) {
    testing::writeFile(temp / "Pictures/logo.gif", "GIF89a one");
    ASSERT_EQ(runCli(drive, cli::runSet, {"page", "LogoImage=C:\\Pictures\\logo.gif"}).status, 0);
    ASSERT_EQ(runCli(drive, cli::runGenerate, {}).status, 0);
    std::filesystem::last_write_time(
        temp / "Pictures/logo.gif",
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    const auto published = runCli(drive, cli::runPublish, {"--dry-run"});
    EXPECT_NE(published.out.find("generated again: medium C:\\Pictures\\logo.gif changed"),
              std::string::npos)
        << published.out;
}

// A medium that could not be copied is named on stderr; the site is still published and the
// run ends with failure.
TEST_F(PublishGenerateTest, MediaMissingFromTheGeneratedSiteAreReported) {
    ASSERT_EQ(runCli(drive, cli::runSet, {"page", "LogoImage=C:\\Pictures\\gone.gif"}).status, 0);
    const auto published = runCli(drive, cli::runPublish, {"--generate", "--dry-run"});
    EXPECT_EQ(published.status, cli::kExitFailure);
    EXPECT_NE(published.err.find("C:\\Pictures\\gone.gif"), std::string::npos) << published.err;
    EXPECT_NE(published.out.find("Tarvomen/index.html"), std::string::npos) << published.out;
}

TEST_F(PublishGenerateTest, AGeneratedSiteIsPublishedAsItIs) {
    ASSERT_EQ(runCli(drive, cli::runGenerate, {}).status, 0);
    testing::writeFile(temp / "Tarvomen/index.html", "as generated");
    EXPECT_EQ(runCli(drive, cli::runPublish, {"--generate", "--dry-run"}).status, cli::kExitOk);
    EXPECT_EQ(testing::readFile(temp / "Tarvomen/index.html"), "as generated");

    EXPECT_EQ(runCli(drive, cli::runPublish, {"--boxed", "--dry-run"}).status, cli::kExitUsage)
        << "--boxed goes with --generate";
}

}  // namespace
}  // namespace tarvomen::cli

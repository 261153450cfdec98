// Media publishing, the line writer, the shared page pieces and the site folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "generator/generate.hpp"
#include "generator/generation_run.hpp"
#include "generator/generator.hpp"
#include "shop_fixture.hpp"

namespace fs = std::filesystem;

namespace tarvomen::generator {
namespace {

using namespace tarvomen::testing;

// Each test starts with the theme installed and a theme style current. The site folders are
// freshly prepared, the media tables are empty and the sequence is at zero.
class Publishing : public ::testing::Test {
  protected:
    void SetUp() override {
        addTheme(shop);
        g.CurrentStyle = themeStyle();
        PrepareSiteFolders(shop.drive);
        ClearMediaTables(run);
        seq = 0;
    }
    std::string publish(std::string_view name, bool isPath = false) {
        return PublishMedia(run, name, isPath);
    }

    TestShop shop;
    // run is built from the shop's drive and files; g and seq, declared after it, are references
    // into its generator state.
    GenerationRun run{Shop{shop.drive, shop.state.files, {}}, PageSelection::HomePage(), {}};
    GeneratorState& g = run.generator;
    // seq refers to MediaSeq, so tests can read or set the next copy number directly.
    std::int16_t& seq = g.MediaSeq;
};

TEST_F(Publishing, CopiesEachSourceOncePerGeneration) {
    // A copy is named by the next sequence number plus the source's extension; the page gets the
    // URL, and MediaDest gets the copy's drive path.
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/0.GIF");
    EXPECT_EQ(g.MediaDest, "C:\\Tarvomen\\Data\\0.GIF");
    EXPECT_EQ(publish("BANNER01.JPG"), "/Tarvomen/Data/1.JPG");
    // A source published again returns its first URL and takes no new number.
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/0.GIF");
    EXPECT_EQ(seq, 2);
    EXPECT_EQ(shop.dataListing(), std::string("0.GIF: ") + kTheme +
                                      "BACKGD01.GIF\n1.JPG: " + kTheme + "BANNER01.JPG\n");
}

TEST_F(Publishing, SameNameThroughTwoPathsGivesTwoCopies) {
    shop.addMedia("C:\\Pictures\\BACKGD01.GIF");
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/0.GIF");
    // Copies are remembered by the name as given, so a bare name and a full path to a file of that
    // name make two copies.
    EXPECT_EQ(publish("C:\\Pictures\\BACKGD01.GIF", true), "/Tarvomen/Data/1.GIF");
}

TEST_F(Publishing, BlankNameChangesNothing) {
    publish("BACKGD01.GIF");
    // A blank name returns an empty URL and takes no number; the earlier copy is still found
    // afterwards.
    EXPECT_EQ(publish("   "), "");
    EXPECT_EQ(seq, 1);
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/0.GIF");
    EXPECT_EQ(shop.siteEntries(), std::vector<std::string>{"Data"});
}

// A copy that fails keeps its reference and number, leaves no file and is listed.
TEST_F(Publishing, FailedCopyKeepsItsReferenceAndNumberAndIsListed) {
    // A folder named like a picture, so copying it fails with "Is a directory".
    fs::create_directories(shop.temp / "Pictures" / "folder.jpg");
    // The page being written is recorded with each failure; the later page differs only in case
    // and is listed as its own entry.
    run.currentPage = "C:\\Tarvomen\\index.html";
    EXPECT_EQ(publish("C:\\Pictures\\gone.jpg", true), "/Tarvomen/Data/0.jpg");
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/1.GIF");
    EXPECT_EQ(publish("C:\\Pictures\\folder.jpg", true), "/Tarvomen/Data/2.jpg");
    run.currentPage = "C:\\tarvomen\\1.html";
    EXPECT_EQ(publish("C:\\Pictures\\gone.jpg", true), "/Tarvomen/Data/0.jpg");
    // Failed copies still take numbers (0 and 2), and the repeat of gone.jpg reuses its number.
    EXPECT_EQ(seq, 3);
    EXPECT_EQ(shop.dataListing(), std::string("1.GIF: ") + kTheme + "BACKGD01.GIF\n");
    // Failures go to run.result and are not shown as messages.
    EXPECT_TRUE(shop.messages.shown.empty());

    EXPECT_EQ(run.result.media, std::vector<std::string>{"C:\\Tarvomen\\Data\\1.GIF"});
    ASSERT_EQ(run.result.failedMedia.size(), 2u);
    const MediaFailure& gone = run.result.failedMedia[0];
    EXPECT_EQ(gone.source, "C:\\Pictures\\gone.jpg");
    EXPECT_EQ(gone.url, "/Tarvomen/Data/0.jpg");
    EXPECT_EQ(gone.reason, "No such file or directory");
    EXPECT_EQ(gone.pages,
              (std::vector<std::string>{"C:\\Tarvomen\\index.html", "C:\\tarvomen\\1.html"}));
    EXPECT_EQ(run.result.failedMedia[1].reason, "Is a directory");
    EXPECT_FALSE(run.result.complete());
}

TEST_F(Publishing, FullTableStillCopiesButForgets) {
    // Fills the table of copied media to its capacity.
    for (std::size_t i = 0; i < CopiedMedia::kCapacity; ++i) {
        g.Copied.record("C:\\x\\" + std::to_string(i) + ".gif",
                        "/Tarvomen/Data/" + std::to_string(i) + ".gif");
    }
    seq = 730;
    // A source already in the full table is still found and takes no number.
    EXPECT_EQ(publish("C:\\x\\729.gif", true), "/Tarvomen/Data/729.gif");
    // A new source is copied but cannot be recorded, so each publish copies it again under a new
    // number: 730, then 731.
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/730.GIF");
    EXPECT_EQ(publish("BACKGD01.GIF"), "/Tarvomen/Data/731.GIF");
    EXPECT_EQ(seq, 732);
    EXPECT_TRUE(shop.exists("Tarvomen/Data/730.GIF"));
    EXPECT_TRUE(shop.exists("Tarvomen/Data/731.GIF"));
}

// A source outside the drive is never read: the page keeps its reference, the copy is missing
// and the medium is listed as not copied.
TEST_F(Publishing, SourceOutsideTheDriveIsListedAndNotRead) {
    // A file beside the temporary drive, outside it, reached through a symbolic link inside the
    // drive.
    const fs::path outside =
        shop.temp.path().parent_path() / (shop.temp.path().filename().string() + "-outside.gif");
    writeFile(outside, "secret");
    fs::create_directories(shop.temp / "Pictures");
    fs::create_symlink(outside, shop.temp / "Pictures" / "link.gif");

    EXPECT_EQ(publish("C:\\Pictures\\link.gif", true), "/Tarvomen/Data/0.gif");
    EXPECT_EQ(publish("D:\\logo.gif", true), "/Tarvomen/Data/1.gif");
    // For a path that climbs out with "..", the URL takes the last four characters as its
    // extension: "name" from "hostname".
    EXPECT_EQ(publish("C:\\..\\..\\etc\\hostname", true), "/Tarvomen/Data/2name");
    // The earlier URL comes back without a new number, so failed sources are remembered too.
    EXPECT_EQ(publish("C:\\Pictures\\link.gif", true), "/Tarvomen/Data/0.gif");
    EXPECT_EQ(seq, 3);
    EXPECT_EQ(shop.dataListing(), "");
    ASSERT_EQ(run.result.failedMedia.size(), 3u);
    EXPECT_EQ(run.result.failedMedia[0].source, "C:\\Pictures\\link.gif");
    EXPECT_EQ(run.result.failedMedia[1].source, "D:\\logo.gif");
    EXPECT_EQ(run.result.failedMedia[2].url, "/Tarvomen/Data/2name");
    EXPECT_TRUE(run.result.media.empty());
    fs::remove(outside);
}

// Lines of the shared pieces, each with its own LF before the CR LF.
TEST(PagePieces, WriteTheirLines) {
    TestShop shop;
    addTheme(shop);
    PrepareSiteFolders(shop.drive);
    GenerationRun run(Shop{shop.drive, shop.state.files, {}}, PageSelection::ProductPage(1), {});
    OpenPageFile(run, PageFileNo::Product, "C:\\Tarvomen\\pieces.html");

    // With a plain style and no background, the body tag ends "BACKGROUND=>" and the ruler is a
    // plain HR.
    run.generator.CurrentStyle = style();
    run.generator.BackgroundUrl = "";
    WriteBodyTag(run);
    WriteRuler(run);
    WriteControlPicture(run, "");  // no ControlFile: nothing

    // With the theme style, the ruler publishes its picture under the first number, and RulerUrl
    // keeps that URL.
    run.generator.CurrentStyle = themeStyle();
    run.generator.BackgroundUrl = "/Tarvomen/Data/7.GIF";
    WriteBodyTag(run);
    WriteRuler(run);
    WriteControlPicture(run, "/Tarvomen/Data/9.GIF");
    // The file is closed before it is read back.
    ClosePageFile(run, PageFileNo::Product);

    EXPECT_EQ(shop.read("Tarvomen/pieces.html"),
              "<BODY BGColor=\"#FFFFFF\" VLINK=\"#0000FF\" ALINK=\"#FF0000\" BACKGROUND=>\n\r\n"
              "<BR CLEAR=ALL><HR>\n\r\n"
              "<BODY BGColor=\"#FFFFFF\" VLINK=\"#0000FF\" ALINK=\"#FF0000\" "
              "BACKGROUND=/Tarvomen/Data/7.GIF>\n\r\n"
              "<P><TABLE ALIGN=CENTER  BORDER=0><TR><TH><IMG ALT=/Tarvomen/Data/0.GIF "
              "ALIGN=CENTER SRC=/Tarvomen/Data/0.GIF></TABLE><BR CLEAR=ALL>\n\r\n"
              "<TABLE ALIGN=CENTER  BORDER=0><BR><IMG ALT=/Tarvomen/Data/9.GIF ALIGN=CENTER "
              "SRC=/Tarvomen/Data/9.GIF></CENTER></TABLE>\n\r\n");
    EXPECT_EQ(run.generator.RulerUrl, "/Tarvomen/Data/0.GIF");
}

// WriteLine follows PageKind (9, 8, 55, nothing); the ruler's second form always goes to 55.
TEST(PagePieces, LinesGoToThePageFileOfThePageKind) {
    TestShop shop;
    PrepareSiteFolders(shop.drive);
    GenerationRun run(Shop{shop.drive, shop.state.files, {}}, PageSelection::HomePage(), {});
    run.generator.CurrentStyle = style();
    OpenPageFile(run, PageFileNo::Home, "C:\\Tarvomen\\nine.html");
    OpenPageFile(run, PageFileNo::Product, "C:\\Tarvomen\\eight.html");
    OpenPageFile(run, PageFileNo::Link, "C:\\Tarvomen\\fiftyfive.html");
    // Kinds 3 and -1 name no page file, so their lines are written nowhere.
    for (const std::int16_t kind : {0, 1, 2, 3, -1}) {
        run.generator.Selection.PageKind = static_cast<PageType>(kind);
        WriteLine(run, "kind " + std::to_string(kind));
    }
    run.generator.Selection.PageKind = PageType::Home;
    WriteRuler(run, PageFileNo::Link);
    for (auto file : {PageFileNo::Home, PageFileNo::Product, PageFileNo::Link}) {
        ClosePageFile(run, file);
    }
    EXPECT_EQ(shop.read("Tarvomen/nine.html"), "kind 0\r\n");
    EXPECT_EQ(shop.read("Tarvomen/eight.html"), "kind 1\r\n");
    EXPECT_EQ(shop.read("Tarvomen/fiftyfive.html"), "kind 2\r\n<BR CLEAR=ALL><HR>\n\r\n");
}

TEST(SiteFolders, EmptiedAndRecreatedKeepingAUserSubFolder) {
    TestShop shop;
    // An old page and copy from an earlier run, and a subfolder of the user's own.
    writeFile(shop.temp / "Tarvomen/old.html", "old");
    writeFile(shop.temp / "Tarvomen/Data/0.GIF", "old");
    writeFile(shop.temp / "Tarvomen/Mine/keep.txt", "mine");
    PrepareSiteFolders(shop.drive);
    // The old page and copy are gone, Data is empty, and the user's folder keeps its file.
    EXPECT_EQ(shop.siteEntries(), (std::vector<std::string>{"Data", "Mine"}));
    EXPECT_EQ(shop.dataListing(), "");
    EXPECT_EQ(shop.read("Tarvomen/Mine/keep.txt"), "mine");

    // With the site folder removed, preparation creates it again holding only Data.
    fs::remove_all(shop.temp / "Tarvomen");
    PrepareSiteFolders(shop.drive);
    EXPECT_EQ(shop.siteEntries(), std::vector<std::string>{"Data"});
}

// Each generation, the first one included, leaves only its own pages and copies.
TEST(SiteFolders, EachGenerationLeavesOnlyItsOwnPages) {
    TestShop shop;
    addTheme(shop);
    shop.writeStyle(101, themeStyle());
    shop.writeProduct(1, product("One"));
    shop.writeProduct(2, product("Two"));
    shop.writeStyle(1, style());
    shop.writeStyle(2, style());
    shop.selectHomePage();
    // The home page, two products and the theme style as record 101 produce index.html, a page per
    // product and Data.
    shop.generate();
    EXPECT_EQ(shop.siteEntries(),
              (std::vector<std::string>{"1.html", "2.html", "Data", "index.html"}));

    // An empty product 2 and a plain style 101 make the next run drop 2.html and leave Data empty.
    shop.writeProduct(2, ProductRecord{});
    shop.writeStyle(101, style());
    shop.generate();
    EXPECT_EQ(shop.siteEntries(), (std::vector<std::string>{"1.html", "Data", "index.html"}));
    EXPECT_EQ(shop.dataListing(), "");

    // A single product page writes only test.html, and its theme style copies media into Data
    // again.
    shop.state.Selection.PageKind = PageType::Product;
    shop.state.Selection.CurrentRecord = 1;
    shop.currentStyle = themeStyle();
    shop.generate();
    EXPECT_EQ(shop.siteEntries(), (std::vector<std::string>{"Data", "test.html"}));
    EXPECT_NE(shop.dataListing(), "");
}

}  // namespace
}  // namespace tarvomen::generator

// Which files a generation takes as media: a record or style can name any file of the drive,
// but only pictures, sounds and videos outside the program folder reach the published site.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "generator/generate.hpp"
#include "shop_fixture.hpp"

namespace fs = std::filesystem;

namespace tarvomen::generator {
namespace {

using namespace tarvomen::testing;

struct SourceCase {
    const char* name;
    const char* picture;  // the product's picture as the record holds it
    const char* reason;   // the start of why it is not copied, or nullptr when it is
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class MediaSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(MediaSources, OnlyPicturesSoundsAndVideosOutsideTheProgramFolderAreCopied) {
    const SourceCase& c = GetParam();
    TestShop shop;
    shop.writePage(PageRecord{});
    shop.writeStyle(101, style());
    shop.writeStyle(1, style());
    shop.writeProduct(1, product("Mug", "", 0, 0, c.picture));
    // The files a hostile record reaches for, each holding a secret.
    writeFile(shop.temp / "Program Files/Tarvomen/Publish/host.gif", "secret");
    writeFile(shop.temp / "Program Files/Tarvomen/TMedia/MIXONE/mug.GIF", "GIF89a mug;");
    writeFile(shop.temp / "Pictures/MUG.Jpg", "JPEG mug");
    writeFile(shop.temp / "Pictures/mug.png", "PNG mug");
    fs::create_directory_symlink("..", shop.temp / "Program Files/Tarvomen/TMedia/MIXLINK");
    writeFile(shop.temp / "Program Files/Tarvomen/Qvprofile.txt", "secret");
    ASSERT_EQ(::mkfifo((shop.temp / "Pictures/pipe.gif").c_str(), 0600), 0);

    shop.selectHomePage();
    const GenerationResult result = shop.generate();
    const std::string page = shop.read("Tarvomen/1.html");
    if (!c.reason) {
        EXPECT_TRUE(result.complete());
        ASSERT_EQ(result.media.size(), 1u);
        return;
    }
    ASSERT_EQ(result.failedMedia.size(), 1u);
    const MediaFailure& failure = result.failedMedia.front();
    EXPECT_EQ(failure.reason.rfind(c.reason, 0), 0u) << failure.reason;
    EXPECT_NE(std::find(failure.pages.begin(), failure.pages.end(), "C:\\tarvomen\\1.html"),
              failure.pages.end());
    EXPECT_NE(page.find(failure.url), std::string::npos);
    EXPECT_EQ(shop.dataListing(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Generation, MediaSources,
    ::testing::Values(SourceCase{"a picture in any letter case", "C:\\Pictures\\MUG.Jpg", nullptr},
                      SourceCase{"a mix folder's picture",
                                 "C:\\Program Files\\Tarvomen\\TMedia\\MIXONE\\mug.GIF", nullptr},
                      SourceCase{"the page record", "C:\\Program Files\\Tarvomen\\Qvprofile.txt",
                                 "not a picture, sound or video"},
                      SourceCase{"a FIFO named as a picture, never waited on",
                                 "C:\\Pictures\\pipe.gif", "Invalid argument"},
                      SourceCase{"a picture of a kind no picker offers", "C:\\Pictures\\mug.png",
                                 "not a picture, sound or video"},
                      SourceCase{"a picture among the publish state",
                                 "C:\\Program Files\\Tarvomen\\Publish\\host.gif",
                                 "in the program folder"},
                      SourceCase{"the program folder reached from the media folder",
                                 "c:\\program files\\tarvomen\\tmedia\\..\\PUBLISH\\HOST.GIF",
                                 "in the program folder"},
                      SourceCase{"the program folder through a link in the media folder",
                                 "C:\\Program Files\\Tarvomen\\TMedia\\MIXLINK\\Publish\\host.gif",
                                 "in the program folder"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A style's media folder set to the program folder: its record files are not media, and a
// picture put there is not published either.
TEST(MediaSourcesOfAStyle, AMediaFolderInTheProgramFolderGivesNothing) {
    TestShop shop;
    shop.writePage(PageRecord{});
    StyleRecord home = style();
    home.MediaFolder.assign("C:\\Program Files\\Tarvomen\\");
    home.BackgroundFile.assign("Qvmp.txt");
    home.BannerFile.assign("BANNER01.GIF");
    shop.writeStyle(101, home);
    writeFile(shop.temp / "Program Files/Tarvomen/BANNER01.GIF", "GIF89a;");
    shop.selectHomePage();
    const GenerationResult result = shop.generate();
    ASSERT_EQ(result.failedMedia.size(), 2u);
    EXPECT_EQ(result.failedMedia[0].source, "C:\\Program Files\\Tarvomen\\Qvmp.txt");
    EXPECT_EQ(result.failedMedia[1].source, "C:\\Program Files\\Tarvomen\\BANNER01.GIF");
    EXPECT_EQ(shop.dataListing(), "");
}

}  // namespace
}  // namespace tarvomen::generator

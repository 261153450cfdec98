/*
 * Tests style records in Qvmp.txt, each 469 bytes long. Records 1 to 30 belong to product pages,
 * 101 to the home page, and 112 and 113 to link pages 2 and 3. PutMediaParm writes the style of
 * the current selection, deriving its colour, size and font texts from StyleIndex. DoCleanMedia
 * blanks only its media fields, and CopyStyleToAllProducts copies one product's style to all
 * thirty. The fixture opens the records and fills the colour table before each test.
 */
#include "store/style_ops.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen {
namespace {

using testing::readFile;

class StyleOpsTest : public ::testing::Test, public testing::DriveFixture {
  protected:
    StyleOpsTest() {
        openRecords();
        FillColorText(state);
    }
    std::string styleBytes(int recordNo) {
        // Record n starts at byte (n-1)*469, so record 4 covers bytes 1407 to 1875.
        return readFile(programFile("Qvmp.txt")).substr((recordNo - 1) * 469, 469);
    }
};

// A link page's key is 110 plus LinkNo, the home page's 101, and a product page's its current
// record number.
TEST_F(StyleOpsTest, MediaKeyFollowsThePageSelection) {
    struct {
        PageType kind;
        std::int16_t linkNo;
        std::int32_t record, key;
    } cases[] = {{PageType::Link, 3, 1, 113},
                 {PageType::Link, 2, 1, 112},
                 {PageType::Home, 0, 1, 101},
                 {PageType::Product, 0, 7, 7}};
    for (const auto& c : cases) {
        state.Selection.PageKind = c.kind;
        state.Selection.LinkNo = c.linkNo;
        state.Selection.CurrentRecord = c.record;
        EXPECT_EQ(GetMediaKey(state.Selection), c.key);
    }
    // Kind 3 is none of Home, Product and Link, so it has no style record and the key is 0.
    state.Selection.PageKind = static_cast<PageType>(3);
    EXPECT_EQ(GetMediaKey(state.Selection), 0) << "no style record for a kind outside the three";
}

// Selection and style record number, both ways; other numbers select nothing.
TEST(PageSelectionTest, StyleRecordNumbers) {
    struct {
        PageSelection page;
        std::int32_t recordNo;
    } cases[] = {{PageSelection::ProductPage(1), 1},
                 {PageSelection::ProductPage(30), 30},
                 {PageSelection::HomePage(), 101},
                 {PageSelection::LinkPage(2), 112},
                 {PageSelection::LinkPage(3), 113}};
    for (const auto& c : cases) {
        EXPECT_EQ(StyleRecordNo(c.page), c.recordNo);
        EXPECT_EQ(SelectionOfStyleRecord(c.recordNo), c.page) << c.recordNo;
    }
    EXPECT_EQ(StyleRecordNo({static_cast<PageType>(3), 1}), std::nullopt);
    // 0, 31 and 100 lie outside the product and home numbers; 102, 111 and 114 lie beside them and
    // beside the two link records.
    for (const std::int32_t none : {0, 31, 100, 102, 111, 114}) {
        EXPECT_EQ(SelectionOfStyleRecord(none), std::nullopt) << none;
    }
}

TEST_F(StyleOpsTest, PutMediaParmDerivesTheTextsFromThePositions) {
    EXPECT_EQ(state.ColorCodes[1].name, "Grey");
    EXPECT_EQ(state.ColorCodes[13].code, "#008080");
    state.Selection.PageKind = PageType::Home;
    state.Selection.CurrentRecord = 1;
    StyleRecord style;
    // Entries 0 to 4 and 7 pick colours, 5 and 9 pick fonts, and 6 and 8 pick sizes. Size position
    // n gives the text n+1, so 2 gives "3".
    style.StyleIndex = {0, 14, 2, 5, 7, 3, 2, 0, 9, 1};
    style.ScreenColor = "#123456";  // ignored: derived from StyleIndex
    style.BackgroundFile = "BACKGD01.GIF";
    PutMediaParm(state, style);
    const StyleRecord stored = state.files.readStyle(101);
    EXPECT_EQ(stored.ScreenColor.raw(), "#000000");
    EXPECT_EQ(stored.LinkColor.raw(), "#FFFFFF");
    EXPECT_EQ(stored.ActiveLinkColor.raw(), "#0000FF");
    EXPECT_EQ(stored.BoxColor.raw(), "#FF0000");
    EXPECT_EQ(stored.BoxTextColor.raw(), "#FFFF00");
    EXPECT_EQ(stored.BoxFont.trimmed(), "Verdana");
    EXPECT_EQ(stored.BoxTextSize.raw(), "3");
    EXPECT_EQ(stored.TextColor.raw(), "#000000");
    EXPECT_EQ(stored.TextSize.raw(), "1");  // position 9 gives "10", cut to one character
    EXPECT_EQ(stored.TextFont.trimmed(), "Courier New");
    EXPECT_EQ(stored.BackgroundFile.trimmed(), "BACKGD01.GIF");
}

TEST_F(StyleOpsTest, CleanMediaBlanksOnlyTheMedia) {
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 4;
    StyleRecord style;
    style.StyleIndex = {1, 2, 3, 4, 5, 0, 1, 2, 3, 1};
    style.VideoFile = "VIDEO01.AVI";
    style.MediaFolder = "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\";
    style.LinkToProfile = -1;
    PutMediaParm(state, style);
    const std::string before = styleBytes(4);
    DoCleanMedia(state);
    const std::string after = styleBytes(4);
    // Bytes 0 to 127 and from 467 on are kept, while the 339 bytes between them turn to spaces;
    // the media lie only in that middle stretch.
    EXPECT_EQ(after.substr(0, 128), before.substr(0, 128));
    EXPECT_EQ(after.substr(128, 339), std::string(339, ' '));
    EXPECT_EQ(after.substr(467), before.substr(467));
    EXPECT_TRUE(messages.shown.empty()) << "the window models ask";

    // A window's copy, blanked the same way, stands for the record as it now is.
    BlankMedia(style);
    // A window's copy blanked by BlankMedia and rebuilt must equal what GetMediaParm now reads
    // from the record.
    EXPECT_EQ(BuildStyleRecord(state, style), GetMediaParm(state));
}

TEST_F(StyleOpsTest, CopyStyleWritesThirtyIdenticalRecords) {
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 2;
    StyleRecord style;
    style.StyleIndex = {3, 4, 5, 6, 7, 2, 3, 4, 5, 3};
    style.BannerFile = "BANNER01.JPG";
    style.RecordNo = 9;
    PutMediaParm(state, style);
    CopyStyleToAllProducts(state);
    const std::string first = styleBytes(1);
    // The first four bytes are zero in every copy, even though the source style had RecordNo 9.
    EXPECT_EQ(first.substr(0, 4), std::string(4, '\0'));
    // Products 2 to 30 must match product 1 byte for byte.
    for (int n = 2; n <= 30; ++n) EXPECT_EQ(styleBytes(n), first) << n;
    EXPECT_EQ(state.files.readStyle(17).BannerFile.trimmed(), "BANNER01.JPG");
}

}  // namespace
}  // namespace tarvomen

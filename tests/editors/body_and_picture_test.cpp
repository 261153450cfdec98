// The body text box with its edit menu, and the picture picker.
#include <optional>

#include "editor_fixture.hpp"

namespace tarvomen::editors {
namespace {

class BodyTest : public EditorTest {
  protected:
    // Selects the first record line, then left-clicks into the body, so each test starts with the
    // body box active.
    BodyTest() {
        detail->ListClick(0, 0);
        detail->RTB1MouseDown(false);
    }
    // Initialised before the constructor body runs, so detail is already open when the clicks
    // above happen.
    std::unique_ptr<FormDetail> detail = open<FormDetail>();
};

// Returns s joined n times; gives multi-byte strings such as 5000 "é" for the character-count
// cases.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(BodyTest, PasteInsertsAtMostThreeThousandCharactersAtTheCaret) {
    struct Case {
        const char* what;
        std::string body;
        int selStart, selLength;
        std::string clipboard;
        std::string expected;
        int caret;
    };
    // The limit counts characters: 5000 "é" are 10000 bytes, yet 3000 of them fit. In the last
    // case the box holds 2990 characters, so 3000 - 2990 = 10 'x' go in at the caret at 5, leaving
    // the caret at 5 + 10 = 15.
    const Case cases[] = {
        {"5000 characters into an empty box", "", 0, 0, std::string(5000, 'x'),
         std::string(3000, 'x'), 3000},
        {"characters, not bytes", "", 0, 0, repeat("\u00e9", 5000), repeat("\u00e9", 3000), 3000},
        {"replaces the selection", "12345", 1, 2, "xy", "1xy45", 3},
        {"only as much as the box has room for", std::string(2990, 'a'), 5, 0,
         std::string(5000, 'x'),
         std::string(5, 'a') + std::string(10, 'x') + std::string(2985, 'a'), 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(detail->RTB1Change(c.body));
        detail->RTB1SelChange(c.selStart, c.selLength);
        // The paste takes whatever the fake clipboard holds.
        clipboard.contents = c.clipboard;
        detail->MenuCollerClick();
        // The pasted text replaces the selection, and the caret ends just after it with nothing
        // selected.
        EXPECT_EQ(detail->RTB1.text, c.expected);
        EXPECT_EQ(detail->RTB1.selStart, c.caret);
        EXPECT_EQ(detail->RTB1.selLength, 0);
    }
    // Typing past the limit is refused outright rather than cut.
    EXPECT_FALSE(detail->RTB1Change(std::string(3001, 'y'))) << "typing stops at the limit";
}

TEST_F(BodyTest, CutCopyAndSelectAllWorkOnTheBodyAndTheClipboard) {
    // "café au lait" is 12 characters but 13 bytes, so the positions below are character
    // positions.
    detail->RTB1Change("caf\u00e9 au lait");
    detail->RTB1SelChange(0, 4);
    detail->MenuCopierClick();
    // Copy leaves the body unchanged.
    EXPECT_EQ(clipboard.contents, "caf\u00e9");
    EXPECT_EQ(detail->RTB1.text, "caf\u00e9 au lait");
    detail->RTB1SelChange(4, 3);
    // Cut of positions 4 to 6 removes " au", leaving "café lait".
    detail->MenuCouperClick();
    EXPECT_EQ(clipboard.contents, " au");
    EXPECT_EQ(detail->RTB1.text, "caf\u00e9 lait");
    detail->MenuSelectionnerToutClick();
    EXPECT_EQ(detail->RTB1.selStart, 0);
    // Select All spans 9 characters, though "café lait" is 10 bytes.
    EXPECT_EQ(detail->RTB1.selLength, 9);
}

TEST_F(BodyTest, MenuItemsAreEnabledByWhatTheyCanDo) {
    // With an empty clipboard and no selection there is nothing to cut, copy or paste. Select All
    // is expected off as well.
    clipboard.contents.clear();
    detail->RTB1SelChange(0, 0);
    EXPECT_FALSE(detail->mnuEdit.couper || detail->mnuEdit.copier || detail->mnuEdit.coller ||
                 detail->mnuEdit.selectionnerTout);
    detail->RTB1Change("abc");
    clipboard.contents = "x";
    detail->RTB1SelChange(1, 1);
    // A selection plus clipboard text turns all four items on.
    EXPECT_TRUE(detail->mnuEdit.couper && detail->mnuEdit.copier && detail->mnuEdit.coller &&
                detail->mnuEdit.selectionnerTout);

    // A left click made no popup request; only the right button below does.
    EXPECT_FALSE(detail->takePopupRequest());
    detail->RTB1MouseDown(true);
    EXPECT_TRUE(detail->takePopupRequest()) << "the right button pops up the edit menu";
}

class PictureTest : public EditorTest {};

constexpr const char* kMedia = "C:\\Program Files\\Tarvomen\\TMedia";
// Inside kMedia with the same letter case; the cases below accept only paths under kMedia spelt
// exactly so.
constexpr const char* kInside = "C:\\Program Files\\Tarvomen\\TMedia\\THEME1\\IMAGES01.GIF";

TEST_F(PictureTest, OnlyPicturesInTheMediaFolderAreAccepted) {
    struct Case {
        const char* what;
        std::string before;
        std::optional<std::string> chosen;
        std::string after;
        bool fileToOpen, refused;
    };
    // fileToOpen means a pick was made and announced; refused means it was then rejected and the
    // box keeps its previous text. A cancel changes nothing and shows no message, even for a path
    // outside the media folder typed earlier.
    const Case cases[] = {
        {"inside the media folder", "", kInside, kInside, true, false},
        {"another folder of the drive", "", "C:\\Pictures\\cat.gif", "", true, true},
        {"a host path outside the drive", "", "/home/user/cat.gif", "", true, true},
        {"the folder spelt in other letters", "", "C:\\program files\\tarvomen\\tmedia\\a.gif", "",
         true, true},
        {"cancelled on an empty box", "", std::nullopt, "", false, false},
        {"cancelled on a picture already chosen", kInside, std::nullopt, kInside, false, false},
        {"cancelled on a typed path elsewhere", "D:\\x.gif", std::nullopt, "D:\\x.gif", false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto detail = open<FormDetail>();
        detail->ListClick(0, 0);
        // Box 4 holds the product picture path; it is preset so that cancel and refusal can be
        // shown to keep it.
        detail->Text1Change(4, c.before);
        messages.shown.clear();
        dialog.requests.clear();
        // The fake dialog answers each request in order; nullopt stands for Cancel.
        dialog.answers = {c.chosen};
        // Clicking box 4 opens the picker once, with the title, start folder and two filters
        // checked below.
        detail->Text1Click(4);

        ASSERT_EQ(dialog.requests.size(), 1u);
        const FileDialogRequest& request = dialog.requests[0];
        EXPECT_EQ(request.title, "Tarvomen - Select a GIF or JPG Image for product DETAIL!");
        EXPECT_EQ(request.initialFolder, kMedia);
        ASSERT_EQ(request.filters.size(), 2u);
        EXPECT_EQ(request.filters[0].description, "GIF Images (*.gif)");
        EXPECT_EQ(request.filters[0].patterns, "*.gif");
        EXPECT_EQ(request.filters[1].description, "JPG Images (*.jpg)");
        EXPECT_EQ(request.filters[1].patterns, "*.jpg");

        EXPECT_EQ(detail->Text1[4].text, c.after);
        std::size_t shown = 0;
        if (c.fileToOpen) {
            ASSERT_GT(messages.shown.size(), shown);
            EXPECT_EQ(messages.shown[shown].text, "File to Open: " + *c.chosen);
            EXPECT_EQ(messages.shown[shown].title, kMedia);
            ++shown;
        }
        if (c.refused) {
            ASSERT_GT(messages.shown.size(), shown);
            // The media folder as the file dialog shows it.
            EXPECT_EQ(messages.shown[shown].text, "Please Select from within " +
                                                      drive.resolve(kMedia).string() +
                                                      " OR place your media there.");
            ++shown;
        }
        // No message beyond the announcement and the refusal.
        EXPECT_EQ(messages.shown.size(), shown);
        // The preview shows kInside only when the box ends up holding it.
        EXPECT_EQ(detail->Picture1.path == kInside && detail->Picture1.visible, c.after == kInside);
    }
}

TEST_F(PictureTest, ARefusedPickKeepsTheEarlierPictureAndItsPreview) {
    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    // kMedia is 32 characters, so this path is 32 + 1 + 80 + 4 = 117 characters, over the box
    // limit of 100. It lies inside the folder and is still refused.
    const std::string longInside = std::string(kMedia) + "\\" + std::string(80, 'A') + ".GIF";
    for (const std::string& refusedPick : {std::string("C:\\Pictures\\cat.gif"), longInside}) {
        SCOPED_TRACE(refusedPick);
        // The first click picks kInside; the second tries the refused path.
        dialog.answers = {kInside, refusedPick};
        profile->Text1Click(3);
        EXPECT_EQ(profile->Text1[3].text, kInside);
        messages.shown.clear();
        profile->Text1Click(3);
        // The refusal follows the "File to Open" announcement, and neither box nor preview
        // changes.
        EXPECT_EQ(messages.shown.size(), 2u) << "File to Open, then the refusal";
        EXPECT_EQ(profile->Text1[3].text, kInside);
        EXPECT_EQ(profile->Picture1.path, kInside);
        EXPECT_TRUE(profile->Picture1.visible);
    }
    EXPECT_EQ(profile->Text1[3].limit, 100) << "the stored width of LogoImage";
}

TEST_F(PictureTest, EnterFromTheBoxBeforeOpensThePicker) {
    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    dialog.answers = {std::nullopt};
    // Enter on profile box 2 opens the picker for box 3 and moves the focus to box 3.
    profile->EnterKeyPress(ControlRef::box(2));
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(profile->takeFocusRequest(), ControlRef::box(3));

    auto link = open<FormLink>();
    link->ListClick(0, 0);
    // On the link editor, only box 2 opens a picker.
    link->Text1Click(1);
    EXPECT_EQ(dialog.requests.size(), 1u) << "no picker on other boxes";
    link->Text1Click(2);
    EXPECT_EQ(dialog.requests.size(), 2u);
}

TEST_F(PictureTest, ProfilePreviewFollowsTheBoxClicked) {
    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    // Box 12 hides the preview; box 2 shows it again.
    profile->Text1Click(12);
    EXPECT_FALSE(profile->Picture1.visible);
    profile->Text1Click(2);
    EXPECT_TRUE(profile->Picture1.visible);
}

}  // namespace
}  // namespace tarvomen::editors

// The product editor's own controls: "Link To:", Copy Style and Kill Detail.
#include <functional>

#include "editor_fixture.hpp"

namespace tarvomen::editors {
namespace {

class DetailTest : public EditorTest {
  protected:
    // Slices 1-based style record n out of the whole style file.
    std::string styleBytes(int n) {
        return styleFile().substr(static_cast<std::size_t>(n - 1) * StyleRecord::kLength,
                                  StyleRecord::kLength);
    }
    StyleRecord styledProduct() {
        StyleRecord style;
        style.RecordNo = 7;
        style.StyleIndex = {0, 14, 2, 5, 7, 1, 2, 0, 1, 3};
        style.BackgroundFile = "BACKGD01.GIF";
        style.MediaFolder = "C:\\Program Files\\Tarvomen\\TMedia\\THEME1";
        // -1 is the value that selects Option1 ("Link To" on) when the record is loaded.
        style.LinkToProfile = -1;
        return style;
    }
    std::unique_ptr<FormDetail> detail = open<FormDetail>();
};

TEST_F(DetailTest, LinkToChoiceIsWrittenAtOnce) {
    state.files.writeStyle(3, styledProduct());
    detail->ListClick(0, 2);
    EXPECT_TRUE(detail->Option1Value);
    EXPECT_TRUE(detail->Frame1Visible);

    detail->OptionClick(2);
    // The last two bytes of style record 3 change at once, to 0 for Option2 and 0xFFFF for
    // Option1. The test checks that MediaFolder stays as written, that no question is asked and
    // that product 3 stays unsaved.
    EXPECT_EQ(styleBytes(3).substr(467), std::string("\0\0", 2));
    EXPECT_TRUE(detail->Option2Value && !detail->Option1Value);
    detail->OptionClick(1);
    EXPECT_EQ(styleBytes(3).substr(467), "\xFF\xFF");
    EXPECT_EQ(state.files.readStyle(3).MediaFolder, styledProduct().MediaFolder);
    EXPECT_TRUE(messages.shown.empty()) << "no question";
    EXPECT_TRUE(state.files.readProduct(3) == ProductRecord{}) << "the product is not saved";
}

TEST_F(DetailTest, CopyStyleGivesEveryProductTheSelectedStyle) {
    state.files.writeStyle(2, styledProduct());
    detail->ListClick(0, 1);
    // Answering No leaves every other style record untouched, checked on record 5.
    messages.answer(Answer::No);
    detail->Command3Click();
    EXPECT_EQ(state.files.readStyle(5), StyleRecord{});

    messages.answer(Answer::Yes);
    detail->Command3Click();
    // One message from the refused attempt, then the confirmation and the result count of this
    // one.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[1].title, "Tarvomen COPY STYLE");
    EXPECT_EQ(messages.shown[1].text, "Apply this records Color and Media to ALL DETAILS. ");
    const std::string first = styleBytes(1).substr(4);
    // The first four bytes of each record are skipped; the rest must match in all 30 records.
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(styleBytes(n).substr(4), first) << n;
    const StyleRecord copied = state.files.readStyle(30);
    EXPECT_EQ(copied.MediaFolder, styledProduct().MediaFolder);
    EXPECT_EQ(copied.LinkToProfile, -1);
    EXPECT_EQ(copied.LinkColor.raw(), "#FFFFFF");
    // It says how many records it changed: every one the first time, none the second.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text,
              "The style of product 2 was copied: 30 of the 30 products changed.");
    // Repeating the copy finds every record already equal and reports 0 changes.
    messages.answer(Answer::Yes);
    detail->Command3Click();
    EXPECT_EQ(messages.shown.back().text,
              "The style of product 2 was copied: 0 of the 30 products changed.");
}

TEST_F(DetailTest, KillDetailEmptiesTheProductAndItsMedia) {
    ProductRecord nine;
    nine.ProductName = "Old lamp";
    nine.QuantityPerUnit = 4;
    nine.UnitPrice = Currency{990000};
    nine.BodyText = "Bright";
    nine.ProductImage = "C:\\Program Files\\Tarvomen\\TMedia\\THEME1\\IMAGES01.GIF";
    state.files.writeProduct(9, nine);
    state.files.writeStyle(9, styledProduct());
    detail->ListClick(0, 8);
    ASSERT_TRUE(detail->Picture1.visible);
    messages.answer(Answer::Yes);
    detail->Command4Click();

    // Only the confirmation is shown.
    ASSERT_EQ(messages.shown.size(), 1u) << "no save question, no media warning";
    EXPECT_EQ(messages.shown[0].text, "CLEAR DETAIL (of all data)?");
    EXPECT_EQ(messages.shown[0].title, "Tarvomen COPY STYLE");
    ProductRecord empty;
    // The emptied record keeps only its RecordNo, which is N - 1 = 8.
    empty.RecordNo = 8;
    EXPECT_EQ(state.files.readProduct(9), empty);
    const StyleRecord style = state.files.readStyle(9);
    // Only the media fields are blanked; StyleIndex and LinkToProfile keep their values.
    EXPECT_TRUE(style.BackgroundFile.blank() && style.MediaFolder.blank());
    EXPECT_EQ(style.StyleIndex, styledProduct().StyleIndex);
    EXPECT_EQ(style.LinkToProfile, -1);
    // The list line becomes the number padded with 40 spaces, as for a nameless product.
    EXPECT_EQ(detail->List1.lines[8], "9" + std::string(40, ' '));
    EXPECT_EQ(detail->List1.selected, 8) << "the emptied product stays selected";
    EXPECT_EQ(detail->Label3.caption, "Detail 9 \"Old lamp\" cleared.");
    EXPECT_FALSE(detail->Picture1.visible);
    EXPECT_EQ(detail->Picture1.path, "") << "no preview of the killed product's picture";
    EXPECT_TRUE(detail->Command3.visible && detail->Command4.visible && detail->Frame1Visible);
}

// After "Continue" no product is selected: nothing of the product last loaded stays in view, the
// product controls are not offered, and their handlers refuse instead of writing that product.
TEST_F(DetailTest, NothingOfTheLastProductStaysAfterContinue) {
    state.files.writeStyle(4, styledProduct());
    ProductRecord four;
    four.ProductName = "Teapot";
    four.BodyText = "Round and blue";
    four.ProductImage = "C:\\Program Files\\Tarvomen\\TMedia\\THEME1\\IMAGES01.GIF";
    state.files.writeProduct(4, four);
    // Before any line is clicked, none of the product controls are offered.
    EXPECT_FALSE(detail->Command2.visible || detail->Command3.visible || detail->Command4.visible ||
                 detail->Frame1Visible)
        << "nothing offered before a line is chosen";
    detail->ListClick(0, 3);
    EXPECT_TRUE(detail->Command2.visible && detail->Command3.visible && detail->Command4.visible &&
                detail->Frame1Visible);
    // Clicking box 1 turns Command2 into Continue.
    detail->Text1Click(1);
    // Yes answers the question that Continue asks.
    messages.answer(Answer::Yes);
    detail->Command2Click();
    // selected is empty after Continue.
    ASSERT_FALSE(detail->List1.selected);
    EXPECT_EQ(detail->RTB1.text, "") << "the body text went with the boxes";
    EXPECT_FALSE(detail->RTB1.visible);
    EXPECT_EQ(detail->Picture1.path, "");
    EXPECT_FALSE(detail->Command2.visible || detail->Command3.visible || detail->Command4.visible ||
                 detail->Frame1Visible);
    EXPECT_FALSE(detail->Option1Value || detail->Option2Value);
    windows.calls.clear();
    // A second click on Command2 must not open the style picker for the product that was loaded
    // before.
    detail->Command2Click();
    EXPECT_TRUE(windows.calls.empty()) << "no style picker for a product not chosen";
    const std::string products = productFile();
    const std::string styles = styleFile();

    const std::function<void()> buttons[] = {[&] { detail->Command4Click(); },
                                             [&] { detail->Command3Click(); },
                                             [&] { detail->OptionClick(2); }};
    // Each handler must answer with a single Ok message instead of writing to product 4's records.
    for (const auto& click : buttons) {
        messages.shown.clear();
        messages.answer(Answer::Yes);
        click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].buttons, MessageBox::Buttons::Ok);
        EXPECT_NE(messages.shown[0].text.find("no product is selected"), std::string::npos);
    }
    // Nothing was written to either file.
    EXPECT_EQ(productFile(), products);
    EXPECT_EQ(styleFile(), styles);
}

TEST_F(DetailTest, FrenchHelpOfEachTextBoxSpeaksOfThatBox) {
    state.LangInd = 200;
    detail = open<FormDetail>();
    // helpText follows LangInd at the time of the call: the same form gives English text once
    // LangInd is set to 1, without being reopened.
    EXPECT_EQ(detail->helpText(5), "Entrez TEXTE pour faire apparaitre une IMAGE en option!");
    EXPECT_EQ(detail->helpText(6), "Entrez TEXTE pour faire apparaitre un CLIP VIDEO en option!");
    state.LangInd = 1;
    EXPECT_EQ(detail->helpText(5), "Enter TEXT to appear with an optional Image. ");
    EXPECT_EQ(detail->helpText(6), "Enter TEXT to appear with an optional Video");
}

}  // namespace
}  // namespace tarvomen::editors

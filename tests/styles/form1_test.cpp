/*
 * Tests Form1, the style picker window, using the fixture's state and its window, message and
 * shell recorders. Each Combo1Click(item, position) stores the choice at once in the selected
 * page's style record and repaints the combos and sample boxes. OptionClick sets flags in
 * state.Run. The command buttons hand over to the page's editor or to a media picker, or Preview
 * the generated page through the shell. For the home page the form also shows run option frames
 * and a note saying which run options hold.
 */
#include "styles/form1.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/style_ops.hpp"
#include "styles_fixture.hpp"

namespace tarvomen::styles {
namespace {

using testing::StylesFixture;
constexpr Rgb kRed{255, 0, 0};

class Form1Test : public StylesFixture {};

// The fixture's selection is the home page, so every choice lands in style record 101.
TEST_F(Form1Test, EachChoiceIsStoredAtOnceInThePagesStyleRecord) {
    struct {
        int item, position;
        FixedText<7> StyleRecord::*colour;
        std::string_view expected;
        std::string comboText;
    } colourCases[] = {
        {0, 5, &StyleRecord::ScreenColor, "#FF0000", "Red"},
        {0, 1, &StyleRecord::ScreenColor, "#808080", "Grey"},
        {3, 13, &StyleRecord::BoxColor, "#008080", "SeaGreen"},
        {7, 14, &StyleRecord::TextColor, "#FFFFFF", "White"},
        {0, -1, &StyleRecord::ScreenColor, "#000000", "Black"},  // no entry chosen counts as 0
    };
    // One form serves all the cases, so each click must update the stored record by itself,
    // without the form closing.
    Form1 form(state, windows);
    for (const auto& c : colourCases) {
        SCOPED_TRACE(c.comboText);
        // Position -1 means no entry was chosen; it is stored as 0, so the screen turns black.
        form.Combo1Click(c.item, c.position);
        const StyleRecord stored = storedStyle(101);
        EXPECT_EQ((stored.*c.colour).raw(), c.expected);
        EXPECT_EQ(stored.StyleIndex[static_cast<std::size_t>(c.item)], std::max(c.position, 0));
        // Once chosen, a colour combo shows the colour's name, although on opening it shows the
        // item's name.
        EXPECT_EQ(form.combos()[static_cast<std::size_t>(c.item)].text, c.comboText);
    }

    // Item 6 is the box text size, 8 the text size, 9 the text font and 5 the box font; position 2
    // in a font list is "Times New Roman".
    form.Combo1Click(6, 5);  // size "6"
    form.Combo1Click(8, 2);
    form.Combo1Click(9, 2);
    form.Combo1Click(5, 3);
    const StyleRecord stored = storedStyle(101);
    EXPECT_EQ(stored.BoxTextSize.raw(), "6");
    EXPECT_EQ(stored.StyleIndex[6], 5);
    EXPECT_EQ(stored.TextSize.raw(), "3");
    EXPECT_EQ(stored.TextFont.trimmed(), "Times New Roman");
    EXPECT_EQ(stored.BoxFont.trimmed(), "Verdana");
    EXPECT_EQ(form.combos()[6].text, "6");
    EXPECT_EQ(form.combos()[9].text, "Times New Roman");
    // The current style was read back from the record.
    EXPECT_EQ(form.currentStyle(), stored);
}

// Each colour paints a group. Screen colour sets the background of items 0, 1, 2, 7, 8 and 9, and
// box colour the background of 3 to 6. Link and active link colours set only their own foreground,
// box text colour that of 3 to 6, and text colour that of 0, 7, 8 and 9.
TEST_F(Form1Test, SamplesArePaintedByGroup) {
    struct {
        int item, position;
        bool back;
        std::vector<int> combos, boxes;
    } cases[] = {
        {0, 5, true, {0, 1, 2, 7, 8, 9}, {0, 1, 2, 7, 8, 9}},  // Screen Color
        {1, 5, false, {1}, {1}},                               // Link Color
        {2, 5, false, {2}, {2}},                               // Active Link Color
        {3, 5, true, {3, 4, 5, 6}, {3, 4, 5, 6}},              // Box Colour
        {4, 5, false, {3, 4, 5, 6}, {3, 4, 5, 6}},             // Box Text Color
        {7, 5, false, {0, 7, 8, 9}, {0, 7, 8, 9}},             // Text Color
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Each case starts from a default record, so everything not chosen stays black and only
        // the group turns red.
        PutMediaParm(state, StyleRecord{});  // all black
        Form1 form(state, windows);
        form.Combo1Click(c.item, c.position);
        for (int i = 0; i < Form1::kItems; ++i) {
            const bool painted = std::find(c.combos.begin(), c.combos.end(), i) != c.combos.end();
            const auto& combo = form.combos()[static_cast<std::size_t>(i)];
            // Any combo or sample outside the group must not be red.
            EXPECT_EQ((c.back ? combo.back : combo.fore) == kRed, painted) << "Combo1 " << i;
            const bool boxPainted = std::find(c.boxes.begin(), c.boxes.end(), i) != c.boxes.end();
            const auto& box = form.samples()[static_cast<std::size_t>(i)];
            EXPECT_EQ((c.back ? box.back : box.fore) == kRed, boxPainted) << "Text1 " << i;
        }
    }

    Form1 form(state, windows);
    form.Combo1Click(0, 1);  // Grey
    // Grey at position 1 paints 128,128,128, the same as its code #808080.
    EXPECT_EQ(form.samples()[0].back, (Rgb{128, 128, 128}));
}

TEST_F(Form1Test, OpeningShowsTheStoredStyle) {
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 7;
    StyleRecord style;
    // Screen is red (5), box colour white (14), box text blue (2), box font Courier New (1), sizes
    // "4" and "5" (3 and 4), text colour green (12) and text font Verdana (3).
    style.StyleIndex = {5, 0, 0, 14, 2, 1, 3, 12, 4, 3};
    PutMediaParm(state, style);

    Form1 form(state, windows);
    EXPECT_EQ(form.caption(), "COLORPICK");
    EXPECT_EQ(form.combos()[0].back, kRed);
    EXPECT_EQ(form.combos()[0].text, "Screen Color");  // colour combos keep the item name
    EXPECT_EQ(form.combos()[3].back, (Rgb{255, 255, 255}));
    EXPECT_EQ(form.samples()[4].fore, (Rgb{0, 0, 255}));
    EXPECT_EQ(form.combos()[5].text, "Courier New");
    EXPECT_EQ(form.combos()[6].text, "4");
    EXPECT_EQ(form.combos()[8].text, "5");
    EXPECT_EQ(form.combos()[8].fore, (Rgb{0, 128, 0}));  // takes the text colour
    EXPECT_EQ(form.combos()[9].text, "Verdana");
    EXPECT_EQ(form.commands()[2].caption, "Preview Web Page");
    // Colour lists hold fifteen entries, positions 0 to 14; size lists hold "1" to "6".
    EXPECT_EQ(form.combos()[1].list.size(), 15u);
    EXPECT_EQ(form.combos()[6].list, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// For a product page the form hides the frames and leaves state.Run as it was. For the home page
// it shows the frames and resets the run to Normal, From Profile and ShopCart Off, selecting
// options 1, 3 and 6, all without a message.
TEST_F(Form1Test, RunOptionsAreResetForTheHomePageOnly) {
    state.Run.normal = false;  // "Boxed" chosen earlier in the run
    state.Run.fromProfile = false;
    state.Run.shopCart = true;

    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 2;
    {
        Form1 form(state, windows);
        for (const auto& frame : form.frames()) EXPECT_FALSE(frame.visible);
        EXPECT_FALSE(state.Run.normal);
        EXPECT_FALSE(state.Run.fromProfile);
        EXPECT_TRUE(state.Run.shopCart);
    }

    state.Selection.PageKind = PageType::Home;
    state.Selection.CurrentRecord = 1;
    Form1 form(state, windows);
    for (const auto& frame : form.frames()) EXPECT_TRUE(frame.visible);
    EXPECT_TRUE(state.Run.normal);
    EXPECT_TRUE(state.Run.fromProfile);
    EXPECT_FALSE(state.Run.shopCart);
    const bool selected[6] = {true, false, true, false, false, true};
    // Options pair up: 1 and 2 are Normal and Boxed, 3 and 4 profile on and off, 5 and 6 ShopCart
    // On and Off.
    for (int n = 0; n < 6; ++n) EXPECT_EQ(form.options()[n].selected, selected[n]) << n + 1;
    EXPECT_EQ(form.commands()[2].caption, "Preview Web Site");
    EXPECT_TRUE(messages.shown.empty());
}

// The note lists the run's options and adds a line when opening set ShopCart back from On. It
// follows later OptionClick calls, is written in French when LangInd is 200, and is empty for a
// product page.
TEST_F(Form1Test, TheHomePagesPickerSaysWhichRunOptionsHold) {
    state.Run.shopCart = true;  // chosen earlier in the run
    {
        Form1 form(state, windows);
        EXPECT_EQ(form.runOptionsNote(),
                  "This run: Normal, From Profile, ShopCart Off.\nShopCart was On: set back to "
                  "Off as this window opened.");
        form.OptionClick(2);
        form.OptionClick(5);
        EXPECT_EQ(form.runOptionsNote(), "This run: Boxed, From Profile, ShopCart On.");
    }
    state.LangInd = 200;
    state.Run.shopCart = false;
    {
        Form1 form(state, windows);
        EXPECT_EQ(form.runOptionsNote(), "Cette session : Normal, Profil, ShopCart Inactif.");
    }
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 2;
    Form1 form(state, windows);
    EXPECT_EQ(form.runOptionsNote(), "") << "a product page has no run options to show";
}

TEST_F(Form1Test, OptionsSetTheirFlagsAndShopCartOnSpeaksEveryTime) {
    Form1 form(state, windows);
    form.OptionClick(2);
    EXPECT_FALSE(state.Run.normal);
    EXPECT_TRUE(form.options()[1].selected);
    EXPECT_FALSE(form.options()[0].selected);
    form.OptionClick(4);
    EXPECT_FALSE(state.Run.fromProfile);
    form.OptionClick(5);
    // Clicking option 5 twice shows the cart message twice, once per click, even while the cart is
    // already on; option 6 shows none.
    form.OptionClick(5);
    EXPECT_TRUE(state.Run.shopCart);
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& shown : messages.shown) {
        EXPECT_EQ(shown.text, "Shopping Cart applied to all DETAILS linked to Home Page!");
        EXPECT_EQ(shown.title, "Tarvomen");
    }
    form.OptionClick(6);
    EXPECT_FALSE(state.Run.shopCart);
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(Form1Test, ButtonsHandOverToTheEditorOrAMediaPicker) {
    using Calls = std::vector<std::pair<std::string, WindowId>>;
    struct {
        PageType pageKind;
        WindowId editor;
    } editors[] = {{PageType::Home, WindowId::FormProfile},
                   {PageType::Product, WindowId::FormDetail},
                   {PageType::Link, WindowId::FormLink}};
    // Command1, and unloading with no media picker open, show the editor for the page kind and
    // then unload Form1.
    for (const auto& c : editors) {
        state.Selection.PageKind = c.pageKind;
        state.Selection.LinkNo = 2;
        windows.calls.clear();
        Form1(state, windows).Command1Click();
        EXPECT_EQ(windows.calls, (Calls{{"show", c.editor}, {"unload", WindowId::Form1}}));
        windows.calls.clear();
        Form1(state, windows).FormUnload();  // closing with no media picker open: as Exit
        EXPECT_EQ(windows.calls, (Calls{{"show", c.editor}, {"unload", WindowId::Form1}}));
    }

    // After Command2 shows FormMedia, unloading only unloads Form1; Command4 shows FormMedia2.
    state.Selection.PageKind = PageType::Home;
    windows.calls.clear();
    Form1 form(state, windows);
    form.Command2Click();
    form.FormUnload();  // the theme picker is open: just close
    EXPECT_EQ(windows.calls, (Calls{{"show", WindowId::FormMedia},
                                    {"unload", WindowId::Form1},
                                    {"unload", WindowId::Form1}}));
    windows.calls.clear();
    Form1(state, windows).Command4Click();
    EXPECT_EQ(windows.calls, (Calls{{"show", WindowId::FormMedia2}, {"unload", WindowId::Form1}}));
}

TEST_F(Form1Test, PreviewGeneratesThePageAndReportsAPageThatCannotBeWritten) {
    ProductRecord product;
    product.ProductName = "Tea";
    state.files.writeProduct(3, product);
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 3;
    Form1 form(state, windows);
    // A red screen colour is chosen first, so the generated BODY must carry #FF0000.
    form.Combo1Click(0, 5);
    // Preview writes test.html in the site folder, opens it through the shell under its Windows
    // path, and leaves the selection on record 3.
    form.Command3Click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].first, "C:\\Tarvomen\\test.html");
    EXPECT_NE(testing::readFile(temp / "Tarvomen/test.html").find("<BODY BGColor=\"#FF0000\""),
              std::string::npos);
    EXPECT_EQ(state.Selection.CurrentRecord, 3);
    EXPECT_EQ(form.currentStyle(), storedStyle(3));

    // A folder in the way of the page: the user is told, nothing is opened.
    std::filesystem::remove(temp / "Tarvomen/test.html");
    // A non-empty folder now stands where the page file goes, so writing it must fail with one
    // message naming test.html and nothing opened.
    std::filesystem::create_directories(temp / "Tarvomen/test.html/in the way");
    form.Command3Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("test.html"), std::string::npos);
    EXPECT_EQ(messages.shown[0].title, "Tarvomen");
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(state.Selection.PageKind, PageType::Product);
    EXPECT_EQ(state.Selection.CurrentRecord, 3);
}

// The copies' numbers outlive a Preview: the stand-alone link page goes on from the number the
// whole-site Preview before it left, a second whole-site Preview starts again at 0.
TEST_F(Form1Test, LinkPagePreviewGoesOnWithTheCopyNumbersOfThePreviewBefore) {
    // Home style 101 uses BACKGD01 from the Sea folder, and link page 2's style 112 uses BACKGD02.
    mediaFolder("Sea", {"BACKGD01.JPG", "BACKGD02.JPG"});
    PageRecord page;
    page.Link2 = "Hours";
    state.files.writePage(1, page);
    state.Page = state.files.readPage(1);  // as the profile editor loaded it
    const auto themed = [](const char* background) {
        StyleRecord style;
        style.MediaFolder = "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\";
        style.BackgroundFile = background;
        return style;
    };
    state.files.writeStyle(101, themed("BACKGD01.JPG"));
    state.files.writeStyle(112, themed("BACKGD02.JPG"));
    // Lists what Preview copied into Tarvomen/Data; after the whole-site Preview the count is the
    // next copy number.
    const auto data = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp / "Tarvomen/Data")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };

    Form1(state, windows).Command3Click();  // the home page: the whole site
    const std::string next = std::to_string(data().size());
    ASSERT_NE(next, "0");
    // The fixture's media files contain their own names, so a copy's content shows which file it
    // came from.
    EXPECT_EQ(testing::readFile(temp / "Tarvomen/Data/0.JPG"), "BACKGD01.JPG");

    state.Selection = PageSelection::LinkPage(2);
    // The link page's Preview writes Link211.html, numbering its background next and not 0.
    Form1(state, windows).Command3Click();
    EXPECT_NE(testing::readFile(temp / "Tarvomen/Link211.html")
                  .find("BACKGROUND=/Tarvomen/Data/" + next + ".JPG>"),
              std::string::npos);
    EXPECT_EQ(testing::readFile(temp / ("Tarvomen/Data/" + next + ".JPG")), "BACKGD02.JPG");
    EXPECT_EQ(shell.opened.back().first, "C:\\Tarvomen\\Link211.html");

    state.Selection = PageSelection::HomePage();
    // A second whole-site Preview numbers from 0 again, so index.html points at 0.JPG.
    Form1(state, windows).Command3Click();
    EXPECT_NE(
        testing::readFile(temp / "Tarvomen/index.html").find("BACKGROUND=/Tarvomen/Data/0.JPG>"),
        std::string::npos);
}

// Media that could not be copied are named in a message box, with the pages that show them;
// the page is opened all the same.
TEST_F(Form1Test, PreviewTellsOfMediaNotCopied) {
    // The product picture names a missing file. One message titled Tarvomen names its path, the
    // system's reason and the page that uses it, and the page is still opened once.
    ProductRecord product;
    product.ProductName = "Tea";
    product.ProductImage = "C:\\Pictures\\gone.jpg";
    state.files.writeProduct(3, product);
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 3;
    Form1(state, windows).Command3Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Tarvomen");
    EXPECT_NE(messages.shown[0].text.find("could not be copied"), std::string::npos);
    EXPECT_NE(
        messages.shown[0].text.find(
            "C:\\Pictures\\gone.jpg (No such file or directory), used by C:\\Tarvomen\\test.html"),
        std::string::npos)
        << messages.shown[0].text;
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].first, "C:\\Tarvomen\\test.html");
}

}  // namespace
}  // namespace tarvomen::styles

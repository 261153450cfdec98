// "Continue": the save question, the status line, list mode afterwards, refusals.
#include "editor_fixture.hpp"

namespace tarvomen::editors {
namespace {

// Each test drives a form through its event handlers in the order a user would act. It then checks
// the dialogs recorded in messages, the controls and the record files.
class SavingTest : public EditorTest {};

TEST_F(SavingTest, DetailSaveWritesTheProductAndReturnsToListMode) {
    auto detail = open<FormDetail>();
    detail->ListClick(0, 2);
    detail->Text1Change(0, "Teapot");
    detail->Text1Click(3);
    detail->Text1Change(3, "12.5");
    detail->RTB1Change("  Fine china  ");
    // The answer is set before the click that asks the save question.
    messages.answer(Answer::Yes);
    detail->Command2Click();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Update the Tarvomen Detail?");
    EXPECT_EQ(messages.shown[0].title, "Tarvomen");
    EXPECT_EQ(messages.shown[0].defaultButton, Answer::No);
    const ProductRecord stored = state.files.readProduct(3);
    EXPECT_EQ(stored.RecordNo, 2);
    EXPECT_EQ(stored.ProductName.trimmed(), "Teapot");
    // A price is stored as its value times 10000: 12.5 × 10000 = 125000.
    EXPECT_EQ(stored.UnitPrice, Currency{125000});
    // Stored text fields are compared trimmed, since the record holds them blank-padded to their
    // width.
    EXPECT_EQ(stored.BodyText.trimmed(), "Fine china");
    EXPECT_EQ(state.Selection.CurrentRecord, 3);

    EXPECT_EQ(detail->Label3.caption, "Detail Teapot Updated o.k.!");
    EXPECT_TRUE(detail->Label3.visible);
    // The list line is the record number, then the name padded with blanks to 40 characters: "3",
    // "Teapot" (6) and 34 blanks.
    EXPECT_EQ(detail->List1.lines[2], "3Teapot" + std::string(34, ' '));
    EXPECT_FALSE(detail->List1.selected);
    EXPECT_TRUE(detail->List1.visible);
    // Back in list mode, the button reads "Styles" again instead of "Continue".
    EXPECT_EQ(detail->Command2.caption, "Styles");
    EXPECT_EQ(detail->Label1.caption,
              "Start by CLICKING a Detail line, entering some details and pressing ENTER! ");
    // A box fails this check if it is still visible or still holds text.
    for (const EntryBox& box : detail->Text1) EXPECT_FALSE(box.visible || !box.text.empty());
    EXPECT_FALSE(detail->RTB1.visible);
}

TEST_F(SavingTest, AnsweringNoWritesNothingAndReturnsToListMode) {
    // Byte snapshots are taken before any form opens, so the final checks show that none of the
    // three No answers wrote.
    const std::string pageBefore = pageFile();
    const std::string productBefore = productFile();

    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    profile->Text1Click(1);
    profile->Text1Change(1, "My shop");
    messages.answer(Answer::No);
    // After No the three forms behave differently: the profile keeps its typing, the detail
    // empties its boxes and the link form shows what is stored.
    profile->Command2Click();
    EXPECT_EQ(profile->Text1[1].text, "My shop") << "the profile boxes keep what was typed";
    EXPECT_TRUE(profile->Text1[1].visible);
    EXPECT_TRUE(profile->List1.visible);
    EXPECT_EQ(profile->Command2.caption, "Styles");
    EXPECT_FALSE(profile->Label3.visible) << "no status";

    auto detail = open<FormDetail>();
    detail->ListClick(0, 0);
    detail->Text1Click(1);
    detail->Text1Change(1, "Blue");
    messages.answer(Answer::No);
    detail->Command2Click();
    EXPECT_EQ(detail->Text1[1].text, "");
    EXPECT_FALSE(detail->Text1[1].visible);

    auto link = open<FormLink>();
    link->ListClick(0, 0);
    link->Text1Click(1);
    link->Text1Change(1, "Heading");
    messages.answer(Answer::No);
    link->Command2Click();
    EXPECT_EQ(link->Text1[1].text, "") << "the link page is shown again as stored";

    EXPECT_EQ(pageFile(), pageBefore);
    EXPECT_EQ(productFile(), productBefore);
}

// A value the record cannot hold: the user is told, nothing is written, and the editor stays
// in editing with what was typed, where "No" would have emptied the product boxes.
TEST_F(SavingTest, UnstorableValuesKeepTheEditorEditing) {
    const std::string productBefore = productFile();
    auto detail = open<FormDetail>();
    detail->ListClick(0, 0);
    detail->Text1Click(2);
    // The first refusal names ProductName, the field that cannot hold this text.
    detail->Text1Change(0, "Tea \u2603");
    // No answer is set: a refused value shows only its refusal and no save question, as the count
    // of two messages confirms.
    detail->Command2Click();
    detail->Text1Change(0, "Tea");
    detail->Text1Change(2, "9e9");
    // "9e9" in the quantity box is refused, and the message quotes the typed text.
    detail->Command2Click();

    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].text.find("ProductName"), std::string::npos);
    EXPECT_NE(messages.shown[1].text.find("9e9"), std::string::npos);
    EXPECT_EQ(productFile(), productBefore);
    EXPECT_EQ(detail->Text1[2].text, "9e9");
    EXPECT_TRUE(detail->Text1[2].visible);
    EXPECT_EQ(detail->Command2.caption, "Continue");
    // The refusal asks for focus on the box holding the refused value.
    EXPECT_EQ(detail->takeFocusRequest(), ControlRef::box(2));

    detail->Text1Change(2, "12.5");
    messages.answer(Answer::Yes);
    detail->Command2Click();
    // A quantity is rounded to a whole number, half to even: 12.5 gives 12.
    EXPECT_EQ(state.files.readProduct(1).QuantityPerUnit, 12) << "halves to even";

    auto link = open<FormLink>();
    link->ListClick(1, 0);
    link->Text1Click(1);
    // The body text is checked too: the refusal names LinkText, and focus goes to the body instead
    // of a box.
    link->RTB1Change("\u03a9");
    link->Command2Click();
    EXPECT_NE(messages.shown.back().text.find("LinkText"), std::string::npos);
    EXPECT_EQ(link->RTB1.text, "\u03a9");
    EXPECT_EQ(link->takeFocusRequest(), ControlRef::body());
}

// A quantity or price that is not wholly a number, or is below zero, is refused in the chosen
// language, before the save question; the boxes keep the typing and the focus goes to the box.
TEST_F(SavingTest, NumbersNotWhollyNumbersOrBelowZeroAreRefused) {
    struct Case {
        int box;
        const char* typed;
        const char* message;
    };
    // Each refusal quotes the typed text. For a currency sign or a decimal comma it also gives the
    // accepted form: "$12.50" and "12,50 €" suggest 12.50, and "8,95" suggests 8.95.
    const Case cases[] = {
        {3, "abc", "The unit price \"abc\" is not a number. Nothing was saved."},
        {3, "$12.50",
         "The unit price \"$12.50\" is not a number: type the number alone, without a currency "
         "sign (12.50). Nothing was saved."},
        {3, "8,95",
         "The unit price \"8,95\" is not a number: the decimal point is \".\" (8.95). Nothing "
         "was saved."},
        {3, "-5", "The unit price \"-5\" is below zero. Nothing was saved."},
        {3, "12,50 \u20ac",
         "The unit price \"12,50 \u20ac\" is not a number: type the number alone, without a "
         "currency sign (12.50). Nothing was saved."},
        {2, "two", "The quantity per unit \"two\" is not a number. Nothing was saved."},
        {2, "12ab", "The quantity per unit \"12ab\" is not a number. Nothing was saved."},
        {2, "-1", "The quantity per unit \"-1\" is below zero. Nothing was saved."},
    };
    const std::string before = productFile();
    auto detail = open<FormDetail>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        detail->ListClick(0, 4);
        detail->Text1Change(0, "Teapot");
        detail->Text1Change(c.box, c.typed);
        // Earlier dialogs and any earlier focus request are dropped, so the checks see only what
        // this click caused.
        messages.shown.clear();
        detail->takeFocusRequest();
        detail->Command2Click();
        ASSERT_EQ(messages.shown.size(), 1u) << "no save question";
        EXPECT_EQ(messages.shown[0].title, "Tarvomen");
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(detail->Text1[c.box].text, c.typed);
        EXPECT_EQ(detail->Text1[0].text, "Teapot");
        EXPECT_EQ(detail->takeFocusRequest(), ControlRef::box(c.box));
        EXPECT_EQ(productFile(), before);
        messages.answer(Answer::No);
        detail->Command1Click();  // leave the refused typing
    }

    // With this LangInd value, the decimal-comma refusal is expected in French, with French
    // quotation marks and spacing.
    state.LangInd = 200;
    detail = open<FormDetail>();
    detail->ListClick(0, 0);
    detail->Text1Change(3, "8,95");
    detail->Command2Click();
    EXPECT_EQ(messages.shown.back().text,
              "Le prix unitaire « 8,95 » n'est pas un nombre : le séparateur décimal est le point "
              "« . » (8.95). Rien n'a été enregistré.");
}

// A click into box 17 changes nothing by itself: a symbol typed since the box was last looked
// at brings its name ("$" U.S., "E" Euro); the stored, blank-padded "$" and its name stay.
TEST_F(SavingTest, CurrencyBoxesPairATypedSymbolWithItsName) {
    PageRecord page;
    // Page 1 is written with "$" and "Dollar" as the stored currency.
    page.CurrencySymbol = "$";
    page.CurrencyName = "Dollar";
    state.files.writePage(1, page);
    const std::string before = pageFile();
    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    // The symbol field is three characters wide, so "$" shows with two trailing blanks.
    EXPECT_EQ(profile->Text1[17].text, "$  ");

    // Enter on box 16 and two clicks into box 17, with nothing typed, must not replace the name or
    // mark the form changed.
    profile->EnterKeyPress(ControlRef::box(16));
    profile->Text1Click(17);
    profile->Text1Click(17);
    EXPECT_EQ(profile->Text1[17].text, "$  ");
    // The name field is 20 wide: "Dollar" (6) plus 14 blanks.
    EXPECT_EQ(profile->Text1[18].text, "Dollar" + std::string(14, ' '));
    EXPECT_FALSE(profile->hasUnsavedChanges());
    // With nothing changed, Command1Click leaves without a save question.
    profile->Command1Click();
    EXPECT_TRUE(messages.shown.empty()) << "nothing to save";
    EXPECT_EQ(pageFile(), before);

    profile = open<FormProfile>();
    profile->ListClick(0, 0);
    // A symbol typed since the last look brings a name on the next click: "E" gives "Euro", and
    // "$" gives "U.S.".
    profile->Text1Change(17, "E");
    profile->Text1Click(17);
    EXPECT_EQ(profile->Text1[18].text, "Euro");
    profile->Text1Change(17, "$");
    profile->Text1Click(17);
    EXPECT_EQ(profile->Text1[18].text, "U.S.");
    // Another symbol, here the euro sign, brings no name, so "U.S." from the step before remains.
    profile->Text1Change(17, "\u20ac");
    profile->Text1Click(17);
    EXPECT_EQ(profile->Text1[17].text, "\u20ac") << "another symbol is kept as typed";
    EXPECT_EQ(profile->Text1[18].text, "U.S.");
    // A name typed into box 18 stays as typed on the next click.
    profile->Text1Change(18, "Euro");
    profile->Text1Click(18);
    EXPECT_EQ(profile->Text1[18].text, "Euro");

    messages.answer(Answer::Yes);
    profile->Command2Click();
    // The typed symbol is checked as the raw bytes the record holds, with two blanks padding it to
    // the field's width of three.
    EXPECT_EQ(state.files.readPage(1).CurrencySymbol.raw(), "\x80  ");
    EXPECT_EQ(state.files.readPage(1).CurrencyName.trimmed(), "Euro");
}

TEST_F(SavingTest, BoxesTakeNoMoreThanTheirFieldsStore) {
    // Boxes whose entry limit was longer than the field: they take the field's width, and what
    // they show after the save is what the file holds.
    auto profile = open<FormProfile>();
    profile->ListClick(0, 0);
    profile->Text1Change(0, "shop.example");
    // Profile box indexes paired with the width of the field behind each box.
    const struct {
        int box;
        int width;
    } cut[] = {{1, 40}, {4, 30}, {5, 20}, {6, 20}, {7, 22}, {9, 22}, {3, 100}};
    for (const auto& c : cut) {
        SCOPED_TRACE(c.box);
        // Each box's entry limit equals its field width, and clicking the box names that width in
        // Label1's hint.
        EXPECT_EQ(profile->Text1[static_cast<std::size_t>(c.box)].limit, c.width);
        profile->Text1Click(c.box);
        EXPECT_NE(profile->Label1.caption.find("Length is " + std::to_string(c.width)),
                  std::string::npos);
    }
    // Text longer than the limit keeps its first characters up to the limit: 24 'c' become 20.
    profile->Text1Change(6, std::string(24, 'c'));
    // "é" takes two bytes in UTF-8, so a byte count would keep only 20 'f'. The box keeps 1 + 21 =
    // 22 characters.
    profile->Text1Change(9, "é" + std::string(29, 'f'));
    EXPECT_EQ(profile->Text1[6].text, std::string(20, 'c'));
    EXPECT_EQ(profile->Text1[9].text, "é" + std::string(21, 'f')) << "counted in characters";
    messages.answer(Answer::Yes);
    profile->Command2Click();
    EXPECT_EQ(state.files.readPage(1).City.raw(), std::string(20, 'c'));
    EXPECT_EQ(profile->Label3.caption, "Profile shop.example Updated o.k.!");
    // The list is refilled from the saved record: "1", "shop.example" (12) and 38 blanks, a
    // 50-character column.
    EXPECT_EQ(profile->List1.lines,
              std::vector<std::string>{"1shop.example" + std::string(38, ' ')});
    EXPECT_EQ(profile->Text1[6].text, std::string(20, 'c'));

    auto detail = open<FormDetail>();
    EXPECT_EQ(detail->Text1[0].limit, 30) << "an entry limit below the width stays";
    EXPECT_EQ(detail->Text1[4].limit, 100);
    auto link = open<FormLink>();
    EXPECT_EQ(link->Text1[2].limit, 100);
    EXPECT_EQ(link->Text1[3].limit, 400);
}

TEST_F(SavingTest, LinkPageTwoSavesOnlyItsOwnFields) {
    // Every other page field keeps its default, so comparing the whole record afterwards shows
    // that exactly two fields changed.
    PageRecord page;
    page.DomainName = "shop.example";
    page.Link2 = "News";
    page.Link3 = "Old";
    page.LinkHeading[0] = "First";
    state.files.writePage(1, page);
    auto link = open<FormLink>();
    // The second list joins the domain and Link3 with "-".
    EXPECT_EQ(link->List2.lines, std::vector<std::string>{"1shop.example-Old"});
    link->ListClick(1, 0);
    EXPECT_EQ(link->Text1[0].text, "Old");
    link->Text1Change(0, "Archive");
    link->Text1Click(1);
    link->Text1Change(1, "Second");
    messages.answer(Answer::Yes);
    link->Command2Click();

    // Everything else, Link2 and the first heading included, must come back as written.
    PageRecord expected = page;
    expected.Link3 = "Archive";
    expected.LinkHeading[1] = "Second";
    EXPECT_EQ(state.files.readPage(1), expected);
    EXPECT_EQ(messages.shown[0].text, "Update the Tarvomen Link?");
    EXPECT_EQ(link->Label3.caption, "Link file Archive Updated o.k.!");
    EXPECT_EQ(link->Text1[1].text, "Second");
    EXPECT_TRUE(link->List1.visible && link->List2.visible && link->Label5Visible);
    EXPECT_EQ(link->List2.lines, std::vector<std::string>{"1shop.example-Old"})
        << "the lists are not filled again";
    EXPECT_EQ(link->Label1.caption,
              "Start by CLICKING a Link, entering some details and pressing ENTER!");
}

}  // namespace
}  // namespace tarvomen::editors

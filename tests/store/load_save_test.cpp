#include "store/load_save.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen {
namespace {

using testing::readFile;

class LoadSaveTest : public ::testing::Test, public testing::DriveFixture {
  protected:
    LoadSaveTest() {
        openRecords();
        state.services.fonts = nullptr;  // these saves run without a font list
    }
    std::string pageFile() { return readFile(programFile("Qvprofile.txt")); }
    std::string productFile() { return readFile(programFile("Qvdetail.txt")); }
    std::string productBytes(int n) {
        return productFile().substr(static_cast<std::size_t>(n - 1) * ProductRecord::kLength,
                                    ProductRecord::kLength);
    }
    // Product values with every box filled.
    static FieldValues product(std::string name, std::string quantity, std::string price) {
        return {
            {std::move(name), "A description", std::move(quantity), std::move(price), "", "", ""},
            "  body  ",
            {}};
    }
};

TEST_F(LoadSaveTest, ListLinesShowTheStoredNames) {
    ProductRecord seven;
    seven.ProductName = "Caf\xe9";  // cp1252 e acute
    state.files.writeProduct(7, seven);
    PageRecord page;
    page.DomainName = "shop.example";
    page.Link2 = "  News ";
    page.Link3 = "Old";
    state.files.writePage(1, page);
    state.Selection.CurrentRecord = 9;

    const auto products = ProductListLines(state);
    ASSERT_EQ(products.size(), 30u);
    EXPECT_EQ(products[6], "7Caf\u00e9" + std::string(36, ' '));
    EXPECT_EQ(products[11], "12" + std::string(40, ' '));

    EXPECT_EQ(PageListLines(state),
              std::vector<std::string>{"1shop.example" + std::string(38, ' ')});

    state.Selection.LinkNo = 3;
    const LinkListLines links = FillLinkLists(state);
    EXPECT_EQ(links.first, "1shop.example-News");
    EXPECT_EQ(links.second, "1shop.example-Old");
    EXPECT_EQ(state.Selection.LinkNo, 0);
    EXPECT_EQ(links.page, page);
    EXPECT_EQ(state.Selection.CurrentRecord, 9) << "filling a list never changes CurrentRecord";
}

TEST_F(LoadSaveTest, LoadingFillsTheBoxesAndTheSelection) {
    PageRecord page;
    page.DomainName = "  shop.example";
    page.CurrencySymbol = "$";
    page.CurrencyName = "U.S.";
    page.LogoImage = "C:\\Program Files\\Tarvomen\\TMedia\\logo.gif";
    page.BodyText = "  Welcome  ";
    page.Link3 = "Old";
    page.LinkHeading[1] = "Heading two";
    page.LinkText[1] = " Link body ";
    state.files.writePage(1, page);
    ProductRecord three;
    three.QuantityPerUnit = 2;
    three.UnitPrice = Currency{125000};
    state.files.writeProduct(3, three);

    const FieldValues home = LoadPage(state, 0);
    EXPECT_EQ(state.Selection.CurrentRecord, 1);
    EXPECT_EQ(home.boxes[0], "  shop.example") << "trailing blanks only are removed";
    EXPECT_EQ(home.boxes[17], "$  ");
    EXPECT_EQ(home.boxes[18], "U.S." + std::string(16, ' '));
    EXPECT_EQ(home.body, "Welcome");
    EXPECT_EQ(home.picture, "C:\\Program Files\\Tarvomen\\TMedia\\logo.gif");

    const Loaded<ProductRecord> loadedItem = LoadProduct(state, 2);
    EXPECT_EQ(loadedItem.record, state.files.readProduct(3));
    const FieldValues& item = loadedItem.values;
    EXPECT_EQ(state.Selection.CurrentRecord, 3);
    EXPECT_EQ(item.boxes[2], "2");
    EXPECT_EQ(item.boxes[3], "12.5");
    EXPECT_EQ(item.picture, "");

    const Loaded<PageRecord> loadedLink = LoadLink(state, 1, 0);
    EXPECT_EQ(loadedLink.record, state.files.readPage(1));
    const FieldValues& link = loadedLink.values;
    EXPECT_EQ(state.Selection.LinkRecordNo, 1);
    EXPECT_EQ(state.Selection.LinkNo, 3);
    EXPECT_EQ(state.Selection.LinkIndex, 1);
    EXPECT_EQ(link.boxes[0], "Old");
    EXPECT_EQ(link.boxes[1], "Heading two");
    EXPECT_EQ(link.body, "Link body");
}

// Staging asks and tells nothing and writes nothing; writing changes only the product's record.
TEST_F(LoadSaveTest, ProductSaveWritesOnlyItsRecord) {
    state.files.writeProduct(4, ProductRecord{});
    state.files.writeProduct(6, ProductRecord{});
    const std::string before = productFile();
    const ProductRecord copy = LoadProduct(state, 4).record;

    const Result<ProductRecord> staged = StageProduct(state, copy, product("Teapot", "2", "12.5"));
    ASSERT_TRUE(staged) << staged.refusal().message;
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(productFile(), before);

    ProductRecord written = *staged;
    EXPECT_EQ(WriteProduct(state, 4, written), "Detail Teapot Updated o.k.!");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(state.Selection.CurrentRecord, 5);
    EXPECT_EQ(written, state.files.readProduct(5)) << "the written record, RecordNo and all";
    const std::string after = productFile();
    EXPECT_EQ(after.substr(0, 4 * 3994), before.substr(0, 4 * 3994));
    EXPECT_EQ(after.substr(5 * 3994), before.substr(5 * 3994));
    const std::string record = productBytes(5);
    EXPECT_EQ(record.substr(0, 4), std::string("\x04\0\0\0", 4)) << "RecordNo is 4";
    EXPECT_EQ(record.substr(84, 2), std::string("\x02\0", 2));
    EXPECT_EQ(record.substr(86, 8), std::string("\x48\xE8\x01\0\0\0\0\0", 8));
    EXPECT_EQ(record.substr(194, 5), "body ") << "the body is trimmed";
}

TEST_F(LoadSaveTest, ValuesAreCutToTheFieldWidth) {
    LoadPage(state, 0);
    FieldValues values{std::vector<std::string>(kPageBoxCount), {}, {}};
    values.boxes[0] = "shop.example";
    values.boxes[6] = std::string(24, 'c');  // City, 20 wide
    values.boxes[9] = std::string(30, 'f');  // Fax, 22 wide
    const Result<PageRecord> page = StagePage(state, values);
    ASSERT_TRUE(page);
    WritePage(state, *page);
    const std::string bytes = pageFile();
    ASSERT_EQ(bytes.size(), PageRecord::kLength);
    EXPECT_EQ(bytes.substr(324, 20), std::string(20, 'c'));
    EXPECT_EQ(bytes.substr(390, 22), std::string(22, 'f'));
    EXPECT_EQ(bytes.substr(4, 50), "shop.example" + std::string(38, ' '));

    const Result<ProductRecord> item =
        StageProduct(state, LoadProduct(state, 0).record, product(std::string(45, 'n'), "", ""));
    ASSERT_TRUE(item);
    ProductRecord written = *item;
    WriteProduct(state, 0, written);
    EXPECT_EQ(productBytes(1).substr(4, 41), std::string(40, 'n') + "A");
}

// A value the record cannot hold refuses the save, as a value: the message names the field and
// the value, the refusal its box. Nothing is shown, written or changed.
TEST_F(LoadSaveTest, UnstorableValuesRefuseTheSave) {
    struct Case {
        const char* what;
        int box;  // -1: the body
        std::string value;
        std::vector<std::string> named;  // parts the message must name
    };
    const Case cases[] = {
        {"snowman in the name", 0, "Tea \u2603", {"\u2603", "ProductName"}},
        {"CJK in the image text", 5, "\u732b", {"\u732b", "ImageText"}},
        {"emoji in the body", -1, "ok \U0001F600", {"\U0001F600", "BodyText"}},
        {"quantity too large", 2, "9e9", {"9e9", "quantity"}},
        {"quantity below range", 2, "-40000", {"-40000", "quantity"}},
        {"price beyond currency", 3, "1e20", {"1e20", "price"}},
        {"price in words", 3, "abc", {"\"abc\"", "unit price", "not a number"}},
        {"price with its currency sign", 3, "$12.50", {"$12.50", "not a number"}},
        {"price with a decimal comma", 3, "8,95", {"8,95", "decimal point is \".\""}},
        {"quantity in words", 2, "two", {"two", "quantity per unit"}},
        {"quantity with letters after it", 2, "12abc", {"12abc", "quantity per unit"}},
        {"picture that is none",
         4,
         "C:\\Program Files\\Tarvomen\\TMedia\\a.txt",
         {"ProductImage", "a.txt"}},
    };
    state.files.writeProduct(2, ProductRecord{});
    const ProductRecord copy = LoadProduct(state, 1).record;
    const std::string before = productFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldValues values = product("Tea", "1", "2");
        (c.box < 0 ? values.body : values.boxes[static_cast<std::size_t>(c.box)]) = c.value;
        const Result<ProductRecord> result = StageProduct(state, copy, values);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.refusal().box, c.box < 0 ? std::nullopt : std::optional<int>(c.box));
        for (const auto& part : c.named) {
            EXPECT_NE(result.refusal().message.find(part), std::string::npos)
                << result.refusal().message;
        }
    }
    EXPECT_TRUE(messages.shown.empty()) << "the store tells nothing";
    EXPECT_EQ(productFile(), before);

    const PageRecord linkCopy = LoadLink(state, 0, 0).record;
    const FieldValues link{{"Link \u20ac", "H\u00e9", "", "", "\u0394"}, "", {}};
    const Result<PageRecord> refused = StageLink(state, linkCopy, link);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.refusal().box, 4);
    EXPECT_NE(refused.refusal().message.find("LinkVideoText"), std::string::npos)
        << "the euro sign and e acute are Windows-1252; the delta is not";
}

TEST_F(LoadSaveTest, LinkPageTwoSavesOnlyItsOwnFields) {
    PageRecord page;
    page.DomainName = "shop.example";
    page.Link2 = "News";
    page.Link3 = "Old";
    page.LinkHeading[0] = "First";
    page.FtpHost = "ftp.example";
    state.files.writePage(1, page);
    const PageRecord copy = LoadLink(state, 1, 0).record;

    const FieldValues values{{"Archive", "Second", "", "", ""}, "Text two", {}};
    const Result<PageRecord> staged = StageLink(state, copy, values);
    ASSERT_TRUE(staged);
    EXPECT_EQ(WriteLink(state, *staged), "Link file Archive Updated o.k.!");

    PageRecord expected = page;
    expected.Link3 = "Archive";
    expected.LinkHeading[1] = "Second";
    expected.LinkText[1] = "Text two";
    EXPECT_EQ(state.files.readPage(1), expected);
    EXPECT_EQ(state.Selection.LinkIndex, 1);
}

TEST_F(LoadSaveTest, AnEmptiedProductKeepsOnlyItsRecordNumber) {
    ProductRecord nine;
    nine.ProductName = "Old";
    nine.QuantityPerUnit = 3;
    state.files.writeProduct(9, nine);
    const Result<ProductRecord> staged =
        StageProduct(state, LoadProduct(state, 8).record,
                     FieldValues{std::vector<std::string>(kProductBoxCount), {}, {}});
    ASSERT_TRUE(staged);
    ProductRecord written = *staged;
    WriteProduct(state, 8, written);
    ProductRecord expected;
    expected.RecordNo = 8;
    EXPECT_EQ(state.files.readProduct(9), expected);
}

}  // namespace
}  // namespace tarvomen

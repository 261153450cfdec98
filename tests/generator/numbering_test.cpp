// Page numbers, Previous / Next, the order form's ID and the product links of the home page and
// the Link3 page: every link reaches its own product's page.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "generator/generate.hpp"
#include "generator/generator.hpp"
#include "shop_fixture.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::generator {
namespace {

using namespace tarvomen::testing;

// One product of a case: its record number and the flag passed to style() for the style at that
// same record number. The flag also decides whether the home page is expected to link the product.
struct Listing {
    int record;
    bool onHomePage;
};

// Previous and next are page names without ".html", with "index" standing for the home page. When
// orderForm is set, the page must contain shopcart.asp and its hidden ID field must equal the
// page's number.
struct ExpectedPage {
    std::string title;  // "P<record>"
    std::string previous;
    std::string next;
    bool orderForm;
};

// The order of the pages entry gives the expected product page numbers. Its size also marks the
// first page number that must not exist.
struct NumberingCase {
    const char* name;
    std::vector<Listing> products;
    bool link3Page;
    std::vector<ExpectedPage> pages;  // 1.html, 2.html ...
};

void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes an empty page record, with a Link3 title only when the case asks for a Link3 page. It
// also writes styles 101 and 113. Each product gets the name "P<record>", so a page's title tells
// which record it shows.
void layOut(TestShop& shop, const NumberingCase& c) {
    PageRecord page;
    if (c.link3Page) page.Link3.assign("More");
    shop.writePage(page);
    shop.writeStyle(101, style());
    shop.writeStyle(113, style());
    for (const auto& listing : c.products) {
        shop.writeProduct(listing.record, product("P" + std::to_string(listing.record)));
        shop.writeStyle(listing.record, style(listing.onHomePage));
    }
}

std::string between(const std::string& text, const std::string& before, const std::string& after) {
    const std::size_t start = text.find(before);
    if (start == std::string::npos) return "<none>";
    const std::size_t from = start + before.size();
    return text.substr(from, text.find(after, from) - from);
}

// Every "/tarvomen/N.html>NAME</A>" link of a page, as N -> NAME.
std::map<int, std::string> productLinks(const std::string& page) {
    // Keyed by page number; if a page links the same number twice, the later name wins. Example:
    // "<A HREF=/tarvomen/3.html>P9</A>" gives 3 -> "P9".
    std::map<int, std::string> links;
    static const std::regex link("<A HREF=/tarvomen/([0-9]+)\\.html>([^<]*)</A>");
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
        links[std::stoi((*it)[1])] = (*it)[2];
    }
    return links;
}

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, PagesLinksAndNavigation) {
    const NumberingCase& c = GetParam();
    TestShop shop;
    layOut(shop, c);
    shop.selectHomePage();
    shop.state.Run.shopCart = true;
    shop.generate();

    // Pages are numbered from 1 while the vector is indexed from 0, hence n - 1.
    for (std::size_t n = 1; n <= c.pages.size(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const ExpectedPage& expected = c.pages[n - 1];
        const std::string page = shop.read("Tarvomen/" + std::to_string(n) + ".html");
        EXPECT_EQ(between(page, "<TITLE>", "</TITLE>"), expected.title);
        EXPECT_EQ(between(page, "<TR><TH><A HREF=", ">Previous"), expected.previous + ".html");
        EXPECT_EQ(between(page, "Previous</A><TH><A HREF=", ">Next...."), expected.next + ".html");
        EXPECT_EQ(page.find("shopcart.asp") != std::string::npos, expected.orderForm);
        if (expected.orderForm) {
            EXPECT_EQ(between(page, "NAME=\"ID\" VALUE=\"", "\""), std::to_string(n));
        }
    }
    // Proves no extra product page was written beyond the expected count.
    EXPECT_FALSE(shop.exists("Tarvomen/" + std::to_string(c.pages.size() + 1) + ".html"));

    // The home page and the Link3 page link each product to the page that carries its name.
    std::map<int, std::string> links = productLinks(shop.read("Tarvomen/index.html"));
    // merge keeps the home page's entry for any page number both pages link, so the check below
    // reads the home page's name for that number.
    if (c.link3Page) links.merge(productLinks(shop.read("Tarvomen/Link311.html")));
    for (const auto& [n, name] : links) {
        // Guards the index below; a link to a page that does not exist stops the test here.
        ASSERT_LE(static_cast<std::size_t>(n), c.pages.size());
        EXPECT_EQ(c.pages[static_cast<std::size_t>(n) - 1].title, name) << "link to " << n;
    }
    std::size_t homeProducts = 0;
    for (const auto& listing : c.products) homeProducts += listing.onHomePage ? 1 : 0;
    // With a Link3 page every product is linked from one of the two pages; without it, only the
    // home-page products are linked.
    EXPECT_EQ(links.size(), c.link3Page ? c.products.size() : homeProducts);
}

// In "InterleavedWithoutLink3Page", home products 2 and 4 take pages 1 and 2, and records 1 and 3
// take pages 3 and 4. The chain then breaks at page 2, whose Next returns to index, while pages 3
// and 4 still point at each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(
        NumberingCase{
            "Records2_5_9",
            {{2, true}, {5, true}, {9, true}},
            false,
            {{"P2", "index", "2", true}, {"P5", "1", "3", true}, {"P9", "2", "index", true}}},
        NumberingCase{"SingleProduct", {{4, true}}, false, {{"P4", "index", "index", true}}},
        NumberingCase{
            "Link3ProductLast",
            {{1, true}, {2, true}, {3, false}},
            true,
            {{"P1", "index", "2", true}, {"P2", "1", "3", true}, {"P3", "2", "index", false}}},
        NumberingCase{
            "Link3ProductLastWithoutLink3Page",
            {{1, true}, {2, true}, {3, false}},
            false,
            {{"P1", "index", "2", true}, {"P2", "1", "index", true}, {"P3", "2", "index", false}}},
        // Link3 products before home-page products in record order: the home-page products
        // still take pages 1 and 2, the others 3 and 4, pages being written in record order.
        NumberingCase{"InterleavedLink3",
                      {{1, false}, {2, true}, {3, false}, {4, true}},
                      true,
                      {{"P2", "index", "2", true},
                       {"P4", "1", "3", true},
                       {"P1", "2", "4", false},
                       {"P3", "3", "index", false}}},
        NumberingCase{"InterleavedWithoutLink3Page",
                      {{1, false}, {2, true}, {3, false}, {4, true}},
                      false,
                      {{"P2", "index", "2", true},
                       {"P4", "1", "index", true},
                       {"P1", "2", "4", false},
                       {"P3", "3", "index", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Numbering, InterleavedPagesAreWrittenInRecordOrder) {
    // Media copies follow record order: product 1 (page 2) publishes its picture first.
    TestShop shop;
    // Both pictures are registered with the shop before the records that name them are written.
    shop.addMedia("C:\\Pictures\\a.gif");
    shop.addMedia("C:\\Pictures\\b.gif");
    PageRecord page;
    page.Link2.assign("Hours");  // the Link2 pass clears the media tables
    shop.writePage(page);
    shop.writeStyle(101, style());
    shop.writeProduct(1, product("First", "", 0, 0, "C:\\Pictures\\a.gif"));
    shop.writeStyle(1, style(false));
    shop.writeProduct(2, product("Second", "", 0, 0, "C:\\Pictures\\b.gif"));
    shop.writeStyle(2, style(true));
    shop.selectHomePage();
    shop.generate();
    // The home page copied b.gif as 0; after the Link2 pass cleared the tables the product
    // pages copy again in record order: First (page 2) takes 1, Second (page 1) takes 2.
    EXPECT_NE(shop.read("Tarvomen/2.html").find("SRC=/Tarvomen/Data/1.gif"), std::string::npos);
    EXPECT_NE(shop.read("Tarvomen/1.html").find("SRC=/Tarvomen/Data/2.gif"), std::string::npos);
}

// The Link3 page numbers its products on from the home page's, whole-site or by itself; by
// itself it empties the site folder first and opens the page.
TEST(Numbering, Link3PageCountsOnFromTheHomePage) {
    const auto layOutShop = [](TestShop& shop) {
        PageRecord page;
        page.Link2.assign("Hours");
        page.Link3.assign("More");
        shop.writePage(page);
        for (int r : {1, 3, 4}) {
            shop.writeProduct(r, product("Home" + std::to_string(r)));
            shop.writeStyle(r, style(true));
        }
        for (int r : {2, 5}) {
            shop.writeProduct(r, product("More" + std::to_string(r)));
            shop.writeStyle(r, style(false));
        }
    };
    // Records 1, 3 and 4 are home products and take pages 1 to 3. Records 2 and 5 are Link3
    // products and take pages 4 and 5, so the Link3 page links exactly those.
    const std::map<int, std::string> expected{{4, "More2"}, {5, "More5"}};

    TestShop whole;
    layOutShop(whole);
    whole.selectHomePage();
    whole.generate();
    EXPECT_EQ(productLinks(whole.read("Tarvomen/Link311.html")), expected);
    // The Link2 page carries no product links at all.
    EXPECT_EQ(productLinks(whole.read("Tarvomen/Link211.html")), (std::map<int, std::string>{}));

    TestShop alone;
    layOutShop(alone);
    alone.selectHomePage();
    // A leftover file that the stand-alone Link3 generation must remove along with the rest of the
    // folder.
    writeFile(alone.temp / "Tarvomen/old.html", "old");
    alone.state.Selection.PageKind = PageType::Link;
    alone.state.Selection.LinkNo = 3;
    const GenerationResult result = alone.generate();
    EXPECT_EQ(productLinks(alone.read("Tarvomen/Link311.html")), expected);
    // Only the Data folder and the one page remain, so old.html and the earlier site files are
    // gone.
    EXPECT_EQ(alone.siteEntries(), (std::vector<std::string>{"Data", "Link311.html"}));
    EXPECT_EQ(result.shown, GenerationResult::Shown::LinkPage);
    EXPECT_EQ(result.shownPage, "C:\\Tarvomen\\Link311.html");
    EXPECT_EQ(result.pages, std::vector<std::string>{"C:\\Tarvomen\\Link311.html"});
}

// The copies' numbers outlive a generation: the stand-alone link page goes on from the last
// generation's, the whole site and the preview start again at 0.
TEST(Numbering, StandaloneLinkPageGoesOnWithTheCopyNumbers) {
    TestShop shop;
    addTheme(shop);
    PageRecord page;
    page.Link2.assign("Hours");
    shop.writePage(page);
    for (int record : {101, 112, 1}) shop.writeStyle(record, themeStyle());
    shop.writeProduct(1, product("One"));
    shop.selectHomePage();
    // The number of copies made by the whole site is the number the next stand-alone link page
    // must start from.
    const std::string next = std::to_string(shop.generate().media.size());

    const GenerationResult link = shop.generate(PageSelection::LinkPage(2));
    ASSERT_FALSE(link.media.empty());
    // The link page's first copy carries on from that count instead of reusing 0.
    EXPECT_EQ(link.media.front(), "C:\\Tarvomen\\Data\\" + next + ".GIF");
    EXPECT_NE(
        shop.read("Tarvomen/Link211.html").find("BACKGROUND=/Tarvomen/Data/" + next + ".GIF>"),
        std::string::npos);

    // The preview restarts copy numbering, so its background is copy 0 again.
    shop.generate(PageSelection::ProductPage(1));
    EXPECT_NE(shop.read("Tarvomen/test.html").find("BACKGROUND=/Tarvomen/Data/0.GIF>"),
              std::string::npos);
    // Another stand-alone link page advances the counter; the whole site that follows must still
    // begin at 0.
    shop.generate(PageSelection::LinkPage(2));
    shop.generate(PageSelection::HomePage());
    EXPECT_NE(shop.read("Tarvomen/index.html").find("BACKGROUND=/Tarvomen/Data/0.GIF>"),
              std::string::npos);
}

TEST(Numbering, GeneratingTwiceGivesTheSamePages) {
    TestShop shop;
    // Only layOut reads this case, so its name and expected pages are left empty. Record 1 is a
    // Link3 product, and records 2 and 3 are on the home page.
    layOut(shop, NumberingCase{"", {{1, false}, {2, true}, {3, true}}, true, {}});
    shop.selectHomePage();
    shop.generate();
    std::vector<std::string> first;
    for (const char* page : {"index.html", "Link311.html", "1.html", "2.html", "3.html"}) {
        first.push_back(shop.read(std::string("Tarvomen/") + page));
    }
    shop.generate();
    std::vector<std::string> second;
    for (const char* page : {"index.html", "Link311.html", "1.html", "2.html", "3.html"}) {
        second.push_back(shop.read(std::string("Tarvomen/") + page));
    }
    // A second run over the same records must reproduce every page exactly, page numbers and copy
    // numbers included.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace tarvomen::generator

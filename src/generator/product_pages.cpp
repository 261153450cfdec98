// One page per named product: "C:\tarvomen\N.html" with the product's sections, its product
// table, the optional order form, the Previous / Next box and the Home box.
#include "generator/generator.hpp"
#include "generator/product_sections.hpp"
#include "generator/template_text.hpp"

namespace tarvomen::generator {

using namespace tmpl;

namespace {

using product_page::line;

// The number of named products listed on the home page: they take the page numbers 1 ... H.
int countHomePageProducts(GenerationRun& run) {
    int count = 0;
    for (int r = 1; r <= SiteFiles::kProductCount; ++r) {
        // The test is made after SelectProduct(run, r) for each record. The Link3 list makes the
        // same test, so both agree on H.
        if (!SelectProduct(run, r).ProductName.blank() &&
            ListedOnHomePage(run.generator.CurrentStyle)) {
            ++count;
        }
    }
    return count;
}

// Writes the product's box. When the product has a picture, the picture returned by the upper
// sections is the ALT text and a fresh publication of the product image is the SRC. Every cell is
// closed with "</FONT>".
void writeProductTable(GenerationRun& run, const ProductRecord& product,
                       const std::string& picture) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const PageRecord& page = run.generator.Page;
    const std::string box = cat("<P><TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor),
                                " BORDER=5", BorderColours(style));
    std::string_view cell;
    if (!product.ProductImage.blank()) {
        const std::string picture2 = PublishMedia(run, product.ProductImage.raw(), true);
        line(run, box, "<TR><TH><IMG ALT=", picture, " WIDTH=64 HEIGHT=64 SRC=", picture2, ">",
             "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.ProductName), "</FONT>",
             "<TH><FONT FACE=", BoxFontAttrs(style), text(product.Description), "</FONT>", LF);
        cell = "<TH><FONT FACE= ";
    } else {
        line(run, box, "<TH><FONT FACE=", BoxFontAttrs(style), text(product.ProductName), "</FONT>",
             "<TH><FONT FACE=", BoxFontAttrs(style), text(product.Description), "</FONT>", LF);
        cell = "<TH><FONT FACE=";
    }
    if (product.QuantityPerUnit > 0) {
        line(run, cell, BoxFontAttrs(style), "Quantity: ", std::to_string(product.QuantityPerUnit),
             "</FONT>", LF);
    }
    if (product.UnitPrice.scaled > 0) {
        // The price cell shows the page's currency symbol, the formatted price and the currency
        // name, in that order.
        line(run, cell, BoxFontAttrs(style), "Price: ", text(page.CurrencySymbol),
             priceText(product.UnitPrice), text(page.CurrencyName), "</FONT>", LF);
    }
    line(run, "</TABLE>", LF);
}

// The shopping-cart form posting ID, Product, Price, CurrSymb, CurrStr and Quantity.
void writeOrderForm(GenerationRun& run, const ProductRecord& product, int pageNo) {
    // Each hidden field is written by the lambda on its own line. The text values go through
    // quotedValue; the ID is the product's page number, and the price is the same formatted value
    // the table shows.
    const StyleRecord& style = run.generator.CurrentStyle;
    const PageRecord& page = run.generator.Page;
    const auto hidden = [&](std::string_view name, std::string_view value) {
        line(run, "<INPUT TYPE=", Q, "Hidden", Q, " NAME=", Q, name, Q, " VALUE=", Q, value, Q, ">",
             LF);
    };
    line(run, "<FORM ACTION=", Q, "/scripts/shopcart.asp", Q, " METHOD=", Q, "POST", Q,
         " ENCTYPE=", Q, "application/x-www-form-urlencoded", Q, ">", LF);
    line(run, "<BR><TABLE ALIGN=", Q, "CENTER", Q, " BGCOLOR=", Q, stored(style.BoxColor), Q,
         " BORDER=5", BorderColours(style), LF);
    hidden("ID", std::to_string(pageNo));
    hidden("Product", quotedValue(text(product.ProductName)));
    hidden("Price", priceText(product.UnitPrice));
    hidden("CurrSymb", quotedValue(text(page.CurrencySymbol)));
    hidden("CurrStr", quotedValue(text(page.CurrencyName)));
    // The quantity field allows three characters and starts at "001".
    line(run, "<TR><TH><FONT FACE=", Q, text(style.BoxFont), Q, " COLOR=", Q,
         stored(style.BoxTextColor), Q, ">", "Quantity<INPUT TYPE=", Q, "TEXT", Q, " SIZE=", Q,
         "3.5", Q, " MAXLENGTH=", Q, "3", Q, " NAME=", Q, "Quantity", Q, " VALUE=", Q, "001", Q,
         ">", LF);
    line(run, "<TR><TH><INPUT TYPE=", Q, "SUBMIT", Q, " VALUE=", Q, "Add to Shopping Cart", Q, ">",
         LF);
    line(run, "<TR><TH><INPUT TYPE=", Q, "RESET", Q, " VALUE=", Q, "Reset", Q, ">", LF);
    line(run, "</FONT></TABLE></FORM>");
}

// Writes Previous and Next links to the names WriteProductPages sets for this page. The control
// picture's cell sits between them only when the style names a control file.
void writeNavigationBox(GenerationRun& run) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const GeneratorState& g = run.generator;
    std::string control;
    if (!style.ControlFile.blank()) {
        const std::string picture = PublishMedia(run, style.ControlFile.raw());
        control =
            cat("<TH><IMG ALT=", picture, " ALIGN=CENTER WIDTH=64 HEIGHT=64 SRC=", picture, ">");
    }
    line(run, "<TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor), " BORDER=5",
         BorderColours(style), "<TR><TH><A HREF=", g.PrevPageName, ".html", ">", "Previous", "</A>",
         control, "<TH><A HREF=", g.NextPageName, ".html", ">", "Next....", "</A>",
         "<TH><FONT FACE=", Q, text(style.BoxFont), Q, " SIZE=", Q, stored(style.BoxTextSize), Q,
         "></FONT></TABLE>", LF);
}

// A fixed-width box holding only the link back to index.html.
void writeHomeBox(GenerationRun& run) {
    const StyleRecord& style = run.generator.CurrentStyle;
    line(run, "<TABLE ALIGN=CENTER BGCOLOR=", Q, stored(style.BoxColor), Q, " WIDTH=", Q, "120", Q,
         " BORDER = 5", BorderColours(style), "<TR><TH><A HREF=index.html>Home</A>",
         "<TH><FONT FACE=", Q, text(style.BoxFont), Q, " SIZE=", Q, stored(style.BoxTextSize), Q,
         "></FONT></TABLE>", LF);
}

// The picture returned by the upper sections is passed to the product table. The order form is
// added only with the shopCart option and when the product passes ListedOnHomePage.
void writeProductPage(GenerationRun& run, const ProductRecord& product, int pageNo) {
    const std::string picture =
        product_page::writeUpperSections(run, product, product_page::SoundForm::ProductPage);
    writeProductTable(run, product, picture);
    if (run.options.shopCart && ListedOnHomePage(run.generator.CurrentStyle)) {
        writeOrderForm(run, product, pageNo);
    }
    writeNavigationBox(run);
    writeHomeBox(run);
    line(run, "</BODY></HTML>");
}

}  // namespace

// Writes one page per named product. A blank record is skipped without using up a number. With H
// home-page products, for example 3, they take pages 1 to 3 and the others take 4, 5 and so on.
void WriteProductPages(GenerationRun& run) {
    GeneratorState& g = run.generator;
    g.ProductPageNo = 0;
    run.generator.Selection.PageKind = PageType::Product;
    const int homePageProducts = countHomePageProducts(run);
    int homePageNo = 0;
    int otherPageNo = 0;
    for (int r = 1; r <= SiteFiles::kProductCount; ++r) {
        const ProductRecord& product = SelectProduct(run, r);
        if (product.ProductName.blank()) continue;
        // Home-page products first, then the others, each in record order: the numbers the
        // home page and the Link3 page link to.
        const int n = ListedOnHomePage(run.generator.CurrentStyle)
                          ? ++homePageNo
                          : homePageProducts + ++otherPageNo;
        g.ProductPageNo = n;
        // Page 1's Previous link goes to index.html; any other page links to the page before it.
        g.PrevPageName = n == 1 ? "index" : std::to_string(n - 1);
        g.NextPageName =
            n == g.ListedProductCount || n == g.NamedProductCount ? "index" : std::to_string(n + 1);
        // The file name is the product page prefix followed by n and ".html".
        OpenPageFile(run, PageFileNo::Product,
                     paths::kProductPagePrefix + std::to_string(n) + ".html");
        writeProductPage(run, product, n);
        ClosePageFile(run, PageFileNo::Product);
    }
}

}  // namespace tarvomen::generator

// The single-product preview "C:\Tarvomen\test.html": the product page's upper sections in the
// style held in memory, a product table of its own, the control picture and a ruler.
#include "generator/generator.hpp"
#include "generator/product_sections.hpp"
#include "generator/template_text.hpp"

namespace tarvomen::generator {

using namespace tmpl;

namespace {

using product_page::line;

// Unlike the product page's, no cell of this table is closed with "</FONT>" and the price
// carries no currency.
void writePreviewTable(GenerationRun& run, const ProductRecord& product) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const std::string box = cat("<BR><TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor),
                                " BORDER=5", BorderColours(style));
    std::string_view cell;
    // Only the picture branch opens a row with "<TR>"; there the name gets its own font tag, built
    // from BoxFont, BoxTextColor and BoxTextSize. cell is the prefix reused for the quantity and
    // price cells, and it differs between the branches only by the space after "FACE=".
    if (!product.ProductImage.blank()) {
        const std::string picture = PublishMedia(run, product.ProductImage.raw(), true);
        line(run, box, "<TR><TH><IMG WIDTH=64 HEIGHT=64 SRC=", picture, ">", "<TH><FONT FACE=", Q,
             text(style.BoxFont), Q, " COLOR=", stored(style.BoxTextColor),
             " SIZE=", stored(style.BoxTextSize), ">", text(product.ProductName),
             "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.Description), LF);
        cell = "<TH><FONT FACE=";
    } else {
        line(run, box, "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.ProductName),
             "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.Description), LF);
        cell = "<TH><FONT FACE= ";
    }
    // Quantity and price cells appear only for values above zero, so a zero price or quantity is
    // left out.
    if (product.QuantityPerUnit > 0) {
        line(run, cell, BoxFontAttrs(style), "Quantity: ", std::to_string(product.QuantityPerUnit),
             LF);
    }
    if (product.UnitPrice.scaled > 0) {
        line(run, cell, BoxFontAttrs(style), "Price: ", priceText(product.UnitPrice), LF);
    }
    line(run, "</FONT></TABLE>", LF);
}

}  // namespace

// Writes the preview for the current product record. The standalone flag is cleared, the media
// tables and MediaSeq are reset, and the folders prepared. A style carried in run.carry takes
// precedence over loading one.
void WritePreviewPage(GenerationRun& run) {
    GeneratorState& g = run.generator;
    g.LinkPagesStandalone = false;
    ClearMediaTables(run);
    PrepareSiteFolders(run.shop.drive);
    g.MediaSeq = 0;
    g.Selection.PageKind = PageType::Product;
    if (run.carry.PreviewStyle) {
        g.CurrentStyle = *run.carry.PreviewStyle;
    } else {
        LoadStyle(run);
    }

    const ProductRecord& product = run.product(g.Selection.CurrentRecord);
    // A record with a blank product name gives a notice and no page. The state changes above have
    // already been made.
    if (product.ProductName.blank()) {
        run.result.notice = {"This record has not been selected - Enter a Product Name!",
                             "Tarvomen"};
        return;
    }

    // The preview uses the product page's file slot, but writes to kTestPage. The upper sections
    // use the Preview sound form.
    OpenPageFile(run, PageFileNo::Product, kTestPage);
    product_page::writeUpperSections(run, product, product_page::SoundForm::Preview);
    writePreviewTable(run, product);
    // The control picture is written only when the style names a control file.
    if (!g.CurrentStyle.ControlFile.blank()) {
        WriteControlPicture(run, PublishMedia(run, g.CurrentStyle.ControlFile.raw()));
    }
    WriteRuler(run);
    line(run, "</BODY></HTML>");
    ClosePageFile(run, PageFileNo::Product);
    run.result.shown = GenerationResult::Shown::TestPage;
    run.result.shownPage = kTestPage;
}

}  // namespace tarvomen::generator

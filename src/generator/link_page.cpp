// The Link2 and Link3 pages "C:\Tarvomen\Link2RR.html" and "C:\Tarvomen\Link3RR.html": title
// box, the page's picture and text, sound, the Link3 page's product list, a picture-and-heading
// box, a theme picture with text, a video and the way home. Every line goes straight to file 55.
#include "generator/generation_run.hpp"
#include "generator/generator.hpp"
#include "generator/template_text.hpp"
#include "generator/video_section.hpp"
#include "platform/cp1252.hpp"

namespace tarvomen::generator {

using namespace tmpl;

namespace {

constexpr PageFileNo kFile = PageFileNo::Link;

class LinkPage {
  public:
    // Binds references, not copies, into the generator state. page_ is g.LinkPage, which
    // WriteLinkPage fills before it builds this object, and style_ is g.CurrentStyle, so every
    // LoadStyle call later is seen through style_.
    LinkPage(GenerationRun& run, std::size_t i)
        : run_(run),
          g_(run.generator),
          page_(run.generator.LinkPage),
          style_(run.generator.CurrentStyle),
          i_(i) {}

    // The sections are written in page order. writePictureAndText must run before
    // writePictureAndHeading because it sets g_.LinkPictureUrl, which the later box reads again.
    void write() {
        writeHead();
        writeBodyTag();
        writeHeadingBox();
        writePictureAndText();
        writeSound();
        writeProductList();
        writePictureAndHeading();
        writeThemePicture();
        // The video section takes the Link2 or Link3 video text by i_, in the same way as the
        // other per-page fields.
        WriteVideoSection(run_, kFile, text(page_.LinkVideoText[i_]));
        line("<P ALIGN=CENTER><A HREF=index.html>Home</A></BODY></HTML>");
    }

  private:
    // Joins all pieces with cat into one string and writes it as a single page line to kFile.
    template <class... Pieces>
    void line(const Pieces&... pieces) {
        WritePageLine(run_, kFile, cat(pieces...));
    }
    void ruler() { WriteRuler(run_, kFile); }

    // When i_ is 0 the title is the page record's Link2 field; any other i_ gives Link3.
    std::string_view title() const { return text(i_ == 0 ? page_.Link2 : page_.Link3); }
    std::string_view heading() const { return text(page_.LinkHeading[i_]); }

    void writeHead() {
        // The browser title is the page heading, not the Link2/Link3 title; the title appears only
        // in the heading box.
        line("<HTML><HEAD><TITLE>", heading(), "</TITLE>", LF);
        line("</HEAD>", LF);
    }

    void writeBodyTag() {
        // BackgroundUrl is left empty when the style names no background file. The BODY tag below
        // still writes "BACKGROUND=", with nothing after it.
        g_.BackgroundUrl = style_.BackgroundFile.blank()
                               ? std::string()
                               : PublishMedia(run_, style_.BackgroundFile.raw());
        line("<BODY BGCOLOR=", Q, stored(style_.ScreenColor), Q, " VLINK=", Q,
             stored(style_.LinkColor), Q, " ALINK=", Q, stored(style_.ActiveLinkColor), Q,
             " BACKGROUND=", g_.BackgroundUrl, ">", LF);
    }

    void writeHeadingBox() {
        // A banner file becomes the heading table's background picture; without one the table is
        // filled with the style's box colour.
        if (!style_.BannerFile.blank()) {
            const std::string banner = PublishMedia(run_, style_.BannerFile.raw());
            line("<TABLE ALIGN=CENTER BACKGROUND=", banner, " BORDER=10", BorderColours(style_));
        } else {
            line("<TABLE ALIGN=CENTER BGColor=", stored(style_.BoxColor), " BORDER=10",
                 BorderColours(style_));
        }
        line("<TR><TH><FONT FACE=", BoxFontAttrs(style_));
        // The Link2/Link3 title goes in an H2, with the page heading below it in the same cell.
        line("<H2>", title(), "</H2>", heading(), "</FONT></TABLE>");
    }

    void writePictureAndText() {
        // The published picture address is kept in g_.LinkPictureUrl so that
        // writePictureAndHeading can show the same picture again.
        g_.LinkPictureUrl = page_.LinkImage[i_].blank()
                                ? std::string()
                                : PublishMedia(run_, page_.LinkImage[i_].raw(), true);
        const std::string_view picture = g_.LinkPictureUrl;
        const std::string_view body = text(page_.LinkText[i_]);
        // With neither a picture nor text, nothing is written, not even the ruler. Otherwise one
        // of three layouts follows: picture over text, text only, or picture only. The picture
        // address also serves as its ALT text.
        if (picture.empty() && body.empty()) return;
        line("<P><TABLE ALIGN=CENTER BGCOLOR=", stored(style_.ScreenColor), " BORDER=10",
             BorderColours(style_));
        if (!picture.empty() && !body.empty()) {
            line("<TR><TH><IMG ALT=", picture, " ALIGN=CENTER SRC=", picture, ">",
                 "<TR><TH><FONT FACE=", TextFontAttrs(style_));
            line(body, "</FONT></TABLE><P>", LF);
        } else if (!body.empty()) {
            line("<TR><TH><FONT FACE=", TextFontAttrs(style_));
            line(body, "<P></FONT></TABLE><P>", LF);
        } else {
            line("<TR><TH><IMG ALT=", picture, " ALIGN=CENTER SRC=", picture, ">", "</TABLE><P>",
                 LF);
        }
        ruler();
    }

    void writeSound() {
        // Without a sound file the section and its ruler are left out.
        if (style_.SoundFile.blank()) return;
        const std::string sound = PublishMedia(run_, style_.SoundFile.raw());
        line("<P ALIGN=CENTER><EMBED ALIGN=ABSMIDDLE WIDTH=", Q, "128", Q, " HEIGHT=", Q, "128", Q,
             " SRC=", sound, " ALT=", sound, " START=FILEOPEN", ">");
        ruler();
    }

    // The Link3 page lists the named products that are not on the home page, numbered on from
    // the home page's products; the Link2 page lists none.
    void writeProductList() {
        // Saves two selections: linkPage, for this page, and profile, a copy with the Home page
        // kind. The style can then be switched per row and the Link page selection and style
        // restored after the loop.
        g_.Selection.PageKind = PageType::Link;
        const PageSelection linkPage = g_.Selection;
        PageSelection profile = linkPage;
        profile.PageKind = PageType::Home;
        int base = 0;
        bool listed = false;
        // Counts the named products that pass ListedOnHomePage. The test is made after
        // SelectProduct for each record, as countHomePageProducts does, so that both agree on how
        // many pages the home page takes. For example, three such products give base 3.
        for (int r = 1; r <= SiteFiles::kProductCount; ++r) {
            if (!SelectProduct(run_, r).ProductName.blank() && ListedOnHomePage(style_)) ++base;
        }
        for (int r = 1; r <= SiteFiles::kProductCount; ++r) {
            const ProductRecord& product = SelectProduct(run_, r);
            // A row is written only for a named product not listed on the home page, and only on
            // the Link3 page (i_ 1). On the Link2 page every record is skipped, though each is
            // still selected.
            if (product.ProductName.blank() || ListedOnHomePage(style_) || i_ != 1) continue;
            listed = true;
            g_.ProductPictureUrl = product.ProductImage.blank()
                                       ? std::string()
                                       : PublishMedia(run_, product.ProductImage.raw(), true);
            // For a run started from the profile, the selection is switched to the Home kind and
            // the style reloaded before the row is written.
            if (run_.options.fromProfile) {
                g_.Selection = profile;
                LoadStyle(run_);
            }
            int k = 0;
            // On a standalone run the numbering continues from base: with base 3, the first row
            // links to 4.html and the next to 5.html. Otherwise the shared ListedProductCount is
            // raised, and its new value gives the page number.
            if (g_.LinkPagesStandalone) {
                k = ++base;
            } else {
                g_.ListedProductCount = static_cast<std::int16_t>(g_.ListedProductCount + 1);
                k = g_.ListedProductCount;
            }
            // The row links to "/tarvomen/k.html", the page number WriteProductPages gives the
            // same product.
            g_.ProductPageNo = k;
            writeProductRow(product, cat("/tarvomen/", std::to_string(k), ".html"));
        }
        // The Link page selection and its style are restored whether or not any row was written,
        // so the later sections use the Link page's style. The ruler follows only when a row was
        // written.
        g_.Selection = linkPage;
        LoadStyle(run_);
        if (listed) ruler();
    }

    // Writes a product row in one of two layouts. Without the normal option it is a bordered box
    // in the box colour, with the description's font cell on the link's line. With the normal
    // option it is a plain table, and the font cell goes on a line of its own.
    void writeProductRow(const ProductRecord& product, const std::string& address) {
        const std::string_view picture = g_.ProductPictureUrl;
        // With a picture the link cell continues the picture's row.
        const std::string_view linkCell = picture.empty() ? "<TR><TH><A HREF=" : "<TH><A HREF=";
        if (!run_.options.normal) {
            line("<P><TABLE ALIGN=CENTER BGColor=", stored(style_.BoxColor), " BORDER=5",
                 BorderColours(style_));
            writeRowPicture();
            line(linkCell, address, ">", text(product.ProductName), "</A>",
                 "<TH><FONT FACE= ", BoxFontAttrs(style_));
        } else {
            line("<P><TABLE ALIGN=CENTER>");
            writeRowPicture();
            line(linkCell, address, ">", text(product.ProductName), "</A>");
            line("<TH><FONT FACE= ", BoxFontAttrs(style_));
        }
        line(text(product.Description), "</FONT></TABLE>", LF);
    }

    // Opens the row with a 40 by 40 picture; it writes nothing when the product has no picture.
    void writeRowPicture() {
        const std::string_view picture = g_.ProductPictureUrl;
        if (picture.empty()) return;
        line("<TR><TH><IMG ALT=", picture, " WIDTH=40 HEIGHT=40 SRC=", picture, ">");
    }

    // This box is always written, even with no picture. It shows the picture from
    // writePictureAndText at 64 by 64, then the heading.
    void writePictureAndHeading() {
        line("<BR><P><TABLE ALIGN=CENTER BGCOLOR=", stored(style_.BoxColor), " BORDER=5",
             BorderColours(style_));
        if (!g_.LinkPictureUrl.empty()) {
            line("<TR><TH><IMG WIDTH=64 HEIGHT=64 SRC=", g_.LinkPictureUrl, ">");
        }
        line("<TR><TH><FONT FACE=", BoxFontAttrs(style_), heading());
        line("</FONT></TABLE>", LF);
        ruler();
    }

    // The theme picture and the page's picture text share one box in up to three layouts. The
    // image is published only in the branches that use it. With neither present, nothing is
    // written, not even the ruler.
    void writeThemePicture() {
        const bool hasImage = !style_.ImageFile.blank();
        const std::string_view imageText = text(page_.LinkImageText[i_]);
        const std::string box = cat("<P><TABLE ALIGN=CENTER BGCOLOR=", stored(style_.BoxColor),
                                    " BORDER=5", BorderColours(style_));
        if (hasImage && !imageText.empty()) {
            const std::string image = PublishMedia(run_, style_.ImageFile.raw());
            line(box, "<TR><TH><IMG ALT=", image, " Align = LEFT SRC=", image, ">");
            line("<TH><FONT FACE=", BoxFontAttrs(style_), imageText);
            line("</FONT></TABLE><BR>", LF);
        } else if (!imageText.empty()) {
            line(box);
            line("<TR><TH><FONT FACE=", BoxFontAttrs(style_), imageText);
            line("</TABLE><BR>", LF);
        } else if (hasImage) {
            const std::string image = PublishMedia(run_, style_.ImageFile.raw());
            line(box, "<TR><TH><IMG ALT=", image, " Align = LEFT SRC=", image, "></TABLE><BR>", LF);
        } else {
            return;
        }
        ruler();
    }

    GenerationRun& run_;
    GeneratorState& g_;
    // Refers to g.LinkPage, which WriteLinkPage sets for the current record.
    const PageRecord& page_;
    const StyleRecord& style_;  // whichever style is loaded
    std::size_t i_;             // 0 the Link2 page, 1 the Link3 page
};

}  // namespace

// Writes the Link2 or Link3 page for the current record. The style and media tables are prepared
// first, and so is a standalone run's folder set. The page is written only for link number 2 or 3
// with a non-blank title, and the result reports a standalone run.
void WriteLinkPage(GenerationRun& run) {
    GeneratorState& g = run.generator;
    PageSelection& selection = g.Selection;
    selection.PageKind = PageType::Link;
    LoadStyle(run);
    ClearMediaTables(run);
    // Only a standalone run resets the product page counter and prepares the site folders.
    if (g.LinkPagesStandalone) {
        g.ProductPageNo = 0;
        PrepareSiteFolders(run.shop.drive);
    }
    g.LinkPage = run.page(selection.CurrentRecord);
    // For any other link number the function returns here without a notice or a file. The style,
    // media tables and g.LinkPage have already been changed by then.
    if (selection.LinkNo != 2 && selection.LinkNo != 3) return;

    const std::string n = std::to_string(selection.LinkNo);
    const FixedText<50>& title = selection.LinkNo == 2 ? g.LinkPage.Link2 : g.LinkPage.Link3;
    // A blank Link2/Link3 title stops the run with a notice before any file is opened.
    if (title.blank()) {
        run.result.notice = {"Enter Link" + n + " in PROFILE first!",
                             "Tarvomen - Link" + n + " Empty!"};
        return;
    }
    const std::string record = std::to_string(selection.CurrentRecord);
    // The file name is the prefix, the link number and the record number written twice. For
    // example, link 3 on record 7 gives the prefix followed by "377.html".
    g.LinkPagePath = paths::kLinkPagePrefix + n + record + record + ".html";
    OpenPageFile(run, kFile, g.LinkPagePath);
    LinkPage(run, selection.LinkNo == 2 ? 0 : 1).write();
    ClosePageFile(run, kFile);

    // The standalone flag is cleared only here, after a page has been written. The early returns
    // above leave it set.
    if (g.LinkPagesStandalone) {
        g.LinkPagesStandalone = false;
        run.result.shown = GenerationResult::Shown::LinkPage;
        // The path is converted from CP1252 to UTF-8 for the result.
        run.result.shownPage = cp1252::toUtf8(g.LinkPagePath);
    }
}

}  // namespace tarvomen::generator

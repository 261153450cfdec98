/*
 * Writes the upper part of a product page into a GenerationRun: the HTML head, the body tag, a
 * centred heading box, a picture and body-text table, a theme picture box, an optional embedded
 * sound and a video box. Each section takes its look from run.generator.CurrentStyle and its words
 * from the ProductRecord. Each media file goes through PublishMedia, and the returned string
 * becomes the SRC. writeUpperSections calls the sections in page order and returns the published
 * product picture. A section with nothing to show writes nothing, and the picture, theme and video
 * boxes end with WriteRuler only when they wrote a box.
 */
#include "generator/product_sections.hpp"

#include "generator/generator.hpp"
#include "generator/template_text.hpp"

namespace tarvomen::generator::product_page {

using namespace tmpl;

namespace {

void writeHead(GenerationRun& run, const ProductRecord& product) {
    line(run, "<HTML><HEAD><TITLE>", text(product.ProductName), "</TITLE>", LF);
    line(run, "</HEAD>", LF);
}

void writeBodyTag(GenerationRun& run) {
    const StyleRecord& style = run.generator.CurrentStyle;
    // BackgroundUrl is assigned in both branches, so a value left from an earlier page is
    // overwritten before WriteBodyTag runs.
    run.generator.BackgroundUrl = style.BackgroundFile.blank()
                                      ? std::string()
                                      : PublishMedia(run, style.BackgroundFile.raw());
    WriteBodyTag(run);
}

void writeHeadingBox(GenerationRun& run, const ProductRecord& product) {
    const StyleRecord& style = run.generator.CurrentStyle;
    // A banner image becomes the table BACKGROUND. Without one, BoxColor fills the box, and only
    // that branch adds a trailing <P>.
    if (!style.BannerFile.blank()) {
        const std::string banner = PublishMedia(run, style.BannerFile.raw());
        line(run, "<TABLE ALIGN=CENTER BACKGROUND=", banner, " BORDER=10", BorderColours(style),
             "<TR><TH><FONT FACE=", BoxFontAttrs(style), "<H2>", text(product.ProductName), "</H2>",
             text(product.Description), "</FONT></TABLE>", LF);
    } else {
        line(run, "<TABLE ALIGN=CENTER BGColor=", stored(style.BoxColor), " BORDER=10",
             BorderColours(style), "<TR><TH><FONT FACE=", BoxFontAttrs(style), "<H2>",
             text(product.ProductName), "</H2>", text(product.Description), "</FONT></TABLE><P>",
             LF);
    }
}

// Returns the published product image, or an empty string when the product has none. With both a
// picture and body text, the picture row comes first and the text row below it. With only one of
// them, the box gets a single row.
std::string writePictureAndBodyText(GenerationRun& run, const ProductRecord& product) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const std::string picture = product.ProductImage.blank()
                                    ? std::string()
                                    : PublishMedia(run, product.ProductImage.raw(), true);
    const std::string_view body = text(product.BodyText);
    const std::string box = cat("<P><TABLE ALIGN=CENTER BGCOLOR=", stored(style.ScreenColor),
                                " BORDER=10", BorderColours(style));
    if (!picture.empty() && !body.empty()) {
        line(run, box, "<TR><TH><IMG ALIGN=CENTER SRC=", picture, ">",
             "<TR><TH><FONT FACE=", TextFontAttrs(style), body, "</FONT></TABLE>", LF);
    } else if (!picture.empty()) {
        line(run, box, "<TR><TH><IMG ALIGN=CENTER SRC=", picture, "></TABLE>", LF);
    } else if (!body.empty()) {
        line(run, box, "<TR><TH><FONT FACE=", TextFontAttrs(style), body, "</FONT></TABLE>", LF);
    } else {
        // Neither picture nor text: the early return skips the ruler, and the picture returned is
        // empty.
        return picture;
    }
    WriteRuler(run);
    return picture;
}

// The theme image comes from the style and its caption from the product. When both are present
// they share one row, as two cells side by side.
void writeThemePicture(GenerationRun& run, const ProductRecord& product) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const bool hasImage = !style.ImageFile.blank();
    const bool hasText = !product.ImageText.blank();
    const std::string box = cat("<P><TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor),
                                " BORDER=5", BorderColours(style));
    if (hasImage && hasText) {
        // The image is published only in the branches that show it, so a style image is not
        // published when nothing uses it.
        const std::string image = PublishMedia(run, style.ImageFile.raw());
        line(run, box, "<TR><TH><IMG ALIGN=CENTER SRC=", image, ">",
             "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.ImageText),
             "</FONT></TABLE><BR>", LF);
    } else if (hasText) {
        line(run, box, "<TH><FONT FACE= ", BoxFontAttrs(style), text(product.ImageText),
             "</FONT></TABLE><BR>", LF);
    } else if (hasImage) {
        const std::string image = PublishMedia(run, style.ImageFile.raw());
        line(run, box, "<TR><TH><IMG ALIGN=CENTER SRC=", image, "></TABLE>", LF);
    } else {
        return;
    }
    WriteRuler(run);
}

void writeSound(GenerationRun& run, SoundForm form) {
    const StyleRecord& style = run.generator.CurrentStyle;
    // A style without a sound file writes nothing.
    if (style.SoundFile.blank()) return;
    const std::string sound = PublishMedia(run, style.SoundFile.raw());
    // A product page embeds the sound with no size. Any other SoundForm gets a quoted 128 by 128
    // box.
    if (form == SoundForm::ProductPage) {
        line(run, "<P ALIGN=CENTER><EMBED", " SRC=", sound, " ALT=", sound, " START=FILEOPEN", ">");
    } else {
        line(run, "<P ALIGN=CENTER><EMBED ALIGN=ABSMIDDLE WIDTH=", Q, "128", Q, " HEIGHT=", Q,
             "128", Q, " SRC=", sound, " ALT=", sound, " START=FILEOPEN", ">");
    }
}

void writeVideo(GenerationRun& run, const ProductRecord& product) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const bool hasFile = !style.VideoFile.blank();
    const bool hasText = !product.VideoText.blank();
    const std::string box = cat("<TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor), " BORDER=5",
                                BorderColours(style));
    // The video file comes from the style and the caption from the product. With both, the video
    // row sits above the caption row.
    if (hasText && hasFile) {
        const std::string video = PublishMedia(run, style.VideoFile.raw());
        line(run, box, "<TR><TH ALIGN=LEFT><EMBED SRC=", video, " ALT=", video, " LOOP=INFINITE",
             " START=FILEOPEN", ">", "<TR><TH><FONT FACE= ", BoxFontAttrs(style),
             text(product.VideoText), "</FONT></TABLE><BR>", LF);
    } else if (hasText) {
        // COLOR and SIZE unquoted in this box.
        line(run, box, "<TR><TH><FONT FACE = ", Q, text(style.BoxFont), Q,
             " COLOR=", stored(style.BoxTextColor), " SIZE=", stored(style.BoxTextSize), ">",
             text(product.VideoText), "</FONT></TABLE><BR>", LF);
    } else if (hasFile) {
        const std::string video = PublishMedia(run, style.VideoFile.raw());
        line(run, box, "<TR><TH ALIGN=CENTER><EMBED SRC=", video, " ALT=", video, " LOOP=INFINITE",
             " START=FILEOPEN", ">", "</TABLE><BR>", LF);
    } else {
        return;
    }
    WriteRuler(run);
}

}  // namespace

// The calls run in page order because each one writes its lines straight into the run.
std::string writeUpperSections(GenerationRun& run, const ProductRecord& product, SoundForm sound) {
    writeHead(run, product);
    writeBodyTag(run);
    writeHeadingBox(run, product);
    std::string picture = writePictureAndBodyText(run, product);
    writeThemePicture(run, product);
    writeSound(run, sound);
    writeVideo(run, product);
    return picture;
}

}  // namespace tarvomen::generator::product_page

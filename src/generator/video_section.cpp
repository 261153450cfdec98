/*
 * Writes the video box of a page: a centred, bordered table in the current style's box colour that
 * holds an embedded, looping video published from the style's video file, the given text, or both,
 * followed by a ruler. With neither a file nor any text it writes nothing, not even the ruler.
 */
#include "generator/video_section.hpp"

#include "generator/template_text.hpp"

namespace tarvomen::generator {

using namespace tmpl;

void WriteVideoSection(GenerationRun& run, PageFileNo file, std::string_view videoText) {
    const StyleRecord& style = run.generator.CurrentStyle;
    const auto line = [&](const auto&... pieces) { WritePageLine(run, file, cat(pieces...)); };
    const bool hasFile = !style.VideoFile.blank();
    const std::string box = cat("<TABLE ALIGN=CENTER BGCOLOR=", stored(style.BoxColor), " BORDER=5",
                                BorderColours(style));
    // With both a file and text, the table opens on a line of its own, and the embed row and the
    // text row follow as a second page line.
    if (hasFile && !videoText.empty()) {
        const std::string video = PublishMedia(run, style.VideoFile.raw());
        line(box, LF);
        line("<TR><TH><EMBED", " SRC=", video, " ALT=", video, " LOOP=INFINITE", " START=FILEOPEN",
             ">", "<TR><TH><FONT FACE= ", BoxFontAttrs(style), videoText, "</FONT></TABLE><BR>",
             LF);
    } else if (!videoText.empty()) {
        line(box, "<TR><TH><FONT FACE= ", BoxFontAttrs(style), videoText, "</FONT></TABLE><BR>",
             LF);
    } else if (hasFile) {
        const std::string video = PublishMedia(run, style.VideoFile.raw());
        line(box, "<TR><TH ALIGN=CENTER><EMBED SRC=", video, " ALT=", video, " LOOP=INFINITE",
             " START=FILEOPEN", ">", "</TABLE><BR>", LF);
    } else {
        return;
    }
    WriteRuler(run, file);
}

}  // namespace tarvomen::generator

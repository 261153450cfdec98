/*
 * Reads and writes the style record of the selected page. It turns the ten StyleIndex list
 * positions into stored colour codes, font names and size digits. The record number comes from the
 * selection, so callers set the selection first.
 */
#include "store/style_ops.hpp"

#include <string>

#include "platform/cp1252.hpp"

namespace tarvomen {
namespace {

// A position outside the colour table gives an empty code rather than failing.
std::string colourAt(const AppState& state, int position) {
    if (position < 0 || position >= kColorCount) return {};
    return state.ColorCodes[static_cast<std::size_t>(position)].code;
}

std::string fontAt(const AppState& state, int position) {
    if (!state.services.fonts) return {};
    // Font names of the list are all representable in Windows-1252.
    return cp1252::fromUtf8(state.services.fonts->nameAt(position), "the font name");
}

// The size position as stored: position + 1 in decimal, cut to one character.
std::string sizeAt(int position) {
    // Position 5 stores "6"; position 9 gives "10", cut to "1".
    return std::to_string(position + 1).substr(0, 1);
}

}  // namespace

void FillColorText(AppState& state) {
    state.ColorCodes = standardColorCodes();
}

std::int32_t GetMediaKey(const PageSelection& selection) {
    return StyleRecordNo(selection).value_or(0);
}

StyleRecord GetMediaParm(const AppState& state) {
    return state.files.readStyle(GetMediaKey(state.Selection));
}

// StyleIndex positions 0 to 9 map to screen, link, active link, box and box text colours, then box
// font, box size, text colour, text size and text font.
StyleRecord BuildStyleRecord(const AppState& state, const StyleRecord& current) {
    StyleRecord record = current;  // RecordNo, media names, folder, LinkToProfile
    const auto& index = current.StyleIndex;
    record.ScreenColor.assign(colourAt(state, index[0]));
    record.LinkColor.assign(colourAt(state, index[1]));
    record.ActiveLinkColor.assign(colourAt(state, index[2]));
    record.BoxColor.assign(colourAt(state, index[3]));
    record.BoxTextColor.assign(colourAt(state, index[4]));
    record.BoxFont.assign(fontAt(state, index[5]));
    record.BoxTextSize.assign(sizeAt(index[6]));
    record.TextColor.assign(colourAt(state, index[7]));
    record.TextSize.assign(sizeAt(index[8]));
    record.TextFont.assign(fontAt(state, index[9]));
    return record;
}

void PutMediaParm(AppState& state, const StyleRecord& style) {
    state.files.writeStyle(GetMediaKey(state.Selection), BuildStyleRecord(state, style));
}

void BlankMedia(StyleRecord& style) {
    for (auto* field : {&style.BackgroundFile, &style.BannerFile, &style.RulerFile,
                        &style.ImageFile, &style.ControlFile, &style.SoundFile, &style.VideoFile}) {
        field->assign("");
    }
    style.MediaFolder.assign("");
}

Question CleanMediaQuestion() {
    return Question{"Will overwrite old Media Parms", "Tarvomen MediaPick"};
}

// Reads, blanks and writes back the same record, so only the media names and folder change.
void DoCleanMedia(AppState& state) {
    const std::int32_t key = GetMediaKey(state.Selection);
    StyleRecord record = state.files.readStyle(key);
    BlankMedia(record);
    state.files.writeStyle(key, record);
}

void CopyStyleToAllProducts(AppState& state) {
    // The page kind is switched to Product before reading, so the record copied is the selected
    // product's; the selection stays Product afterwards.
    state.Selection.PageKind = PageType::Product;
    StyleRecord record = BuildStyleRecord(state, GetMediaParm(state));
    // Each of the thirty copies is written with RecordNo 0, not its own number.
    record.RecordNo = 0;
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) state.files.writeStyle(n, record);
}

}  // namespace tarvomen

#pragma once

#include <cstdint>

#include "store/app_state.hpp"
#include "store/result.hpp"

namespace tarvomen {

// Fills `ColorCodes` with the fifteen colours.
void FillColorText(AppState& state);

// The style record number of the selected page (StyleRecordNo); 0, no record, for a kind outside
// the three.
std::int32_t GetMediaKey(const PageSelection& selection);

// Reads the style record of the selected page: the current style of a window that works on it.
StyleRecord GetMediaParm(const AppState& state);

// The record that `style` stands for: StyleIndex as held, colours, fonts and sizes derived from
// it, the media names, folder and LinkToProfile copied, RecordNo as last read.
StyleRecord BuildStyleRecord(const AppState& state, const StyleRecord& style);

// Writes `style` to the style record of the selected page, derived as BuildStyleRecord.
void PutMediaParm(AppState& state, const StyleRecord& style);

// The question to ask before DoCleanMedia, "Will overwrite old Media Parms" (OK and Cancel:
// Cancel, or closing the box, is not to clean).
Question CleanMediaQuestion();

// Empties the seven media names and the folder of `style`.
void BlankMedia(StyleRecord& style);
// Empties the seven media names and the folder of the selected page's style record.
void DoCleanMedia(AppState& state);

// Copies the style of product `CurrentRecord` to all thirty product records.
void CopyStyleToAllProducts(AppState& state);

}  // namespace tarvomen

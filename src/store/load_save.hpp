#pragma once

#include <string>
#include <vector>

#include "store/app_state.hpp"
#include "store/field_table.hpp"
#include "store/result.hpp"

namespace tarvomen {

// The three editors never touch the record files: they fill their lists, load a record into
// their boxes and save the boxes back through these operations, which also keep the page
// selection state (`CurrentRecord`, `LinkRecordNo`, `LinkNo`, `LinkIndex`) up to date.
// Values at this boundary are UTF-8; records hold Windows-1252.

// What an editor shows of a record: its entry boxes by index, the body text and the image path
// for the preview (trimmed; empty when there is none).
struct FieldValues {
    std::vector<std::string> boxes;
    std::string body;
    std::string picture;
};

// The number of entry boxes of each editor (the field table's boxes).
inline constexpr int kPageBoxCount = fields::boxCount(fields::Editor::Profile);
inline constexpr int kProductBoxCount = fields::boxCount(fields::Editor::Product);
inline constexpr int kLinkBoxCount = fields::boxCount(fields::Editor::LinkPage1);

// List filling. Filling never changes `CurrentRecord`.

// The page-record list: "1" followed by the 50-character domain name as stored. The start
// window shows it as its F.T.P. list while `ListProfileSwitch` is 1, the profile editor
// otherwise; the switch is 0 afterwards.
std::vector<std::string> PageListLines(AppState& state);

// The product list: for n = 1 to 30, n followed by the 40-character product name as stored.
std::vector<std::string> ProductListLines(AppState& state);

// The two link lists: reads page record 1 into `LinkPage` and gives the line of each link page,
// "1" + domain name + "-" + Link2 (first list) or Link3 (second list), trimmed. `LinkNo` is 0
// afterwards.
struct LinkListLines {
    std::string first;
    std::string second;
};
LinkListLines FillLinkLists(AppState& state);

// Loading line `line` (from 0) of a list. Each box shows its field as the field table says.

// The page record: boxes 0-16 without trailing blanks, 17 and 18 as stored, the body trimmed.
FieldValues LoadPage(AppState& state, int line);
// A product: `CurrentRecord` <- line + 1; quantity and price as plain decimal text.
FieldValues LoadProduct(AppState& state, int line);
// A link page: `list` is 0 for the first list (link page 1), 1 for the second.
FieldValues LoadLink(AppState& state, int list, int line);

// Saving takes two steps, with the editor's Yes/No question between them.
//
// Staging stores the boxes and the body text into a copy of the record as loaded, by the field
// rules (store/field_rules.hpp). The first value a field does not take (a character that
// Windows-1252 cannot hold, a quantity or price that is not wholly a number or lies outside its
// range, a picture that is not one) refuses the save: the refusal names the field and the value,
// and its box (nothing when it was the body text). Nothing is written or changed by staging.
Result<PageRecord> StagePage(const AppState& state, const FieldValues& values);
Result<ProductRecord> StageProduct(const AppState& state, const FieldValues& values);
// The link page selected by `LinkNo`.
Result<PageRecord> StageLink(const AppState& state, const FieldValues& values);

// Writing a staged record, which becomes the editor's copy; returns the status line ("Profile
// ... Updated o.k.!"). The caller fills its list again.
// The page record (record 1).
std::string WritePage(AppState& state, const PageRecord& record);
// Product line `line` + 1, with its RecordNo set.
std::string WriteProduct(AppState& state, int line, ProductRecord record);
// The link page selected by `LinkNo` into record `LinkRecordNo`.
std::string WriteLink(AppState& state, const PageRecord& record);

}  // namespace tarvomen

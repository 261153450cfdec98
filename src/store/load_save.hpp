#pragma once

#include <string>
#include <vector>

#include "store/app_state.hpp"
#include "store/field_table.hpp"
#include "store/result.hpp"

namespace tarvomen {

// The three editors never touch the record files: they fill their lists, load a record into
// their boxes and save the boxes back through these operations, which also keep the page
// selection state (`CurrentRecord`, `LinkRecordNo`, `LinkNo`, `LinkIndex`) up to date. The
// product and link editors keep their copy of the record as loaded or last written and hand it
// in; the profile editor's copy is the shared `Page`, which the pickers generate from.
// Values at this boundary are UTF-8; records hold Windows-1252.

// What an editor shows of a record: its entry boxes by index, the body text and the image path
// for the preview (trimmed; empty when there is none).
struct FieldValues {
    std::vector<std::string> boxes;
    std::string body;
    std::string picture;
};

// A record as loaded, which becomes the editor's copy, and what the editor shows of it.
template <class Record>
struct Loaded {
    Record record;
    FieldValues values;
};

// The number of entry boxes of each editor (the field table's boxes).
inline constexpr int kPageBoxCount = fields::boxCount(fields::Editor::Profile);
inline constexpr int kProductBoxCount = fields::boxCount(fields::Editor::Product);
inline constexpr int kLinkBoxCount = fields::boxCount(fields::Editor::LinkPage1);

// List filling. Filling never changes `CurrentRecord`.

// The page-record list: "1" followed by the 50-character domain name as stored, which the start
// window shows as its F.T.P. list and the profile editor as its record list.
std::vector<std::string> PageListLines(const AppState& state);

// The product list: for n = 1 to 30, n followed by the 40-character product name as stored.
std::vector<std::string> ProductListLines(const AppState& state);

// The two link lists: reads page record 1, the link editor's copy until a link page is loaded,
// and gives the line of each link page, "1" + domain name + "-" + Link2 (first list) or Link3
// (second list), trimmed. `LinkNo` is 0 afterwards.
struct LinkListLines {
    PageRecord page;
    std::string first;
    std::string second;
};
LinkListLines FillLinkLists(AppState& state);

// Loading line `line` (from 0) of a list. Each box shows its field as the field table says.

// The page record: boxes 0-16 without trailing blanks, 17 and 18 as stored, the body trimmed.
FieldValues LoadPage(AppState& state, int line);
// A product: `CurrentRecord` <- line + 1; quantity and price as plain decimal text.
Loaded<ProductRecord> LoadProduct(AppState& state, int line);
// A link page: `list` is 0 for the first list (link page 1), 1 for the second.
Loaded<PageRecord> LoadLink(AppState& state, int list, int line);

// Saving takes two steps, with the editor's Yes/No question between them.
//
// Staging stores the boxes and the body text into a copy of the editor's record, by the field
// rules (store/field_rules.hpp). The first value a field does not take (a character that
// Windows-1252 cannot hold, a quantity or price that is not wholly a number or lies outside its
// range, a picture that is not one) refuses the save: the refusal names the field and the value,
// and its box (nothing when it was the body text). Nothing is written or changed by staging.
Result<PageRecord> StagePage(const AppState& state, const FieldValues& values);
Result<ProductRecord> StageProduct(const AppState& state, const ProductRecord& loaded,
                                   const FieldValues& values);
// The link page selected by `LinkNo`.
Result<PageRecord> StageLink(const AppState& state, const PageRecord& loaded,
                             const FieldValues& values);

// Writing a staged record, which becomes the editor's copy; returns the status line ("Profile
// ... Updated o.k.!"). The caller fills its list again.
// The page record (record 1), into `Page`.
std::string WritePage(AppState& state, const PageRecord& record);
// Product line `line` + 1: its RecordNo is set in `record`, then it is written.
std::string WriteProduct(AppState& state, int line, ProductRecord& record);
// The link page selected by `LinkNo` into record `LinkRecordNo`.
std::string WriteLink(AppState& state, const PageRecord& record);

}  // namespace tarvomen

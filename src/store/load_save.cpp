/*
 * Moves records between the site files and the editors' boxes. Loading walks a record's fields
 * through the field table and keeps only one editor's entries, turning each value into box, body
 * or picture text. Staging sends that editor's boxes back through storeField into a copy of the
 * record and stops at the first refusal. Writing puts the staged record into its file slot. The
 * selection state in AppState ties the steps together: LoadLink sets LinkNo and LinkRecordNo,
 * StageLink and WriteLink read them, and FillLinkLists resets LinkNo to 0.
 */
#include "store/load_save.hpp"

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/cp1252.hpp"
#include "store/field_rules.hpp"
#include "store/field_text.hpp"

namespace tarvomen {
namespace {

using fields::Editor;

std::string utf8(std::string_view cp1252) {
    return cp1252::toUtf8(cp1252);
}

// A stored value as an editor's box shows it.
template <class Value>
std::string shownText(const Value& value, fields::Shown shown) {
    // Fixed-width text types are told apart by their kWidth member; every other value takes its
    // plain field text.
    if constexpr (requires { Value::kWidth; }) {
        switch (shown) {
            case fields::Shown::Trimmed:
                return utf8(value.trimmed());
            case fields::Shown::RightTrimmed:
                return utf8(value.rtrimmed());
            case fields::Shown::AsStored:
                break;
        }
        // AsStored keeps the padding blanks, so the box shows the field at its full stored width.
        return utf8(value.raw());
    } else {
        return fields::text(value);
    }
}

// The boxes, body text and picture of `editor` for `record`.
template <class Record>
FieldValues shownValues(const Record& record, Editor editor) {
    FieldValues values;
    // Sized to the editor's box count first, so each entry can be assigned straight to its box
    // index.
    values.boxes.resize(static_cast<std::size_t>(fields::boxCount(editor)));
    fields::forEach(record, [&](const fields::Field& field, const auto& value) {
        for (const fields::Entry& entry : field.entries) {
            if (entry.editor != editor) continue;
            std::string shown = shownText(value, entry.shown);
            if (entry.box == fields::kBodyBox) {
                values.body = std::move(shown);
            } else {
                values.boxes[static_cast<std::size_t>(entry.box)] = std::move(shown);
            }
            // A picture field also fills the preview, shown with a value-initialized Shown, once
            // for each of its entries in this editor.
            if (field.rule == fields::Rule::Picture) values.picture = shownText(value, {});
        }
    });
    return values;
}

const std::string& boxValue(const FieldValues& values, int box) {
    static const std::string empty;
    const auto i = static_cast<std::size_t>(box);
    // An index outside the boxes gives an empty string, so staging from too few boxes stores those
    // fields as empty; a negative box becomes a huge size_t and lands here too.
    return i < values.boxes.size() ? values.boxes[i] : empty;
}

// Stores the boxes of `editor` and then its body text into `record` by the field rules; the
// first value a field does not take refuses it.
template <class Record>
Result<Record> staged(const AppState& state, Record record, const FieldValues& values,
                      Editor editor) {
    // Boxes are stored in boxesOf order, and the record is taken by value, so a refusal leaves the
    // caller's copy untouched.
    for (const fields::EditorBox& box : fields::boxesOf(editor)) {
        const int index = box.entry->box;
        const bool body = index == fields::kBodyBox;
        const Result<fields::CutToWidth> stored = fields::storeField(
            state, record, box.field->name, body ? values.body : boxValue(values, index));
        if (!stored) {
            // The refusal carries the box index, or no index when the body text was refused.
            return Refusal{stored.refusal().message,
                           body ? std::nullopt : std::optional<int>(index)};
        }
    }
    return record;
}

Editor linkEditor(const AppState& state) {
    // A LinkNo of 2 means the first list (LinkPage1); anything else selects LinkPage2, including
    // the 0 that FillLinkLists leaves.
    return state.Selection.LinkNo == 2 ? Editor::LinkPage1 : Editor::LinkPage2;
}

std::string status(std::string_view what, std::string_view cp1252Name) {
    // For example, status("Detail ", name) gives "Detail ", then the blank-trimmed name in UTF-8,
    // then " Updated o.k.!".
    return std::string(what) + utf8(trimBlanks(cp1252Name)) + " Updated o.k.!";
}

}  // namespace

std::vector<std::string> PageListLines(const AppState& state) {
    const PageRecord record = state.files.readPage(1);
    // Only record 1 is listed, with its domain name untrimmed.
    return {"1" + utf8(record.DomainName.raw())};
}

std::vector<std::string> ProductListLines(const AppState& state) {
    std::vector<std::string> lines;
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        lines.push_back(std::to_string(n) + utf8(state.files.readProduct(n).ProductName.raw()));
    }
    return lines;
}

LinkListLines FillLinkLists(AppState& state) {
    PageRecord page = state.files.readPage(1);
    const std::string site = "1" + utf8(page.DomainName.trimmed()) + "-";
    // Clears the link selection until LoadLink picks a list.
    state.Selection.LinkNo = 0;
    std::string first = site + utf8(page.Link2.trimmed());
    std::string second = site + utf8(page.Link3.trimmed());
    return {std::move(page), std::move(first), std::move(second)};
}

FieldValues LoadPage(AppState& state, int line) {
    state.Selection.CurrentRecord = line + 1;
    state.Page = state.files.readPage(state.Selection.CurrentRecord);
    return shownValues(state.Page, Editor::Profile);
}

Loaded<ProductRecord> LoadProduct(AppState& state, int line) {
    state.Selection.CurrentRecord = line + 1;
    ProductRecord product = state.files.readProduct(state.Selection.CurrentRecord);
    FieldValues values = shownValues(product, Editor::Product);
    return {std::move(product), std::move(values)};
}

Loaded<PageRecord> LoadLink(AppState& state, int list, int line) {
    state.Selection.LinkRecordNo = line + 1;
    // List 0 maps to LinkNo 2 and LinkIndex 0; any other list maps to LinkNo 3 and LinkIndex 1.
    state.Selection.LinkNo = static_cast<std::int16_t>(list == 0 ? 2 : 3);
    PageRecord page = state.files.readPage(state.Selection.LinkRecordNo);
    state.Selection.LinkIndex = static_cast<std::int16_t>(state.Selection.LinkNo == 2 ? 0 : 1);
    FieldValues values = shownValues(page, linkEditor(state));
    return {std::move(page), std::move(values)};
}

Result<PageRecord> StagePage(const AppState& state, const FieldValues& values) {
    // Stages into a copy of the shared Page, which stays as it was until WritePage.
    return staged(state, state.Page, values, Editor::Profile);
}

Result<ProductRecord> StageProduct(const AppState& state, const ProductRecord& loaded,
                                   const FieldValues& values) {
    return staged(state, loaded, values, Editor::Product);
}

Result<PageRecord> StageLink(const AppState& state, const PageRecord& loaded,
                             const FieldValues& values) {
    return staged(state, loaded, values, linkEditor(state));
}

std::string WritePage(AppState& state, const PageRecord& record) {
    // Always record 1, whichever line was loaded.
    state.Selection.CurrentRecord = 1;
    state.Page = record;
    state.files.writePage(state.Selection.CurrentRecord, state.Page);
    return status("Profile ", state.Page.DomainName.raw());
}

std::string WriteProduct(AppState& state, int line, ProductRecord& record) {
    state.Selection.CurrentRecord = line + 1;
    fields::setRecordNo(record, state.Selection.CurrentRecord);
    state.files.writeProduct(state.Selection.CurrentRecord, record);
    return status("Detail ", record.ProductName.raw());
}

std::string WriteLink(AppState& state, const PageRecord& record) {
    const int index = state.Selection.LinkNo == 2 ? 0 : 1;
    state.Selection.LinkIndex = static_cast<std::int16_t>(index);
    // Takes Link2 or Link3 for the status by LinkIndex, then writes the whole page to
    // LinkRecordNo.
    std::string done = status("Link file ", index == 0 ? record.Link2.raw() : record.Link3.raw());
    state.files.writePage(state.Selection.LinkRecordNo, record);
    return done;
}

}  // namespace tarvomen

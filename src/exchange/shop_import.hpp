#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/app_state.hpp"

namespace tarvomen::exchange {

// One field that an import changes, for --dry-run and the report.
struct FieldChange {
    std::string record;  // "page", "product 3", "style 101", "row 4 (product 3)"
    std::string field;
    std::string before;  // UTF-8, as exported
    std::string after;   // as it will be stored
};

// A value longer than its field, stored cut to the field's width.
struct FieldCut {
    std::string record;
    std::string field;
    std::size_t width = 0;
};

// What an import would write: the records, whole, and the field changes in them.
struct ImportPlan {
    RecordBatch records;
    std::vector<FieldChange> changes;
    std::vector<FieldCut> cuts;
};

// Reads an exported shop (JSON, or products as CSV; told apart by the first character) and
// applies every value that differs from what is stored with the rules of the editors' save.
// Fields missing from the document keep their stored values, so an export without the FTP
// password leaves the password alone, and a document that changes nothing plans no write except
// of records its files do not hold yet (a new drive then receives whole files). Fields the
// program derives (RecordNo, a style's colour, font and size texts) or keeps as read are taken
// when they equal what will be stored. Throws Error naming the record (the CSV row) and field of
// the first value refused, or the place in the document; nothing is planned then.
// RecordFileError passes through when a record file cannot be read. The record files must be
// open.
ImportPlan planImport(const AppState& state, std::string_view document);

// Writes the records of the plan, all or nothing (SiteFiles::writeBatch).
void applyImport(AppState& state, const ImportPlan& plan);

}  // namespace tarvomen::exchange

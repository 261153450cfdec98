/*
 * Reads CSV text into rows of fields and writes single fields back, guarding cells a spreadsheet
 * would run as formulas. parseCsv accepts quoted fields with doubled quotes and LF, CR or CRLF
 * line ends. csvField and unguardedText are paired so that a guarded field comes back unchanged.
 */
#include "exchange/csv.hpp"

#include "platform/error.hpp"

namespace tarvomen::exchange {

std::vector<std::vector<std::string>> parseCsv(std::string_view text) {
    // A fixed three-byte mark at the start is dropped before parsing.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, fieldStarted = false;
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                line += c == '\n' ? 1 : 0;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character; a quote after other
        // text is kept as a plain character.
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (c == '\n' || c == '\r') {
            // A CR directly followed by LF ends one row, not two, and a blank line gives a row
            // holding one empty field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(field));
            rows.push_back(std::move(row));
            row.clear();
            field.clear();
            fieldStarted = false;
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        throw Error("The CSV text has a quoted field that is never closed (from line " +
                    std::to_string(line) + ").");
    }
    // Text ending in a line break adds no extra row, because that row was already pushed.
    if (fieldStarted || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Whether `text` is some 's followed by a character that starts a spreadsheet formula (a tab
// or a carriage return before one is skipped by some spreadsheets, so they count too).
bool formulaAfterQuotes(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

}  // namespace

std::string csvField(std::string_view text, bool guardFormula) {
    std::string field = guardFormula && formulaAfterQuotes(text) ? "'" : "";
    field += text;
    // For example, a guarded =1+2 becomes '=1+2, which starts with ' and is therefore quoted; a
    // plain ab is returned as it stands.
    if (field.find_first_of(",\"\r\n") == std::string::npos && field.rfind('\'', 0) != 0) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string unguardedText(std::string field) {
    // Only the single leading ' that csvField adds is removed, so '=x, written as ''=x, comes back
    // as '=x.
    if (field.starts_with('\'') && formulaAfterQuotes(std::string_view(field).substr(1))) {
        field.erase(0, 1);
    }
    return field;
}

}  // namespace tarvomen::exchange

#include "exchange/shop_export.hpp"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "exchange/csv.hpp"
#include "store/field_table.hpp"
#include "store/field_text.hpp"

namespace tarvomen::exchange {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// An object of `members` (names and the JSON text of their values), one member a line, indented
// by two blanks a level as nlohmann's dump(2) lays it out.
std::string objectJson(const Members& members, const std::string& indent) {
    std::string text = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += (i ? ",\n" : "\n") + indent + "  " +
                nlohmann::ordered_json(members[i].first).dump() + ": " + members[i].second;
    }
    return text + "\n" + indent + "}";
}

// The JSON text of a field's value: a text as a string, a number as a number (a price with its
// stored decimals exactly, which a binary floating-point number could not always hold), the
// positions as a list of numbers.
std::string fieldJson(const fields::Field& field, const std::string& text) {
    switch (field.kind) {
        case fields::Kind::Text:
            return nlohmann::ordered_json(text).dump();
        case fields::Kind::Positions: {
            std::string list = "[";
            for (const char c : text) list += c == ',' ? std::string(", ") : std::string(1, c);
            return list + "]";
        }
        default:
            return text;
    }
}

template <class Record>
std::string recordJson(const Record& record, bool withPassword, const std::string& indent) {
    Members members;
    fields::forEach(record, [&](const fields::Field& field, const auto& value) {
        if (field.name == "FtpPassword" && !withPassword) return;
        members.emplace_back(field.name, fieldJson(field, fields::text(value)));
    });
    return objectJson(members, indent);
}

// The product fields of a CSV row: those a person enters in the product editor.
bool inCsv(const fields::Field& field) {
    return field.inEditor(fields::Editor::Product);
}

}  // namespace

std::string exportJson(const AppState& state, bool withPassword) {
    Members products, styles;
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        products.emplace_back(std::to_string(n),
                              recordJson(state.files.readProduct(n), false, "    "));
    }
    for (const int n : kStyleRecordNumbers) {
        styles.emplace_back(std::to_string(n), recordJson(state.files.readStyle(n), false, "    "));
    }
    const Members shop = {{"page", recordJson(state.files.readPage(1), withPassword, "  ")},
                          {"products", objectJson(products, "  ")},
                          {"styles", objectJson(styles, "  ")}};
    return objectJson(shop, "") + "\n";
}

std::string exportProductsCsv(const AppState& state) {
    std::string csv = "Product";
    for (const fields::Field& field : fields::productFields()) {
        if (inCsv(field)) csv += "," + std::string(field.name);
    }
    csv += "\r\n";
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        const ProductRecord product = state.files.readProduct(n);
        csv += std::to_string(n);
        fields::forEach(product, [&](const fields::Field& field, const auto& value) {
            // A text could be taken for a formula by a spreadsheet: csvField guards it.
            if (inCsv(field))
                csv += "," + csvField(fields::text(value), fields::isText(field.rule));
        });
        csv += "\r\n";
    }
    return csv;
}

}  // namespace tarvomen::exchange

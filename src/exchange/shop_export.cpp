#include "exchange/shop_export.hpp"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "exchange/csv.hpp"
#include "exchange/field_values.hpp"
#include "store/field_rules.hpp"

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

template <class Record>
std::string recordJson(const Record& record, bool withPassword, const std::string& indent) {
    Members fields;
    Record::visit(record, [&](std::string_view name, const auto& value) {
        if (name == "FtpPassword" && !withPassword) return;
        fields.emplace_back(name, fieldJson(value));
    });
    return objectJson(fields, indent);
}

// Whether a CSV field of the product is text, which a spreadsheet could take for a formula.
bool isTextField(std::string_view name) {
    const fields::FieldRule* rule = fields::findRule(fields::productRules(), name);
    return rule && (rule->rule == fields::Rule::Text || rule->rule == fields::Rule::Trimmed);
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
    for (const auto& field : kCsvProductFields) csv += std::string(",") + field;
    csv += "\r\n";
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        const ProductRecord product = state.files.readProduct(n);
        csv += std::to_string(n);
        ProductRecord::visit(product, [&](std::string_view name, const auto& value) {
            if (isCsvProductField(name)) csv += "," + csvField(fieldText(value), isTextField(name));
        });
        csv += "\r\n";
    }
    return csv;
}

}  // namespace tarvomen::exchange

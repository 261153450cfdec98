/*
 * Plans an import of an exported shop without writing anything. planImport tells JSON from CSV by
 * the first character, and a Planner applies each value to a working copy of its record, read from
 * the files the first time the document names it. Values for derived or kept fields wait until
 * finish(). finish() sets product RecordNo, rebuilds styles, checks the waiting values, and
 * compares each copy with what was read to list changes and pick the records to write. applyImport
 * writes the picked records in one batch.
 */
#include "exchange/shop_import.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "exchange/csv.hpp"
#include "exchange/json_document.hpp"
#include "exchange/shop_export.hpp"
#include "platform/error.hpp"
#include "store/field_rules.hpp"
#include "store/field_text.hpp"
#include "store/own_text.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::exchange {
namespace {

using Json = nlohmann::ordered_json;

// A shop nests no deeper than shop, "products", a product and its StyleIndex list.
constexpr int kShopDepth = 4;

// The text an imported JSON value stands for, in the form the field rules read.
std::string valueText(const Json& value) {
    // Numbers with a fraction arrive here as strings, since readJsonDocument keeps their written
    // text. Arrays are joined with commas, so [3, 0, 12] becomes "3,0,12", the form fieldText
    // gives positions.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array()) {
        std::string text;
        for (const auto& item : value) text += (text.empty() ? "" : ",") + valueText(item);
        return text;
    }
    if (value.is_null()) return {};
    return value.dump();  // whole numbers and Booleans as JSON writes them: 3, true
}

// A record as the import changes it: what is stored, what it becomes, and the values the
// document gives for fields that the program derives or keeps, checked once the rest is known.
template <class Record>
struct Working {
    // This is the label under which changes and errors are reported; it is set when the record is
    // first named and then never changes.
    std::string where;
    Record stored;
    Record record;
    // Name and text of each value given for a RecordNo or Kept field, in document order, checked
    // by keepAsStored once the record is final.
    std::vector<std::pair<std::string, std::string>> derived;
};

// The Planner holds state_ by reference, so the AppState must outlive it. planJson or planCsv fill
// the working records, and finish() is called once afterwards, since it moves the plan out.
class Planner {
  public:
    explicit Planner(const AppState& state) : state_(state) {}

    void planJson(const Json& shop) {
        if (!shop.is_object())
            throw Error(ownText(state_, "The document is not a shop.",
                                "Le document n'est pas une boutique."));
        // A repeated key was already refused by readJsonDocument, so each part, product or style
        // is named at most once here.
        for (const auto& [key, value] : shop.items()) {
            if (key == "page") {
                applyObject(page(), value);
            } else if (key == "products") {
                for (const auto& [number, fields] : objectOf(key, value).items()) {
                    const int n = recordNumber(number, "product", 1, SiteFiles::kProductCount);
                    applyObject(product(n, "product " + number), fields);
                }
            } else if (key == "styles") {
                for (const auto& [number, fields] : objectOf(key, value).items()) {
                    applyObject(style(styleNumber(number), "style " + number), fields);
                }
            } else {
                throw Error("\"" + key + "\": " +
                            ownText(state_, "not a part of a shop (page, products, styles)",
                                    "ne fait pas partie d'une boutique (page, products, styles)"));
            }
        }
    }

    void planCsv(std::string_view document) {
        const std::vector<std::vector<std::string>> rows = parseCsv(document);
        if (rows.empty() || rows[0].empty() || rows[0][0] != "Product") {
            throw Error(
                ownText(state_, "The CSV file has no header row starting with Product.",
                        "Le fichier CSV n'a pas de ligne d'en-tête commençant par Product."));
        }
        const std::vector<std::string>& header = rows[0];
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto& row = rows[r];
            // Rows are counted from 1 with the header as row 1, so rows[1] is reported as row 2.
            const std::string where = ownText(state_, "row ", "ligne ") + std::to_string(r + 1);
            if (row.size() != header.size()) {
                throw Error(
                    where + ": " + std::to_string(row.size()) +
                    ownText(state_, " fields, the header has ", " champs, l'en-tête en a ") +
                    std::to_string(header.size()));
            }
            // A product number given on two rows returns the same working record. The later row's
            // values then apply over the earlier one's, and changes are listed under the first
            // row's label.
            const int n = recordNumber(row[0], where, 1, SiteFiles::kProductCount);
            const std::string label = where + " (product " + row[0] + ")";
            Working<ProductRecord>& working = product(n, label);
            for (std::size_t c = 1; c < header.size(); ++c) {
                // The ' that csvField put before a formula character is taken off before the value
                // is compared or stored.
                apply(working, label, header[c], unguardedText(row[c]));
            }
        }
    }

    // The records to write and the changes in them, once the whole document is applied.
    ImportPlan finish() {
        if (page_) {
            keepAsStored(*page_);
            if (planned(*page_, 1, state_.files.pageRecordCount())) {
                plan_.records.page = page_->record;
            }
        }
        for (auto& [n, working] : products_) {
            finishProduct(working, n);
            if (planned(working, n, state_.files.productRecordCount())) {
                plan_.records.products[n] = working.record;
            }
        }
        for (auto& [n, working] : styles_) {
            finishStyle(working);
            if (planned(working, n, state_.files.styleRecordCount())) {
                plan_.records.styles[n] = working.record;
            }
        }
        return std::move(plan_);
    }

  private:
    Working<PageRecord>& page() {
        if (!page_) {
            const PageRecord stored = state_.files.readPage(1);
            page_ = Working<PageRecord>{"page", stored, stored, {}};
        }
        return *page_;
    }
    Working<ProductRecord>& product(int n, const std::string& where) {
        return workingOf(products_, n, where, [&] { return state_.files.readProduct(n); });
    }
    Working<StyleRecord>& style(int n, const std::string& where) {
        return workingOf(styles_, n, where, [&] { return state_.files.readStyle(n); });
    }
    template <class Record, class Read>
    static Working<Record>& workingOf(std::map<int, Working<Record>>& all, int n,
                                      const std::string& where, Read read) {
        auto it = all.find(n);
        if (it == all.end()) {
            const Record stored = read();
            it = all.emplace(n, Working<Record>{where, stored, stored, {}}).first;
        }
        return it->second;
    }

    const Json& objectOf(const std::string& where, const Json& value) const {
        if (!value.is_object()) {
            throw Error(
                where + ": " +
                ownText(state_, "expected an object of fields", "un objet de champs attendu"));
        }
        return value;
    }

    template <class Record>
    void applyObject(Working<Record>& working, const Json& object) {
        for (const auto& [name, value] : objectOf(working.where, object).items()) {
            apply(working, working.where, name, valueText(value));
        }
    }

    // Stores `text` into field `name` by its rule, unless it is what the record already holds.
    // Derived and kept fields wait for finish().
    template <class Record>
    void apply(Working<Record>& working, const std::string& where, const std::string& name,
               const std::string& text) {
        // An equal value is skipped before its rule is looked at. So a document repeating a
        // derived field's current value, such as an unchanged RecordNo, is never checked in
        // finish().
        if (fields::text(working.record, name) == text) return;
        const fields::Field* rule = fields::find(fields::fieldsOf<Record>(), name);
        // These values are not stored now, because their final value depends on the rest of the
        // record; finish() compares them instead.
        if (rule && (rule->rule == fields::Rule::RecordNo || rule->rule == fields::Rule::Kept)) {
            working.derived.emplace_back(name, text);
            return;
        }
        try {
            if (const fields::CutToWidth cut = fields::setField(state_, working.record, name, text))
                plan_.cuts.push_back({where, name, *cut});
        } catch (const Error& error) {
            throw Error(where + ", " + name + ": " + error.what());
        }
    }

    // A product's save sets RecordNo to its position; a document may give it as such.
    void finishProduct(Working<ProductRecord>& working, int n) {
        // Take product 5 with a stored RecordNo of 0. Any changed field makes the record take
        // RecordNo 5. With nothing else changed, a document giving RecordNo "5" does so too, while
        // "7" is refused by keepAsStored because the record will hold 0 or 5.
        ProductRecord saved = working.record;
        fields::setRecordNo(saved, n);
        if (!(working.record == working.stored)) working.record = saved;
        for (const auto& [name, text] : working.derived) {
            if (name == "RecordNo" && fields::text(saved, name) == text) working.record = saved;
        }
        keepAsStored(working);
    }

    // The colour, font and size texts follow the positions, as the style picker stores them.
    void finishStyle(Working<StyleRecord>& working) {
        const bool positionsChanged = working.record.StyleIndex != working.stored.StyleIndex;
        // A document that gives any derived value also causes a rebuild, so that value is compared
        // with texts computed from the positions, not with the stored ones.
        if (positionsChanged || !working.derived.empty()) {
            working.record = BuildStyleRecord(state_, working.record);
        }
        keepAsStored(working);
    }

    // Refuses a derived or kept value that differs from what the record will hold.
    template <class Record>
    void keepAsStored(const Working<Record>& working) {
        for (const auto& [name, text] : working.derived) {
            const std::string will = fields::text(working.record, name).value_or("");
            if (will == text) continue;
            throw Error(working.where + ", " + name + ": " +
                        ownText(state_, "the program sets this field; it will hold \"",
                                "le programme fixe ce champ ; il contiendra « ") +
                        will + ownText(state_, "\", not \"", " », pas « ") + text +
                        ownText(state_, "\".", " »."));
        }
    }

    // Lists the changed fields of a record; true when it is to be written: it changed, or its
    // file does not hold it yet.
    template <class Record>
    bool planned(const Working<Record>& working, int n, std::int64_t recordsInFile) {
        const Record& after = working.record;
        // An unchanged record is still written when its number lies past the records its file
        // holds. With 20 products in the file, an unchanged product 25 that the document names is
        // planned, and product 3 is not.
        if (after == working.stored) return n > recordsInFile;
        std::vector<std::string> now;
        // Both visits walk the fields of one record type in the same order, so now[i] is the new
        // text of the field visited i-th in stored.
        Record::visit(after, [&](std::string_view, const auto& value) {
            now.push_back(fields::text(value));
        });
        std::size_t i = 0;
        Record::visit(working.stored, [&](std::string_view name, const auto& before) {
            const std::string was = fields::text(before);
            if (was != now[i])
                plan_.changes.push_back({working.where, std::string(name), was, now[i]});
            ++i;
        });
        return true;
    }

    int recordNumber(const std::string& text, const std::string& where, int low, int high) const {
        int n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be the digits of a number in range: "07" reads as 7, while "", " 3",
        // "+3" and "3a" are refused.
        if (ec != std::errc{} || end != text.data() + text.size() || n < low || n > high) {
            throw Error(where + ": \"" + text + "\" " +
                        ownText(state_, "is not a record number from ",
                                "n'est pas un numéro d'enregistrement de ") +
                        std::to_string(low) + ownText(state_, " to ", " à ") +
                        std::to_string(high));
        }
        return n;
    }
    int styleNumber(const std::string& text) const {
        // A number from 1 to 113 must still be one of the style records, so 50 passes the range
        // check but is refused here.
        const int n = recordNumber(text, "style " + text, 1, 113);
        if (std::find(kStyleRecordNumbers.begin(), kStyleRecordNumbers.end(), n) ==
            kStyleRecordNumbers.end()) {
            throw Error("style " + text + ": " +
                        ownText(state_, "style records are 1 to 30, 101, 112 and 113",
                                "les styles sont les enregistrements 1 à 30, 101, 112 et 113"));
        }
        return n;
    }

    const AppState& state_;
    std::optional<Working<PageRecord>> page_;
    std::map<int, Working<ProductRecord>> products_;
    std::map<int, Working<StyleRecord>> styles_;
    ImportPlan plan_;
};

}  // namespace

ImportPlan planImport(const AppState& state, std::string_view document) {
    Planner planner(state);
    const std::size_t first = document.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    // A document starting with [ is read as JSON too and then refused by planJson, which wants an
    // object. Any other first character, or none at all, means CSV.
    if (first != std::string_view::npos && (document[first] == '{' || document[first] == '[')) {
        Json shop;
        try {
            shop = readJsonDocument(document, kShopDepth);
        } catch (const Error& error) {
            throw Error(std::string(ownText(state, "The JSON document cannot be read: ",
                                            "Le document JSON est illisible : ")) +
                        error.what());
        }
        planner.planJson(shop);
    } else {
        planner.planCsv(document);
    }
    return planner.finish();
}

void applyImport(AppState& state, const ImportPlan& plan) {
    state.files.writeBatch(plan.records);
}

}  // namespace tarvomen::exchange

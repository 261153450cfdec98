#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.hpp"
#include "store/app_state.hpp"
#include "store/field_table.hpp"
#include "store/records.hpp"
#include "store/result.hpp"

namespace tarvomen::fields {

// The one place that says how an entered value (UTF-8, from an editor's box or from
// `tarvomen-cli set`) becomes the stored bytes of a record field, by the field's rule in the
// field table. The editors' saves and the command line both store through it, so the same value
// gives the same bytes either way.

// The rows of the field table, which carry each field's rule.
using FieldRule = Field;
std::span<const FieldRule> pageRules();
std::span<const FieldRule> productRules();
std::span<const FieldRule> styleRules();

// The rule of field `name`, or nothing for a name the record does not have.
const FieldRule* findRule(std::span<const FieldRule> rules, std::string_view name);

// When a text was longer than its field and was cut to it: the field's width.
using CutToWidth = std::optional<std::size_t>;

// Stores `value` into field `name` of `record` by the field's rule. Refuses an unknown field, a
// field that is never entered, a value its rule refuses and text that Windows-1252 cannot hold,
// with a message naming the field and what was typed in the chosen language; the record is
// unchanged then. `state` gives the language and the font list that a style's positions index.
// A picture (LogoImage, LinkImage, ProductImage) must also be a GIF or JPEG file, and neither a
// picture nor a style's MediaFolder may lie in the program folder outside its media folder: the
// generator publishes what they name.
Result<CutToWidth> storeField(const AppState& state, PageRecord& record, std::string_view name,
                              std::string_view value);
Result<CutToWidth> storeField(const AppState& state, ProductRecord& record, std::string_view name,
                              std::string_view value);
Result<CutToWidth> storeField(const AppState& state, StyleRecord& record, std::string_view name,
                              std::string_view value);

// storeField for callers whose errors are exceptions (`set`, import): throws RefusedValue with
// the refusal's message.
class RefusedValue : public Error {
  public:
    using Error::Error;
};
CutToWidth setField(const AppState& state, PageRecord& record, std::string_view name,
                    std::string_view value);
CutToWidth setField(const AppState& state, ProductRecord& record, std::string_view name,
                    std::string_view value);
CutToWidth setField(const AppState& state, StyleRecord& record, std::string_view name,
                    std::string_view value);

// `RecordNo` as a product's save stores it: its zero-based position.
void setRecordNo(ProductRecord& record, int recordNumber);

}  // namespace tarvomen::fields

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp1252.hpp"
#include "store/field_table.hpp"

namespace tarvomen::fields {

// A field's value as text, as `show`, export and import give it: a text without its padding
// blanks, in UTF-8; a number in decimal (a price with its stored decimals exactly); the style
// picker's positions comma-separated.
template <std::size_t N>
std::string text(const FixedText<N>& value) {
    return cp1252::toUtf8(value.rtrimmed());
}
std::string text(std::int32_t value);
std::string text(std::int16_t value);
std::string text(const Currency& value);
std::string text(const StyleIndexArray& positions);

// The text of field `name` of `record`, or nothing when the record has no such field.
template <class Record>
std::optional<std::string> text(const Record& record, std::string_view name) {
    std::optional<std::string> found;
    forEach(record, [&](const Field& field, const auto& value) {
        if (field.name == name) found = text(value);
    });
    return found;
}

}  // namespace tarvomen::fields

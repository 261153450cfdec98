/*
 * Gives numeric and style-position fields their text, with 16-bit numbers and prices formatted by
 * numbers.
 */
#include "store/field_text.hpp"

#include "store/numbers.hpp"

namespace tarvomen::fields {

std::string text(std::int32_t value) {
    return std::to_string(value);
}
std::string text(std::int16_t value) {
    return numbers::formatWhole(value);
}
std::string text(const Currency& value) {
    return numbers::formatCurrency(value);
}
std::string text(const StyleIndexArray& positions) {
    std::string joined;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Commas go only between positions: {3, 7} gives "3,7", and no positions give an empty
        // string.
        joined += (i ? "," : "") + std::to_string(positions[i]);
    }
    return joined;
}

}  // namespace tarvomen::fields

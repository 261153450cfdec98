#include "publish/preview_server_ranges.hpp"

#include <algorithm>
#include <limits>

namespace tarvomen::publish {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A run of digits at the start of `text`, taken off it; a value too large to hold saturates,
// which keeps its meaning here (beyond any file). Nothing without a digit.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    std::uint64_t value = 0;
    while (!text.empty() && isDigit(text.front())) {
        const auto digit = static_cast<std::uint64_t>(text.front() - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        text.remove_prefix(1);
    }
    return value;
}

struct AskedRange {
    std::optional<std::uint64_t> first;  // nothing for a suffix range
    std::optional<std::uint64_t> last;   // the suffix length for a suffix range
};

// One range of the header ("FIRST-", "FIRST-LAST" or "-SUFFIX"), or nothing when it is malformed.
std::optional<AskedRange> parseAskedRange(std::string_view text) {
    AskedRange asked;
    asked.first = takeNumber(text);
    if (text.empty() || text.front() != '-') return std::nullopt;
    text.remove_prefix(1);
    asked.last = takeNumber(text);
    if (!text.empty() || (!asked.first && !asked.last)) return std::nullopt;
    if (asked.first && asked.last && *asked.last < *asked.first) return std::nullopt;
    return asked;
}

}  // namespace

RangeAnswer answerRange(std::optional<std::string_view> field, std::uint64_t size) {
    if (!field) return {};
    constexpr std::string_view kUnit = "bytes=";
    const std::string_view value = trimmed(*field);
    // The unit is case-insensitive; any other unit is ignored.
    if (value.size() < kUnit.size() ||
        !std::equal(kUnit.begin(), kUnit.end(), value.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        })) {
        return {};
    }

    RangeAnswer part{RangeAnswer::Kind::unsatisfiable, 0, 0};
    std::size_t parts = 0;
    bool any = false;
    std::string_view rest = value.substr(kUnit.size());
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view element = trimmed(rest.substr(0, comma));
        // Empty list elements are allowed and skipped.
        if (!element.empty()) {
            const std::optional<AskedRange> asked = parseAskedRange(element);
            if (!asked) return {};
            any = true;
            if (asked->first) {
                if (*asked->first < size) {
                    const std::uint64_t last = std::min(asked->last.value_or(kMax), size - 1);
                    part = {RangeAnswer::Kind::part, *asked->first, last - *asked->first + 1};
                    ++parts;
                }
            } else if (*asked->last > 0 && size > 0) {
                const std::uint64_t length = std::min(*asked->last, size);
                part = {RangeAnswer::Kind::part, size - length, length};
                ++parts;
            }
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (!any) return {};
    // No satisfiable range leaves `part` unsatisfiable.
    return parts > 1 ? RangeAnswer{} : part;
}

}  // namespace tarvomen::publish

// The CSV import on any bytes: read and planned against an empty shop, never written. A refusal
// is an answer; a crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_shop.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Only what the import reads as CSV (anything not starting with { or [ after blanks).
    const std::size_t first = input.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string_view::npos && (input[first] == '{' || input[first] == '[')) return 0;
    tarvomen::fuzzing::planImport(input);
    return 0;
}

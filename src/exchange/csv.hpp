#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvomen::exchange {

// The rows of a CSV text (RFC 4180): fields separated by commas, quoted with double quotes where
// they hold commas, quotes or line ends, "" for a quote inside; rows end with CR LF or LF. A
// leading UTF-8 byte-order mark, which spreadsheets write, is skipped; a last line end is not a
// row. Throws Error for a quoted field that is never closed.
std::vector<std::vector<std::string>> parseCsv(std::string_view text);

// A field of a CSV row as written: quoted where it must be. With `guardFormula`, a text that a
// spreadsheet would run as a formula (beginning with =, +, - or @) gets a leading ' inside the
// field, and so does one that already begins with 's before such a character, so that
// unguardedText takes exactly one off again.
std::string csvField(std::string_view text, bool guardFormula);

// A field's text with the ' that csvField put before a formula character taken off.
std::string unguardedText(std::string field);

}  // namespace tarvomen::exchange

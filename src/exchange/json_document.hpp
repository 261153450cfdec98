#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvomen::exchange {

// An exported shop's JSON text read into a value, refusing what an export never holds before it
// is built: nesting deeper than a shop's own shape (`maxDepth` objects and arrays), a key given
// twice in one object, a NUL byte, and anything after the document. Numbers with a fraction or
// an exponent are kept as the text they were written in (a JSON string), so that a price keeps
// every digit that a binary floating-point number would lose. Throws Error naming the line and
// column of what was refused.
nlohmann::ordered_json readJsonDocument(std::string_view text, int maxDepth);

}  // namespace tarvomen::exchange

#pragma once

#include <string>
#include <string_view>

namespace tarvomen {

// SHA-256 of bytes, the 32 raw bytes.
std::string sha256Raw(std::string_view bytes);

// SHA-256 of bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace tarvomen

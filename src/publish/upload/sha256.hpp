#pragma once

#include <string>
#include <string_view>

#include "platform/sha256.hpp"

namespace tarvomen::publish {

using tarvomen::sha256Hex;
using tarvomen::sha256Raw;

// Standard base64 with padding.
std::string base64(std::string_view bytes);

// "AB:CD:..." form of raw bytes, as certificate fingerprints are shown.
std::string colonHex(std::string_view bytes);

}  // namespace tarvomen::publish

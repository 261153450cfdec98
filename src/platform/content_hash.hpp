#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvomen {

// A 64-bit FNV-1a hash of bytes as 16 hexadecimal digits: tells whether the owner's own files
// changed between two runs (not a defence against anyone forging them), without a crypto
// library in the programs that never go on the network.
inline std::string contentHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<std::size_t>(i)] = kDigits[hash & 15];
    return out;
}

}  // namespace tarvomen

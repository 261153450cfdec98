/*
 * Computes SHA-256 with OpenSSL's one-shot EVP_Digest; sha256Hex writes the raw digest as
 * hexadecimal.
 */
#include "platform/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace tarvomen {

std::string sha256Raw(std::string_view bytes) {
    // Big enough for any digest; length receives the 32 bytes SHA-256 actually writes.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return {reinterpret_cast<const char*>(digest), length};
}

std::string sha256Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : sha256Raw(bytes)) {
        const auto b = static_cast<unsigned char>(c);
        // Two digits per byte, high nibble first: byte 0x3f becomes "3f".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace tarvomen

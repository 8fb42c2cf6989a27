/*
 * Percent-encodes a byte string for form values in one pass: unreserved ASCII bytes are kept,
 * spaces become plus signs and everything else becomes an escape.
 */
#include "core/UrlEncode.h"

namespace orlo::core {
namespace {

// isalnum in the C locale, independent of the locale the process runs in.
constexpr bool IsAsciiAlphanumeric(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

constexpr bool IsKeptAsIs(unsigned char byte) {
    return IsAsciiAlphanumeric(byte) || byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

}  // namespace

std::string UrlEncode(std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string encoded;
    // Each byte yields at most three characters, so this reserve prevents any regrowth.
    encoded.reserve(bytes.size() * 3);
    for (const char character : bytes) {
        // The unsigned cast keeps bytes above 0x7F positive for the digit lookups; for example,
        // 0xE9 gives "%e9".
        const auto byte = static_cast<unsigned char>(character);
        if (IsKeptAsIs(byte)) {
            encoded += character;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace orlo::core

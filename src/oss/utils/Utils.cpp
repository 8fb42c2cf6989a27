// Text helpers of the storage protocol: case, trimming, hex and percent encoding.

#include "oss/utils/Utils.h"

#include <cctype>

namespace CloudStorage::OSS {
namespace {

// Upper-case digits, so an escaped slash reads "%2F" and not "%2f". Both percent encoding and
// ToHex use this table.
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Letters, digits and "-_.~" pass through unchanged. Every other byte is escaped, including every
// byte at or above 0x80.
bool IsUnreserved(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

// Accepts both cases. It returns -1 for a non-hex character, so the decoder can keep the "%"
// literally.
int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// The cast to unsigned char keeps bytes at or above 0x80 from reaching isspace as negative values.
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// Each byte becomes one or three characters, hence the reserve of three times the size. For
// example, "a b/" gives "a%20b%2F".
std::string StorageUrlEncode(std::string_view bytes) {
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            encoded += c;
        } else {
            // Covers the space too: it becomes "%20", never "+".
            encoded += '%';
            encoded += kUpperHexDigits[byte >> 4];
            encoded += kUpperHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

// A "%" not followed by two hex digits is kept as it is rather than read past.
std::string StorageUrlDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound requires both digits to exist, so in "%4" the "%" is kept. A "+" is copied
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%41": 4 * 16 + 1 = 65, which is 'A'. Then i += 2 and the loop's ++i consume
                // all three characters.
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// ASCII only, so the result does not depend on the process locale.
std::string ToLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// Only whitespace at the two ends is removed. Input made only of spaces gives an empty string.
std::string Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Strips every leading and trailing quote, not one matched pair. For example, ""a" gives a.
std::string TrimQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// `bytes` must hold `length` readable bytes. A length of 0 gives an empty string.
std::string ToHex(const unsigned char* bytes, std::size_t length) {
    std::string hex;
    hex.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        hex += kUpperHexDigits[bytes[i] >> 4];
        hex += kUpperHexDigits[bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace CloudStorage::OSS

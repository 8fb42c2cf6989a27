/*
 * Checks the form of a Content-MD5 header value and compares it with a body's MD5 by
 * Base64-encoding the digest.
 */
#include "storage/ContentMd5Header.h"

#include <algorithm>

#include "storage/BodyDigest.h"

namespace orlo::devserver {
namespace {

bool IsBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

bool IsContentMd5Form(std::string_view value) {
    // 16 bytes encode to 22 digits followed by two padding signs, 24 characters in all.
    if (value.size() != 24 || !value.ends_with("=="))
        return false;
    const std::string_view digits = value.substr(0, 22);
    // The last digit carries 2 bits of the digest and 4 zero bits.
    return std::all_of(digits.begin(), digits.end(), IsBase64Digit) &&
           std::string_view("AQgw").find(digits.back()) != std::string_view::npos;
}

bool ContentMd5Matches(std::string_view value, const std::string& md5) {
    // An MD5 that is not 16 bytes, such as the empty result of a BodyDigest without MD5, never
    // matches.
    return md5.size() == 16 && Base64(md5) == value;
}

}  // namespace orlo::devserver

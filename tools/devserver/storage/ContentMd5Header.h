#pragma once

#include <string>
#include <string_view>

namespace orlo::devserver {

// Whether a "Content-MD5" value has the header's form: the Base64 of 16 bytes, 24 characters
// ending in "==" with no bits left over.
bool IsContentMd5Form(std::string_view value);

// Whether `value` is the "Content-MD5" of a body whose raw 16-byte MD5 is `md5`.
bool ContentMd5Matches(std::string_view value, const std::string& md5);

}  // namespace orlo::devserver

#pragma once

#include <string>
#include <string_view>

namespace orlo::platform {

// The two 8-bit encodings the program converts between UTF-16 and: UTF-8 (the wire) and
// the code page of the file functions (the locale's codeset on POSIX, the ANSI or OEM code
// page on Windows). Conversions never throw; invalid input yields an empty string.
enum class CodePage { Utf8, FileApi };

std::u16string MultiByteToWide(std::string_view bytes, CodePage codePage);
std::string WideToMultiByte(std::u16string_view text, CodePage codePage);

}  // namespace orlo::platform

#pragma once

#include <string>
#include <string_view>

// Conversions between the three kinds of text of the program: UTF-16 in the UI, UTF-8 on the
// wire, and 8-bit text in the file-API code page ("ANSI") in paths, records and the user
// configuration. Every helper returns an empty string for empty input or a failed conversion,
// and a result is cut at its first NUL.
namespace orlo::core {

std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);
std::u16string AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::u16string_view wide);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace orlo::core

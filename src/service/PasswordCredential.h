#pragma once

#include <string>
#include <string_view>

namespace orlo::service {

// Removes leading and trailing U+0020 spaces only; tabs and other white space stay.
std::u16string TrimSpaces(std::u16string_view text);
std::string TrimSpaces(std::string_view text);

// The password as sent at sign-in and remembered by the login window, from UTF-8 text: when
// shorter than 32 bytes, its MD5 as 32 lowercase hex digits; otherwise unchanged, so that a
// remembered digest is not digested twice. The caller trims first.
std::string MakePasswordCredential(std::string_view utf8Password);

// The same from the password box as typed: trims spaces, converts to UTF-8, then as above.
std::string MakePasswordCredential(std::u16string_view typedPassword);

}  // namespace orlo::service

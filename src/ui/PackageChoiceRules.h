#pragma once

#include <cstddef>
#include <string_view>

// What the add-package dialog accepts as a package file and name.
namespace orlo::ui {

inline constexpr std::size_t kMinPackageNameLength = 3;
inline constexpr std::size_t kMaxPackageNameLength = 64;

// True when two bytes with the high bit set follow each other anywhere in the 8-bit path: the
// mark of a double-byte (non-English) character, which the upload cannot take.
bool HasDoubleByteCharacters(std::string_view path);

// True when the path ends in exactly ".zip" (lower case).
bool HasZipExtension(std::string_view path);

// True for 3 to 64 UTF-16 code units; the name is taken as typed, not trimmed.
bool HasValidPackageNameLength(std::u16string_view name);

}  // namespace orlo::ui

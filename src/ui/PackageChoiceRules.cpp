/*
 * Pure checks on the add-package dialog's file path and package name; each looks only at its
 * argument.
 */
#include "ui/PackageChoiceRules.h"

namespace orlo::ui {
namespace {

constexpr std::string_view kZipExtension = ".zip";

bool IsHighByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0x80U) != 0;
}

}  // namespace

bool HasDoubleByteCharacters(std::string_view path) {
    // Written as i + 1 < size so that an empty or one-byte path skips the loop and returns false.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (IsHighByte(path[i]) && IsHighByte(path[i + 1]))
            return true;
    }
    return false;
}

bool HasZipExtension(std::string_view path) {
    return path.ends_with(kZipExtension);
}

bool HasValidPackageNameLength(std::u16string_view name) {
    return name.size() >= kMinPackageNameLength && name.size() <= kMaxPackageNameLength;
}

}  // namespace orlo::ui

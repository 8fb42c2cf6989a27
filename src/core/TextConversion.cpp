#include "core/TextConversion.h"

#include "platform/CodePage.h"

namespace orlo::core {
namespace {

using platform::CodePage;

// Callers hand over C strings as often as whole buffers; like a C string, a text ends at its
// first NUL, so nothing after it is converted or returned.
template <typename Char>
std::basic_string_view<Char> UpToFirstNul(std::basic_string_view<Char> text) {
    return text.substr(0, text.find(Char{}));
}

}  // namespace

std::u16string Utf8ToWide(std::string_view utf8) {
    return platform::MultiByteToWide(UpToFirstNul(utf8), CodePage::Utf8);
}

std::string WideToUtf8(std::u16string_view wide) {
    return platform::WideToMultiByte(UpToFirstNul(wide), CodePage::Utf8);
}

std::u16string AnsiToWide(std::string_view ansi) {
    return platform::MultiByteToWide(UpToFirstNul(ansi), CodePage::FileApi);
}

std::string WideToAnsi(std::u16string_view wide) {
    return platform::WideToMultiByte(UpToFirstNul(wide), CodePage::FileApi);
}

std::string AnsiToUtf8(std::string_view ansi) {
    return WideToUtf8(AnsiToWide(ansi));
}

std::string Utf8ToAnsi(std::string_view utf8) {
    return WideToAnsi(Utf8ToWide(utf8));
}

}  // namespace orlo::core

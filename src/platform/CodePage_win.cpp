/*
 * Windows conversions. Each function calls the system converter twice: first to measure the needed
 * length, then to convert into a buffer of that size. Invalid input, an unrepresentable character
 * or any failure gives an empty string.
 */
#include "platform/CodePage.h"

#include <windows.h>
#include <climits>

namespace orlo::platform {
namespace {

// The file functions follow the ANSI code page unless a program switched them to OEM.
UINT WindowsCodePage(CodePage codePage) {
    if (codePage == CodePage::Utf8)
        return CP_UTF8;
    return AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

}  // namespace

std::u16string MultiByteToWide(std::string_view bytes, CodePage codePage) {
    // The system APIs take int lengths, so longer input is refused rather than truncated by the
    // cast.
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const UINT windowsCodePage = WindowsCodePage(codePage);
    const int inputSize = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes an invalid byte sequence fail instead of becoming a replacement
    // character.
    const int required = MultiByteToWideChar(windowsCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                             inputSize, nullptr, 0);
    if (required <= 0)
        return {};
    std::u16string text(static_cast<std::size_t>(required), u'\0');
    const int converted =
        MultiByteToWideChar(windowsCodePage, MB_ERR_INVALID_CHARS, bytes.data(), inputSize,
                            reinterpret_cast<wchar_t*>(text.data()), required);
    if (converted <= 0)
        return {};
    // Trims the string to the count the second call actually wrote.
    text.resize(static_cast<std::size_t>(converted));
    return text;
}

std::string WideToMultiByte(std::u16string_view text, CodePage codePage) {
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const UINT windowsCodePage = WindowsCodePage(codePage);
    const auto* input = reinterpret_cast<const wchar_t*>(text.data());
    const int inputSize = static_cast<int>(text.size());
    // UTF-8 reports unpaired surrogates through the flag; a code page reports characters it
    // cannot represent through the used-default-character result instead.
    const DWORD flags = windowsCodePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
    BOOL usedDefault = FALSE;
    // Only a code page substitutes a default character. With CP_UTF8 this pointer must be null or
    // the call fails, so usedDefault stays FALSE there.
    BOOL* usedDefaultResult = windowsCodePage == CP_UTF8 ? nullptr : &usedDefault;
    const int required = WideCharToMultiByte(windowsCodePage, flags, input, inputSize, nullptr, 0,
                                             nullptr, usedDefaultResult);
    // A substituted character counts as failure. That way a lossy name never reaches the file API.
    if (required <= 0 || usedDefault)
        return {};
    std::string bytes(static_cast<std::size_t>(required), '\0');
    const int converted = WideCharToMultiByte(windowsCodePage, flags, input, inputSize,
                                              bytes.data(), required, nullptr, usedDefaultResult);
    if (converted <= 0 || usedDefault)
        return {};
    bytes.resize(static_cast<std::size_t>(converted));
    return bytes;
}

}  // namespace orlo::platform

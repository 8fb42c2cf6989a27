/*
 * Reads USERPROFILE in UTF-16 and converts it to the file-API code page; an unset or empty
 * variable gives an empty text.
 */
#include "platform/HomeDirectory.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {

std::string HomeDirectory() {
    std::u16string home(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(L"USERPROFILE", reinterpret_cast<wchar_t*>(home.data()),
                                    static_cast<DWORD>(home.size()));
        if (length == 0)
            return {};
        // A return below the buffer size is the length without its NUL; otherwise it is the size
        // needed, e.g. 301 for a 300-character value, and the call repeats with that size.
        if (length < home.size()) {
            home.resize(length);
            return WideToMultiByte(home, CodePage::FileApi);
        }
        home.resize(length);
    }
}

}  // namespace orlo::platform

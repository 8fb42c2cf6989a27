/*
 * Asks the loader for the executable's UTF-16 path and converts it to the file-API code page.
 */
#include "platform/ExecutablePath.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {

std::string ExecutablePath() {
    // Grow until the whole path fits: long-path-aware systems exceed MAX_PATH.
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                                static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the path was truncated, so only a shorter result
        // is complete. The buffer doubles from MAX_PATH and stops growing at 32768 characters.
        if (length < path.size()) {
            path.resize(length);
            return WideToMultiByte(path, CodePage::FileApi);
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

}  // namespace orlo::platform

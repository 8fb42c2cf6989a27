/*
 * Windows write check. It confirms the path is a directory, then creates a delete-on-close probe
 * file in it. The directory's access list is therefore tested by a real create, not by attributes.
 */
#include "platform/DirectoryAccess.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {

bool IsWritableDirectory(const std::string& path) {
    std::u16string directory = MultiByteToWide(path, CodePage::FileApi);
    if (directory.empty())
        return false;
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<const wchar_t*>(directory.c_str()));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // Access lists decide, not attributes: try to create a file that goes away when closed.
    if (directory.back() != u'\\' && directory.back() != u'/')
        directory += u'\\';
    // The process id keeps probes of concurrent processes apart. CREATE_NEW fails rather than open
    // an existing file of that name.
    const std::u16string probe =
        directory + u".orlo-write-probe-" +
        MultiByteToWide(std::to_string(GetCurrentProcessId()), CodePage::Utf8);
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(probe.c_str()), GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

}  // namespace orlo::platform

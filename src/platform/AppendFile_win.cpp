/*
 * Windows AppendFile. A handle with append-only data rights makes each WriteFile land at the end
 * of the file. Full sharing lets other processes append to the file or rename it away. Identity
 * checks compare volume serial number and file index.
 */
#include "platform/AppendFile.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {
namespace {

HANDLE Handle(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

// Other writers may append, and another process may rename the file away while it is open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The two handles name the same file when the volume serial and the 64-bit file index match. A
// failed query on either handle counts as different.
bool SameFile(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return GetFileInformationByHandle(first, &a) && GetFileInformationByHandle(second, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Open(const std::string& path) {
    Close();
    const std::u16string widePath = MultiByteToWide(path, CodePage::FileApi);
    // An empty conversion means the path cannot be represented, so nothing is opened.
    if (widePath.empty())
        return false;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end of the file.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(widePath.c_str()),
                                    FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_ALWAYS creates a missing file and keeps an existing file's contents.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    native_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool AppendFile::IsOpen() const {
    return native_ != -1;
}

void AppendFile::Close() {
    if (IsOpen())
        CloseHandle(Handle(native_));
    native_ = -1;
}

bool AppendFile::Append(std::string_view record) {
    // WriteFile takes a DWORD count. Records larger than 0x7fffffff bytes are refused rather than
    // split, which keeps one write per record.
    if (!IsOpen() || record.size() > 0x7fffffffu)
        return false;
    DWORD written = 0;
    return WriteFile(Handle(native_), record.data(), static_cast<DWORD>(record.size()), &written,
                     nullptr) != FALSE &&
           written == record.size();
}

std::uint64_t AppendFile::Size() const {
    LARGE_INTEGER size{};
    if (!IsOpen() || !GetFileSizeEx(Handle(native_), &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool AppendFile::IsStillAt(const std::string& path) const {
    if (!IsOpen())
        return false;
    const std::u16string widePath = MultiByteToWide(path, CodePage::FileApi);
    // The path is opened for attributes only, with full sharing, so the check does not conflict
    // with writers.
    const HANDLE named =
        CreateFileW(reinterpret_cast<const wchar_t*>(widePath.c_str()), FILE_READ_ATTRIBUTES,
                    kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing path gives false.
    if (named == INVALID_HANDLE_VALUE)
        return false;
    const bool same = SameFile(Handle(native_), named);
    CloseHandle(named);
    return same;
}

}  // namespace orlo::platform

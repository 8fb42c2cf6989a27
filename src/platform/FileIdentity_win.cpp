/*
 * Windows identity. The path is opened for attributes only; backup semantics let directories open
 * too. One query gives volume serial, file index, size and last write time; a second gives the
 * change time when it succeeds. Failures carry the system's message text.
 */
#include "platform/FileIdentity.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {
namespace {

// FILETIME counts 100 ns steps from 1601-01-01; this many of them lie before 1970-01-01.
constexpr std::int64_t kTicksBefore1970 = 116444736000000000LL;

// Moves the epoch to 1970 and turns 100 ns ticks into nanoseconds. The tick count of 1970-01-01
// gives 0, and one tick later gives 100.
std::int64_t Nanoseconds(std::int64_t ticks) {
    return (ticks - kTicksBefore1970) * 100;
}

// Joins FILETIME's high and low 32-bit halves into one tick count.
std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

FileIdentityFailure LastError() {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    // System messages end in CR LF, which is stripped here. If no message text comes back, the
    // error number is used instead.
    while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n'))
        message.pop_back();
    if (message.empty())
        return {"error " + std::to_string(code)};
    return {WideToMultiByte(message, CodePage::FileApi)};
}

// Closes the handle on every return path of ReadFileIdentity.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (IsOpen())
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace

FileIdentityReading ReadFileIdentity(const std::string& path) {
    const std::u16string widePath = MultiByteToWide(path, CodePage::FileApi);
    if (widePath.empty())
        return FileIdentityFailure{"the path cannot be converted"};
    // Attributes only, shared with every writer, so asking never gets in anyone's way.
    const FileHandle file(CreateFileW(reinterpret_cast<const wchar_t*>(widePath.c_str()),
                                      FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen())
        return LastError();
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.Get(), &information))
        return LastError();
    FILE_BASIC_INFO basic{};
    // ChangeTime comes only from FileBasicInfo. If that query fails, changedNs stays 0, the
    // header's no-such-time value.
    const bool hasBasic =
        GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
    return FileIdentity{.device = information.dwVolumeSerialNumber,
                        .fileId = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                                  information.nFileIndexLow,
                        .size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                                information.nFileSizeLow,
                        .modifiedNs = Nanoseconds(Ticks(information.ftLastWriteTime)),
                        .changedNs = hasBasic ? Nanoseconds(basic.ChangeTime.QuadPart) : 0};
}

}  // namespace orlo::platform

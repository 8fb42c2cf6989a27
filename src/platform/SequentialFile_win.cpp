/*
 * Keeps a HANDLE in native_ as an integer, opened with full sharing and the sequential-scan hint,
 * and reads it with ReadFile.
 */
#include "platform/SequentialFile.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {
namespace {

HANDLE Handle(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

}  // namespace

SequentialFile::~SequentialFile() {
    Close();
}

bool SequentialFile::Open(const std::string& path) {
    Close();
    const std::u16string widePath = MultiByteToWide(path, CodePage::FileApi);
    if (widePath.empty())
        return false;
    const HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(widePath.c_str()), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // INVALID_HANDLE_VALUE converts to -1, the closed mark, so IsOpen agrees with the failure
    // check above.
    native_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool SequentialFile::IsOpen() const {
    return native_ != -1;
}

void SequentialFile::Close() {
    if (IsOpen())
        CloseHandle(Handle(native_));
    native_ = -1;
}

std::optional<std::size_t> SequentialFile::Read(void* buffer, std::size_t size) {
    if (!IsOpen())
        return std::nullopt;
    // ReadFile takes a 32-bit count.
    const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD count = 0;
    // At the end of the file, ReadFile succeeds with count 0.
    if (!ReadFile(Handle(native_), buffer, wanted, &count, nullptr))
        return std::nullopt;
    return static_cast<std::size_t>(count);
}

}  // namespace orlo::platform

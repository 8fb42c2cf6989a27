/*
 * Writes the contents to a temporary file beside the target, named after the process id, flushes
 * it, and moves it over the target with MoveFileExW. On any failure after the temporary file is
 * created, that file is deleted.
 */
#include "platform/PrivateFile.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace orlo::platform {
namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Returns CloseHandle's result and marks the handle closed, so the destructor skips it.
    bool Close() {
        if (!IsOpen())
            return true;
        const bool closed = CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool WriteAll(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        // WriteFile takes a 32-bit count, so writes go in chunks of at most 0x40000000 bytes; a 3
        // GiB text needs at least three calls.
        const DWORD chunk =
            contents.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(contents.size());
        DWORD written = 0;
        // A write that takes no bytes counts as failure instead of looping forever.
        if (!WriteFile(file, contents.data(), chunk, &written, nullptr) || written == 0)
            return false;
        contents.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool WritePrivateFile(const std::string& path, std::string_view contents) {
    const std::u16string widePath = MultiByteToWide(path, CodePage::FileApi);
    // An empty result means the path was empty or could not be converted.
    if (widePath.empty())
        return false;
    // E.g. C:\d\cfg.json in process 4242 gives C:\d\cfg.json.tmp4242; CREATE_ALWAYS overwrites a
    // leftover file of that name.
    const std::u16string temporaryPath =
        widePath + u".tmp" + MultiByteToWide(std::to_string(GetCurrentProcessId()), CodePage::Utf8);
    const auto* temporary = reinterpret_cast<const wchar_t*>(temporaryPath.c_str());
    // No sharing while it is written; the access rights are those the folder hands down to
    // files of its owner.
    FileHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    const bool written = WriteAll(file.Get(), contents) && FlushFileBuffers(file.Get()) != FALSE;
    // MOVEFILE_REPLACE_EXISTING replaces the old file; MOVEFILE_WRITE_THROUGH returns only once
    // the move is flushed.
    if (file.Close() && written &&
        MoveFileExW(temporary, reinterpret_cast<const wchar_t*>(widePath.c_str()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE)
        return true;
    DeleteFileW(temporary);
    return false;
}

}  // namespace orlo::platform

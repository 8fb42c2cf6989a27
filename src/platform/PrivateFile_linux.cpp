/*
 * Writes the contents to a mkstemp file beside the target, flushes it to disk and renames it over
 * the target. Any failure after the temporary file is created removes that file.
 */
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace orlo::platform {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    // Reports close's own result and marks the descriptor closed, so the destructor does not close
    // it again.
    bool Close() {
        if (!IsOpen())
            return true;
        const bool closed = ::close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }

private:
    int descriptor_;
};

bool WriteAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        // write may take fewer bytes than asked; the loop resumes after those bytes and retries
        // calls that a signal interrupted.
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool WritePrivateFile(const std::string& path, std::string_view contents) {
    // mkstemp creates the file with mode 0600 and a name no one else holds.
    std::string temporaryPath = path + ".XXXXXX";
    FileDescriptor file(::mkstemp(temporaryPath.data()));
    if (!file.IsOpen())
        return false;
    // fsync puts the data on disk before the rename makes it visible under path.
    const bool written = WriteAll(file.Get(), contents) && ::fsync(file.Get()) == 0;
    // A failed close can report a lost write, so it also prevents the rename.
    if (file.Close() && written && std::rename(temporaryPath.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporaryPath.c_str());
    return false;
}

}  // namespace orlo::platform

/*
 * Streams a request body into a uniquely named temporary file. Each piece goes to the digest and,
 * when bytes are kept, into a pooled aligned buffer that is written out whenever it fills. Writes
 * try direct I/O first and fall back to the page cache when it is refused. Finish flushes the
 * rest, closes the file and records the MD5. The destructor returns the buffer and deletes the
 * file unless MoveTo renamed it.
 */
#include "storage/IncomingBody.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace orlo::devserver {
namespace {

// One part of the usual size goes out in one write.
constexpr std::size_t kBufferBytes = BodyBufferPool::kBufferBytes;
constexpr std::size_t kBufferAlignment = BodyBufferPool::kAlignment;

#ifdef O_DIRECT
constexpr int kDirectFlag = O_DIRECT;
#else
constexpr int kDirectFlag = 0;
#endif

// The process id together with an atomic counter shared by all threads keeps names distinct
// between concurrent bodies and between processes that use the same directory.
std::filesystem::path UniqueName(const std::filesystem::path& directory) {
    static std::atomic<std::uint64_t> counter{0};
    return directory / ("body-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
}

int OpenForWriting(const std::filesystem::path& path, bool& direct) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (kDirectFlag != 0) {
        const int descriptor = ::open(path.c_str(), kFlags | kDirectFlag, 0666);
        if (descriptor >= 0) {
            direct = true;
            return descriptor;
        }
    }
    // Some file systems (tmpfs among them) refuse direct I/O.
    direct = false;
    return ::open(path.c_str(), kFlags, 0666);
}

}  // namespace

IncomingBody::IncomingBody(const std::filesystem::path& temporaryDirectory, BodyOptions options)
    : path_(UniqueName(temporaryDirectory)),
      options_(options),
      buffer_(BodyBufferPool::Take()),
      digest_(options.md5) {
    // Without a pooled buffer no file is opened, so IsOpen stays false and Write and Finish both
    // return false.
    if (buffer_)
        descriptor_ = OpenForWriting(path_, direct_);
}

IncomingBody::~IncomingBody() {
    CloseFile();
    BodyBufferPool::Give(std::move(buffer_));
    // A moved file now lives under the target name, so only an unmoved one is removed; errors are
    // ignored because the file may never have been created.
    if (!moved_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool IncomingBody::Write(const char* data, std::size_t length) {
    if (!IsOpen() || failed_)
        return false;
    digest_.Update(data, length);
    // Without kept bytes only the digest sees the data; Finish later gives the file its length
    // with ftruncate.
    if (!options_.keepBytes)
        return true;
    while (length > 0) {
        // A piece that crosses the buffer's end is split: the full buffer is flushed and the loop
        // continues with the remainder.
        const std::size_t taken = std::min(length, kBufferBytes - gathered_);
        std::memcpy(buffer_.get() + gathered_, data, taken);
        gathered_ += taken;
        data += taken;
        length -= taken;
        if (gathered_ == kBufferBytes && !WriteGathered())
            return false;
    }
    return true;
}

bool IncomingBody::Finish() {
    if (!IsOpen())
        return false;
    // After a failed write the flush is skipped, but the file is still closed and the MD5
    // recorded; the result reflects both the write and the close.
    const bool written =
        !failed_ &&
        (options_.keepBytes ? WriteGathered()
                            : ::ftruncate(descriptor_, static_cast<off_t>(digest_.Size())) == 0);
    const bool closed = ::close(std::exchange(descriptor_, -1)) == 0;
    md5_ = digest_.FinishMd5();
    return written && closed;
}

bool IncomingBody::WriteGathered() {
    const std::size_t length = std::exchange(gathered_, 0);
    // A length that is not a multiple of the alignment, such as a final partial buffer, first
    // switches the descriptor to cached writes, and it stays that way.
    if (length % kBufferAlignment != 0)
        LeaveDirectIo();
    if (!WriteAll(buffer_.get(), length))
        failed_ = true;
    return !failed_;
}

bool IncomingBody::WriteAll(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor_, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EINVAL && direct_) {
            // The file system took the direct open but not this write: go through the cache.
            LeaveDirectIo();
            continue;
        }
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

void IncomingBody::LeaveDirectIo() {
    if (!direct_)
        return;
    direct_ = false;
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor_, F_SETFL, flags & ~kDirectFlag);
}

void IncomingBody::CloseFile() {
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

std::string IncomingBody::ETag() const {
    // Without an MD5 the ETag is 32 upper-case hex digits, the CRC-64 and then the size, 16 each;
    // a 5-byte body ends in 0000000000000005.
    if (!md5_.empty())
        return UpperHex(md5_);
    char text[33];
    std::snprintf(text, sizeof text, "%016llX%016llX",
                  static_cast<unsigned long long>(digest_.Crc64()),
                  static_cast<unsigned long long>(digest_.Size()));
    return text;
}

bool IncomingBody::MoveTo(const std::filesystem::path& target) {
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    moved_ = !error;
    return moved_;
}

}  // namespace orlo::devserver

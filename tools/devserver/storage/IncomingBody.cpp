#include "storage/IncomingBody.h"

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace orlo::devserver {
namespace {

constexpr std::size_t kWriteBufferBytes = 512 * 1024;

std::filesystem::path UniqueName(const std::filesystem::path& directory) {
    static std::atomic<std::uint64_t> counter{0};
    return directory / ("body-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
}

}  // namespace

IncomingBody::IncomingBody(const std::filesystem::path& temporaryDirectory, bool withMd5)
    : path_(UniqueName(temporaryDirectory)),
      writeBuffer_(std::make_unique_for_overwrite<char[]>(kWriteBufferBytes)),
      file_(std::fopen(path_.c_str(), "wb")),
      digest_(withMd5) {
    if (file_)
        std::setvbuf(file_.get(), writeBuffer_.get(), _IOFBF, kWriteBufferBytes);
}

IncomingBody::~IncomingBody() {
    file_.reset();
    if (!moved_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool IncomingBody::Write(const char* data, std::size_t length) {
    if (!file_)
        return false;
    digest_.Update(data, length);
    return std::fwrite(data, 1, length, file_.get()) == length;
}

bool IncomingBody::Finish() {
    if (!file_)
        return false;
    const bool flushed = std::fflush(file_.get()) == 0;
    file_.reset();
    md5_ = digest_.FinishMd5();
    return flushed;
}

std::string IncomingBody::ETag() const {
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

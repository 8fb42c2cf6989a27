#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "storage/BodyDigest.h"

namespace orlo::devserver {

// A request body streamed into a temporary file while its MD5 and CRC-64 are computed, so
// memory stays bounded whatever its size. The file is removed unless it is moved into place.
class IncomingBody {
public:
    // Without MD5 the ETag is made of the CRC-64 and the size, which saves the store an MD5 pass
    // over every body; clients treat ETags as opaque either way.
    explicit IncomingBody(const std::filesystem::path& temporaryDirectory, bool withMd5 = true);
    ~IncomingBody();
    IncomingBody(const IncomingBody&) = delete;
    IncomingBody& operator=(const IncomingBody&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    bool Write(const char* data, std::size_t length);
    // Closes the file and records the digests; false on a write failure.
    bool Finish();

    std::uint64_t Size() const { return digest_.Size(); }
    std::uint64_t Crc64() const { return digest_.Crc64(); }
    const std::string& Md5() const { return md5_; }  // raw bytes, after Finish; may be empty
    std::string ETag() const;                        // after Finish

    // Renames the file to `target` (replacing it); false when that fails.
    bool MoveTo(const std::filesystem::path& target);

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::filesystem::path path_;
    // Bodies arrive in pieces of a few KiB; gathering them spares a write call per piece.
    // Declared before the file, which uses it until it is closed.
    std::unique_ptr<char[]> writeBuffer_;
    std::unique_ptr<std::FILE, CloseFile> file_;
    BodyDigest digest_;
    std::string md5_;
    bool moved_ = false;
};

}  // namespace orlo::devserver

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "storage/BodyBufferPool.h"
#include "storage/BodyDigest.h"

namespace orlo::devserver {

// How the store takes in bodies.
struct BodyOptions {
    // Without MD5 the ETag is made of the CRC-64 and the size, which saves the store an MD5 pass
    // over every body; clients treat ETags as opaque either way.
    bool md5 = true;
    // Without the bytes only the size and the checks are kept: the file becomes a hole of the
    // body's length, which reads back as zeros. Benchmarks use it to compare an upload with a
    // transfer into a sink that discards.
    bool keepBytes = true;
};

// A request body streamed into a temporary file while its MD5 and CRC-64 are computed, so
// memory stays bounded whatever its size. The file is removed unless it is moved into place.
//
// Where the file system allows, whole buffers go to the file with direct I/O: copying a body
// into the page cache costs the kernel more CPU than receiving it, and on a machine shared
// with the uploading client that copy is what slows the upload down.
class IncomingBody {
public:
    explicit IncomingBody(const std::filesystem::path& temporaryDirectory,
                          BodyOptions options = {});
    ~IncomingBody();
    IncomingBody(const IncomingBody&) = delete;
    IncomingBody& operator=(const IncomingBody&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    bool Write(const char* data, std::size_t length);
    // Writes what is gathered, closes the file and records the digests; false when any write
    // failed.
    bool Finish();

    std::uint64_t Size() const { return digest_.Size(); }
    std::uint64_t Crc64() const { return digest_.Crc64(); }
    const std::string& Md5() const { return md5_; }  // raw bytes, after Finish; may be empty
    std::string ETag() const;                        // after Finish

    // Renames the file to `target` (replacing it); false when that fails.
    bool MoveTo(const std::filesystem::path& target);

private:
    // Writes the gathered bytes; a tail that direct I/O cannot take is written through the
    // page cache.
    bool WriteGathered();
    bool WriteAll(const char* data, std::size_t length);
    void LeaveDirectIo();
    void CloseFile();

    std::filesystem::path path_;
    BodyOptions options_;
    int descriptor_ = -1;
    bool direct_ = false;
    bool failed_ = false;
    // Bodies arrive in pieces of a few KiB; gathering them spares a write call per piece and
    // gives direct I/O the aligned, whole blocks it needs.
    AlignedBuffer buffer_;
    std::size_t gathered_ = 0;
    BodyDigest digest_;
    std::string md5_;
    bool moved_ = false;
};

}  // namespace orlo::devserver

#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace orlo::upload {

// MD5 of the whole file as 32 upper-case hex digits; empty when the file cannot be read or the
// stop is requested before the end. Reads the file once, in pieces, so a stop is noticed at once.
std::string ComputeFileDigest(const std::string& filePath, std::stop_token stop = {});

// What one reading of a file found: its MD5 (as above), the CRC-64 of its bytes (what the
// storage service reports for the object it stores) and how many bytes were read.
struct FileFingerprint {
    std::string md5;
    std::uint64_t crc64 = 0;
    std::uint64_t size = 0;
};

// MD5 and CRC-64 in one pass over the file; empty when it cannot be read to the end or the stop
// is requested.
std::optional<FileFingerprint> ComputeFileFingerprint(const std::string& filePath,
                                                      std::stop_token stop = {});

}  // namespace orlo::upload

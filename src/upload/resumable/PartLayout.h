#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "oss/model/PartRecord.h"

// How an object is cut into the parts of a multipart upload.
namespace CloudStorage::OSS {

// A multipart upload holds at most this many parts.
inline constexpr std::uint64_t kMaximumPartCount = 10000;

// `partSize`, doubled until the object fits into at most 10,000 parts.
std::uint64_t ChoosePartSize(std::uint64_t objectSize, std::uint64_t partSize);

// Every part of the object whose number is not in `stored`, in ascending order, with its size;
// CRC-64 and ETag are left unknown. The last part holds the remainder.
std::vector<PartRecord> PartsToUpload(std::uint64_t objectSize, std::uint64_t partSize,
                                      const std::set<std::int32_t>& stored);

// The CRC-64 of the whole object from the parts' CRC-64 values, sorted by part number.
std::uint64_t CombinedCrc64(const std::vector<PartRecord>& sortedParts);

}  // namespace CloudStorage::OSS

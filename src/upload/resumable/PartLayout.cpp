/*
 * Derives the part layout: a part size that keeps the count within the limit, the missing numbered
 * parts with their sizes, and the object's CRC-64 from the parts' values.
 */
#include "upload/resumable/PartLayout.h"

#include <limits>

#include "crc64/Crc64.h"

namespace CloudStorage::OSS {

std::uint64_t ChoosePartSize(std::uint64_t objectSize, std::uint64_t partSize) {
    if (objectSize == 0 || partSize == 0)
        return partSize;
    // The left side is the ceiling of objectSize / partSize; e.g. 25,000 bytes at 2 bytes is
    // 12,500 parts, so the size doubles to 4 for 6,250.
    while ((objectSize - 1) / partSize + 1 > kMaximumPartCount)
        partSize *= 2;
    return partSize;
}

std::vector<PartRecord> PartsToUpload(std::uint64_t objectSize, std::uint64_t partSize,
                                      const std::set<std::int32_t>& stored) {
    std::vector<PartRecord> parts;
    if (objectSize == 0 || partSize == 0)
        return parts;
    // Parts before the last: 250 bytes at 100 gives 2, so parts 1 to 3 sized 100, 100 and 50; 200
    // bytes gives 1, so two parts of 100.
    const std::uint64_t fullParts = (objectSize - 1) / partSize;
    // Part numbers are int32; a layout past that range yields no parts.
    if (fullParts >= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return parts;
    for (std::uint64_t index = 1; index <= fullParts + 1; ++index) {
        const auto number = static_cast<std::int32_t>(index);
        if (stored.contains(number))
            continue;
        PartRecord part;
        part.partNumber = number;
        part.size = static_cast<std::int64_t>(
            index <= fullParts ? partSize : objectSize - fullParts * partSize);
        parts.push_back(part);
    }
    return parts;
}

std::uint64_t CombinedCrc64(const std::vector<PartRecord>& sortedParts) {
    if (sortedParts.empty())
        return 0;
    std::uint64_t crc = sortedParts.front().crc64;
    for (std::size_t index = 1; index < sortedParts.size(); ++index) {
        const PartRecord& part = sortedParts[index];
        crc = orlo::crc64::Crc64Combine(crc, part.crc64, static_cast<std::uint64_t>(part.size));
    }
    return crc;
}

}  // namespace CloudStorage::OSS

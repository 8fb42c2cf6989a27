#pragma once

#include <cstdint>
#include <string>

namespace CloudStorage::OSS {

// One part of a multipart upload, as sent or as listed by the service.
struct PartRecord {
    std::int32_t partNumber = 0;
    std::int64_t size = 0;
    std::uint64_t crc64 = 0;  // 0 until known
    std::string lastModified;
    std::string eTag;  // empty until known

    bool operator==(const PartRecord&) const = default;
};

}  // namespace CloudStorage::OSS

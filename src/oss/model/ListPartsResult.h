#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oss/model/OssResult.h"
#include "oss/model/PartRecord.h"

namespace CloudStorage::OSS {

// One page of the parts an upload holds; continue with `nextPartNumberMarker` while truncated.
struct ListPartsResult : OssResult {
    std::string uploadId;
    std::uint32_t maxParts = 0;
    std::uint32_t partNumberMarker = 0;
    std::uint32_t nextPartNumberMarker = 0;
    std::string encodingType;
    std::string key;
    std::string bucket;
    bool isTruncated = false;
    std::vector<PartRecord> parts;

    // `parseDone` tells whether `document` was a "ListPartsResult".
    static ListPartsResult Parse(const std::string& document);
};

}  // namespace CloudStorage::OSS

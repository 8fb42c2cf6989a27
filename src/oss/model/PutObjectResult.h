#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "oss/http/HeaderMap.h"
#include "oss/model/OssResult.h"

namespace CloudStorage::OSS {

// Answer to PutObject and UploadPart: the stored ETag (quotes stripped) and the service's
// CRC-64 of the bytes it received.
struct PutObjectResult : OssResult {
    std::string eTag;
    std::uint64_t crc64 = 0;
    std::shared_ptr<std::iostream> content;  // a non-empty answer body, else none

    // From the answer headers, and the body when one is given and not empty.
    static PutObjectResult FromResponse(const HeaderMap& headers,
                                        std::shared_ptr<std::iostream> body = nullptr);
};

}  // namespace CloudStorage::OSS

#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "oss/http/HeaderMap.h"
#include "oss/model/OssResult.h"

namespace CloudStorage::OSS {

// The assembled object: its ETag and the service's CRC-64 of the whole object (0 when the
// service sent none).
struct CompleteMultipartUploadResult : OssResult {
    std::string location;
    std::string bucket;
    std::string key;
    std::string eTag;
    std::string encodingType;
    std::uint64_t crc64 = 0;
    std::shared_ptr<std::iostream> content;  // a JSON answer (callback) is kept as it came

    static CompleteMultipartUploadResult FromResponse(const HeaderMap& headers,
                                                      std::shared_ptr<std::iostream> body);
};

}  // namespace CloudStorage::OSS

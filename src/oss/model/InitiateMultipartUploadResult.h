#pragma once

#include <string>

#include "oss/model/OssResult.h"

namespace CloudStorage::OSS {

struct InitiateMultipartUploadResult : OssResult {
    std::string bucket;
    std::string key;
    std::string uploadId;
    std::string encodingType;

    // `parseDone` tells whether `document` was an "InitiateMultipartUploadResult".
    static InitiateMultipartUploadResult Parse(const std::string& document);
};

}  // namespace CloudStorage::OSS

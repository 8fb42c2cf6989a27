#pragma once

#include "oss/model/OssRequest.h"

namespace CloudStorage::OSS {

// A request on one object: checks the bucket name (101001) and the object key (101002).
class OssObjectRequest : public OssRequest {
public:
    std::int32_t CheckArguments() const override;

protected:
    using OssRequest::OssRequest;
};

// 3 to 63 characters of a-z, 0-9 and "-", neither first nor last a "-".
bool IsValidBucketName(const std::string& bucket);
// 1 to 1023 bytes, not starting with "/" or "\".
bool IsValidObjectKey(const std::string& key);

}  // namespace CloudStorage::OSS

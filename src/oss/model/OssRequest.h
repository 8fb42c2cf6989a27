#pragma once

#include <string>

#include "oss/model/ServiceRequest.h"

namespace CloudStorage::OSS {

// A request addressed to a bucket and object key (either may be empty). Subclasses describe
// themselves through `ExtraHeaders`, `ExtraParameters` and `BodyText`.
class OssRequest : public ServiceRequest {
public:
    // `ExtraHeaders`, with "Content-Type: application/xml" when it names no content type.
    HeaderMap BuildHeaders() const override;
    ParameterMap BuildParameters() const override { return ExtraParameters(); }
    // An in-memory stream of `BodyText`, or none when that is empty.
    std::shared_ptr<std::iostream> BuildBody() const override;
    // 0 when the request may be sent, else a code of the argument-check table.
    virtual std::int32_t CheckArguments() const { return 0; }

    const std::string& Bucket() const { return bucket_; }
    const std::string& Key() const { return key_; }
    void SetBucket(std::string bucket) { bucket_ = std::move(bucket); }
    void SetKey(std::string key) { key_ = std::move(key); }

protected:
    OssRequest(std::string bucket, std::string key)
        : bucket_(std::move(bucket)), key_(std::move(key)) {}

    virtual std::string BodyText() const { return {}; }
    virtual HeaderMap ExtraHeaders() const { return {}; }
    virtual ParameterMap ExtraParameters() const { return {}; }

private:
    std::string bucket_;
    std::string key_;
};

}  // namespace CloudStorage::OSS

#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>

#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// Sends one part of a multipart upload from the stream's current position; with a content
// length only that many bytes are sent. The CRC-64 of the bytes sent is checked.
class UploadPartRequest final : public OssObjectRequest {
public:
    UploadPartRequest(std::string bucket, std::string key, std::int32_t partNumber,
                      std::string uploadId, std::shared_ptr<std::iostream> content);

    std::int32_t PartNumber() const { return partNumber_; }
    const std::string& UploadId() const { return uploadId_; }
    const std::shared_ptr<std::iostream>& Content() const { return content_; }
    std::optional<std::int64_t> ContentLength() const { return contentLength_; }
    void SetContentLength(std::int64_t length) { contentLength_ = length; }

    std::int32_t CheckArguments() const override;
    std::shared_ptr<std::iostream> BuildBody() const override { return content_; }

protected:
    HeaderMap ExtraHeaders() const override;
    ParameterMap ExtraParameters() const override;

private:
    std::int32_t partNumber_;
    std::string uploadId_;
    std::shared_ptr<std::iostream> content_;
    std::optional<std::int64_t> contentLength_;
};

}  // namespace CloudStorage::OSS

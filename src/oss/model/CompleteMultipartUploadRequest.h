/*
 * Declares the completion request. It carries the part list, the upload id, object metadata sent
 * as headers, and an optional encoding type sent as a query parameter.
 */
#pragma once

#include <optional>
#include <vector>

#include "oss/model/ObjectMeta.h"
#include "oss/model/OssObjectRequest.h"
#include "oss/model/PartRecord.h"

namespace CloudStorage::OSS {

// Assembles the listed parts, in the order given, into the object.
class CompleteMultipartUploadRequest final : public OssObjectRequest {
public:
    CompleteMultipartUploadRequest(std::string bucket, std::string key,
                                   std::vector<PartRecord> parts, std::string uploadId);

    const std::vector<PartRecord>& Parts() const { return parts_; }
    const std::string& UploadId() const { return uploadId_; }
    const ObjectMeta& Meta() const { return meta_; }
    // Mutable access lets callers add metadata after construction. ExtraHeaders turns it into
    // request headers.
    ObjectMeta& Meta() { return meta_; }
    const std::optional<std::string>& EncodingType() const { return encodingType_; }
    void SetEncodingType(std::string type) { encodingType_ = std::move(type); }

    std::int32_t CheckArguments() const override;

protected:
    std::string BodyText() const override;
    HeaderMap ExtraHeaders() const override { return meta_.ToHeaders(); }
    ParameterMap ExtraParameters() const override;

private:
    std::vector<PartRecord> parts_;
    std::string uploadId_;
    ObjectMeta meta_;
    // When unset, no encoding-type parameter is sent.
    std::optional<std::string> encodingType_;
};

}  // namespace CloudStorage::OSS

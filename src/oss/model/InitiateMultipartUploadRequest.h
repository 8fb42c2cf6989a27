/*
 * Declares the start-upload request. It holds the metadata the assembled object will carry and an
 * optional encoding type sent as a query parameter.
 */
#pragma once

#include <optional>

#include "oss/model/ObjectMeta.h"
#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// Starts a multipart upload; the service answers with the upload id.
class InitiateMultipartUploadRequest final : public OssObjectRequest {
public:
    InitiateMultipartUploadRequest(std::string bucket, std::string key, ObjectMeta meta = {});

    const ObjectMeta& Meta() const { return meta_; }
    // Mutable access lets metadata be added after construction. ExtraHeaders reads it when the
    // request is built.
    ObjectMeta& Meta() { return meta_; }
    const std::optional<std::string>& EncodingType() const { return encodingType_; }
    void SetEncodingType(std::string type) { encodingType_ = std::move(type); }

protected:
    HeaderMap ExtraHeaders() const override;
    ParameterMap ExtraParameters() const override;

private:
    ObjectMeta meta_;
    std::optional<std::string> encodingType_;
};

}  // namespace CloudStorage::OSS

#pragma once

#include <cstdint>
#include <optional>

#include "oss/model/OssObjectRequest.h"

namespace CloudStorage::OSS {

// Lists the parts the service holds for an upload, from the part after the marker on.
class ListPartsRequest final : public OssObjectRequest {
public:
    ListPartsRequest(std::string bucket, std::string key, std::string uploadId);

    const std::string& UploadId() const { return uploadId_; }
    const std::optional<std::int32_t>& PartNumberMarker() const { return partNumberMarker_; }
    void SetPartNumberMarker(std::int32_t marker) { partNumberMarker_ = marker; }
    const std::optional<std::string>& EncodingType() const { return encodingType_; }
    void SetEncodingType(std::string type) { encodingType_ = std::move(type); }

protected:
    ParameterMap ExtraParameters() const override;

private:
    std::string uploadId_;
    std::optional<std::int32_t> partNumberMarker_;
    std::optional<std::string> encodingType_;
};

}  // namespace CloudStorage::OSS

/*
 * Builds the query for the part-listing request. The upload id is always included; the marker and
 * encoding type are included only when set.
 */
#include "oss/model/ListPartsRequest.h"

namespace CloudStorage::OSS {

ListPartsRequest::ListPartsRequest(std::string bucket, std::string key, std::string uploadId)
    : OssObjectRequest(std::move(bucket), std::move(key)), uploadId_(std::move(uploadId)) {}

ParameterMap ListPartsRequest::ExtraParameters() const {
    ParameterMap parameters{{"uploadId", uploadId_}};
    if (partNumberMarker_)
        parameters["part-number-marker"] = std::to_string(*partNumberMarker_);
    if (encodingType_)
        parameters["encoding-type"] = *encodingType_;
    return parameters;
}

}  // namespace CloudStorage::OSS

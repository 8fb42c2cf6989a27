/*
 * Builds the request that starts a multipart upload. Its headers come from the metadata and key,
 * and its query holds an "uploads" flag plus the optional encoding type.
 */
#include "oss/model/InitiateMultipartUploadRequest.h"

#include "oss/model/PutObjectRequest.h"

namespace CloudStorage::OSS {

InitiateMultipartUploadRequest::InitiateMultipartUploadRequest(std::string bucket, std::string key,
                                                               ObjectMeta meta)
    : OssObjectRequest(std::move(bucket), std::move(key)), meta_(std::move(meta)) {}

HeaderMap InitiateMultipartUploadRequest::ExtraHeaders() const {
    return ObjectHeadersForKey(meta_, Key());
}

ParameterMap InitiateMultipartUploadRequest::ExtraParameters() const {
    // "uploads" is sent with an empty value; only its presence matters.
    ParameterMap parameters{{"uploads", ""}};
    if (encodingType_)
        parameters["encoding-type"] = *encodingType_;
    return parameters;
}

}  // namespace CloudStorage::OSS

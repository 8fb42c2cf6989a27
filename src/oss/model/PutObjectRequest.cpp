/*
 * Validates and describes a single-object upload. The argument check runs the bucket and key
 * checks before the body stream check. The headers come from the object meta, with a content type
 * guessed from the key.
 */
#include "oss/model/PutObjectRequest.h"

#include "oss/error/ArgumentCheck.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

std::int32_t CheckBodyStream(const std::shared_ptr<std::iostream>& body) {
    if (!body)
        return kRequestBodyMissing;
    if (body->bad())
        return kRequestBodyBadState;
    if (body->fail())
        return kRequestBodyFailState;
    return kArgumentsValid;
}

HeaderMap ObjectHeadersForKey(const ObjectMeta& meta, const std::string& key) {
    HeaderMap headers = meta.ToHeaders();
    // A type set in the meta wins; otherwise "photo.JPG" gives image/jpeg, and the Content-Type
    // now present stops the XML default in OssRequest::BuildHeaders.
    if (!headers.contains("Content-Type"))
        headers["Content-Type"] = ContentTypeForKey(key);
    return headers;
}

PutObjectRequest::PutObjectRequest(std::string bucket, std::string key,
                                   std::shared_ptr<std::iostream> content, ObjectMeta meta)
    : OssObjectRequest(std::move(bucket), std::move(key)),
      content_(std::move(content)),
      meta_(std::move(meta)) {
    // ORed in so that flag bits already set are kept.
    SetFlags(Flags() | kCheckCrc64Flag);
}

std::int32_t PutObjectRequest::CheckArguments() const {
    if (const std::int32_t code = OssObjectRequest::CheckArguments(); code != kArgumentsValid) {
        return code;
    }
    return CheckBodyStream(content_);
}

HeaderMap PutObjectRequest::ExtraHeaders() const {
    return ObjectHeadersForKey(meta_, Key());
}

}  // namespace CloudStorage::OSS

/*
 * Checks the bucket name and object key that every object request carries, and returns the code of
 * the first check that fails.
 */
#include "oss/model/OssObjectRequest.h"

#include <regex>

#include "oss/error/ArgumentCheck.h"

namespace CloudStorage::OSS {

bool IsValidBucketName(const std::string& bucket) {
    // Accepts 3 to 63 lowercase letters, digits and hyphens that do not start or end with a
    // hyphen: "ab" fails and "abc" passes.
    static const std::regex kBucketName("^[a-z0-9][a-z0-9\\-]{1,61}[a-z0-9]$");
    return !bucket.empty() && std::regex_match(bucket, kBucketName);
}

bool IsValidObjectKey(const std::string& key) {
    // Accepts keys of 1 to 1023 bytes that start with neither a slash nor a backslash.
    return !key.empty() && key.size() <= 1023 && key.front() != '/' && key.front() != '\\';
}

std::int32_t OssObjectRequest::CheckArguments() const {
    if (!IsValidBucketName(Bucket()))
        return kInvalidBucketName;
    if (!IsValidObjectKey(Key()))
        return kInvalidObjectKey;
    return kArgumentsValid;
}

}  // namespace CloudStorage::OSS

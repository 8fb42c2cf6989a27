/*
 * Holds the fixed list of query parameter names that the canonical resource includes, and answers
 * membership by a linear search.
 */
#include "oss/auth/SignedSubresources.h"

#include <algorithm>
#include <array>

namespace CloudStorage::OSS {
namespace {

// Order here does not matter: lookups only test membership, and the canonical string follows the
// request's own parameter order.
constexpr std::array<std::string_view, 36> kSignedSubresources = {
    "acl",
    "location",
    "bucketInfo",
    "stat",
    "referer",
    "cors",
    "website",
    "restore",
    "logging",
    "symlink",
    "qos",
    "uploadId",
    "uploads",
    "partNumber",
    "response-content-type",
    "response-content-language",
    "response-expires",
    "response-cache-control",
    "response-content-disposition",
    "response-content-encoding",
    "append",
    "position",
    "lifecycle",
    "delete",
    "live",
    "status",
    "comp",
    "vod",
    "startTime",
    "endTime",
    "x-oss-process",
    "security-token",
    "objectMeta",
    "callback",
    "callback-var",
    "tagging",
};

}  // namespace

// Names are compared byte for byte, so "UploadId" or "uploadid" is not signed.
bool IsSignedSubresource(std::string_view parameterName) {
    return std::find(kSignedSubresources.begin(), kSignedSubresources.end(), parameterName) !=
           kSignedSubresources.end();
}

}  // namespace CloudStorage::OSS

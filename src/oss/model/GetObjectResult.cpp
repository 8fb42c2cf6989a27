/*
 * Copies a read's payload stream, headers and request id into a GetObjectResult, then takes the
 * length, ETag and CRC-64 from the headers.
 */
#include "oss/model/GetObjectResult.h"

#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

GetObjectResult GetObjectResult::FromResponse(const ServiceResult& response) {
    GetObjectResult result;
    result.requestId = response.requestId;
    result.content = response.payload;
    result.headers = response.headers;
    if (const auto found = response.headers.find("Content-Length");
        found != response.headers.end()) {
        // A missing Content-Length leaves -1. A present one is parsed as unsigned and cast to
        // signed.
        result.contentLength = static_cast<std::int64_t>(ParseUnsigned(found->second));
    }
    if (const auto found = response.headers.find("ETag"); found != response.headers.end()) {
        result.eTag = TrimQuotes(found->second);
    }
    if (const auto found = response.headers.find("x-oss-hash-crc64ecma");
        found != response.headers.end()) {
        result.crc64 = ParseUnsigned(found->second);
    }
    // The result is always marked parsed, since nothing here rejects the answer.
    result.parseDone = true;
    return result;
}

}  // namespace CloudStorage::OSS

/*
 * Builds a typed upload answer from the response headers, copying only the headers that are
 * present, and keeps the body only when it holds at least one byte.
 */
#include "oss/model/PutObjectResult.h"

#include "oss/model/XmlText.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

PutObjectResult PutObjectResult::FromResponse(const HeaderMap& headers,
                                              std::shared_ptr<std::iostream> body) {
    PutObjectResult result;
    if (const auto found = headers.find("ETag"); found != headers.end()) {
        result.eTag = TrimQuotes(found->second);
    }
    if (const auto found = headers.find("x-oss-hash-crc64ecma"); found != headers.end()) {
        result.crc64 = ParseUnsigned(found->second);
    }
    if (const auto found = headers.find("x-oss-request-id"); found != headers.end()) {
        result.requestId = found->second;
    }
    if (body && body->peek() != std::char_traits<char>::eof())
        result.content = std::move(body);
    // A kept body has been moved out, leaving this pointer null, so only an empty body is cleared
    // here; the clear resets the end-of-file flag that peek set.
    if (body)
        body->clear();
    return result;
}

}  // namespace CloudStorage::OSS

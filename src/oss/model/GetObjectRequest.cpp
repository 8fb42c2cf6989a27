/*
 * Builds an object read that turns on CRC-64 checking by default and sends a Range header when a
 * range is set.
 */
#include "oss/model/GetObjectRequest.h"

#include <string>

namespace CloudStorage::OSS {

GetObjectRequest::GetObjectRequest(std::string bucket, std::string key)
    : OssObjectRequest(std::move(bucket), std::move(key)) {
    SetFlags(Flags() | kCheckCrc64Flag);
}

HeaderMap GetObjectRequest::ExtraHeaders() const {
    HeaderMap headers;
    if (range_) {
        // A range of (0, 99) becomes "bytes=0-99", which is the first 100 bytes.
        headers["Range"] =
            "bytes=" + std::to_string(range_->first) + "-" + std::to_string(range_->second);
    }
    return headers;
}

}  // namespace CloudStorage::OSS

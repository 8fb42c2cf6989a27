#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "oss/http/HeaderMap.h"
#include "oss/model/OssResult.h"
#include "oss/model/ServiceResult.h"

namespace CloudStorage::OSS {

// The object's bytes (in the stream the request's factory made) and its answer headers.
struct GetObjectResult : OssResult {
    std::shared_ptr<std::iostream> content;
    std::int64_t contentLength = -1;
    std::string eTag;
    std::uint64_t crc64 = 0;
    HeaderMap headers;

    static GetObjectResult FromResponse(const ServiceResult& response);
};

}  // namespace CloudStorage::OSS

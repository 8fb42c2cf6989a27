#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "oss/http/HeaderMap.h"

namespace CloudStorage::OSS {

// The raw success of an operation: status, headers and body of the answer.
struct ServiceResult {
    std::string requestId;  // "x-oss-request-id", empty when absent
    std::shared_ptr<std::iostream> payload;
    std::int32_t statusCode = 0;
    HeaderMap headers;
};

}  // namespace CloudStorage::OSS

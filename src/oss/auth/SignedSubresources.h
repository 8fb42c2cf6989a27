#pragma once

#include <string_view>

namespace CloudStorage::OSS {

// True for the query parameter names that enter the canonical resource ("uploadId",
// "partNumber", "uploads", ...). Exact, case-sensitive membership.
bool IsSignedSubresource(std::string_view parameterName);

}  // namespace CloudStorage::OSS

#pragma once

#include <string>

#include "oss/http/HeaderMap.h"

namespace CloudStorage::OSS {

// The text a version-1 signature covers: method, Content-MD5, Content-Type, date, the
// "x-oss-" headers (lower-cased, trimmed, in map order), then the resource with the signed
// subresources in name order.
class CanonicalStringBuilder {
public:
    static std::string Build(const std::string& method, const std::string& resource,
                             const std::string& date, const HeaderMap& headers,
                             const ParameterMap& parameters);
};

}  // namespace CloudStorage::OSS

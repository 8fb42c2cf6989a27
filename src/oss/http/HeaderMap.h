#pragma once

#include <map>
#include <string>
#include <string_view>

namespace CloudStorage::OSS {

// Orders names byte-wise after ASCII lower-casing, so lookups ignore case and a name that is a
// prefix of another sorts first.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};

// Header name to value; setting a name replaces any entry equal to it ignoring case.
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;
// Query parameter name to value, in plain byte order.
using ParameterMap = std::map<std::string, std::string>;

}  // namespace CloudStorage::OSS

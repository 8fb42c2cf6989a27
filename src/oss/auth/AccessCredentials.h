#pragma once

#include <string>

namespace CloudStorage::OSS {

// Storage access keys. A non-empty security token marks temporary keys and is sent with every
// request as "x-oss-security-token".
struct AccessCredentials {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;
};

}  // namespace CloudStorage::OSS

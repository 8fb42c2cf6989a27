#pragma once

#include <string>

namespace orlo::service {

// Temporary object-storage credentials. The credentials call fills the access key id, the
// secret and the security token exactly as received; the upload job adds endpoint and bucket.
struct StorageCredentials {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string endpoint;
    std::string bucket;
    std::string securityToken;
};

}  // namespace orlo::service

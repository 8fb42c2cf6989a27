#pragma once

#include <string>

#include <httplib.h>

namespace orlo::devserver {

// Bucket and object key a request names: from the Host header for virtual-host requests
// ("bucket.host"), from the first path segment for path-style ones (an IPv4 or single-label
// host). The key is the decoded path, exactly as the client signed it.
struct StorageAddress {
    std::string bucket;
    std::string key;
};

StorageAddress AddressOf(const httplib::Request& request);
// The same from the "Host" header and the percent-decoded path.
StorageAddress AddressOf(const std::string& hostHeader, const std::string& decodedPath);

// The resource a signature covers: "/" [bucket "/"] key.
std::string CanonicalResourceOf(const StorageAddress& address);

bool IsValidBucketName(const std::string& bucket);

}  // namespace orlo::devserver

#pragma once

#include <string>
#include <string_view>

namespace CloudStorage::OSS {

// Where a request for (bucket, key) goes. A host endpoint carries the bucket in the host name
// (virtual-host style); a dotted IPv4 endpoint carries it as the first path segment (path
// style); a custom domain carries it only in the signature.

// "scheme://host[:port]": "http" when the endpoint has no scheme, "bucket." in front of the host
// unless the bucket is empty, the domain is custom or the host is an IPv4 address.
std::string EndpointHostPart(std::string_view endpoint, const std::string& bucket,
                             bool isCustomDomain);

// "/" [bucket "/" when the host is an IPv4 address] + the percent-encoded key.
std::string EndpointPath(std::string_view endpoint, const std::string& bucket,
                         const std::string& key);

// The whole host is a dotted-quad IPv4 address with every number from 0 to 255.
bool IsIpv4Address(std::string_view host);

}  // namespace CloudStorage::OSS

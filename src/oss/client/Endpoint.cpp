/*
 * Splits an endpoint and bucket into the URL's scheme-and-host part and its path. Whether the
 * bucket goes in the host or in the path depends on whether the host is a dotted IPv4 address.
 */
#include "oss/client/Endpoint.h"

#include <regex>

#include "oss/http/RequestUrl.h"
#include "oss/utils/Utils.h"

namespace CloudStorage::OSS {

bool IsIpv4Address(std::string_view host) {
    static const std::regex kIpv4(
        "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\\.){3}"
        "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])");
    return std::regex_match(host.begin(), host.end(), kIpv4);
}

std::string EndpointHostPart(std::string_view endpoint, const std::string& bucket,
                             bool isCustomDomain) {
    RequestUrl url = RequestUrl::Parse(endpoint);
    if (url.Scheme().empty())
        url.SetScheme("http");
    if (!bucket.empty() && !isCustomDomain && !IsIpv4Address(url.Host())) {
        url.SetHost(bucket + "." + url.Host());
    }
    return url.Scheme() + "://" + url.Authority();
}

std::string EndpointPath(std::string_view endpoint, const std::string& bucket,
                         const std::string& key) {
    std::string path = "/";
    if (!bucket.empty() && IsIpv4Address(RequestUrl::Parse(endpoint).Host()))
        path += bucket + "/";
    return path + StorageUrlEncode(key);
}

}  // namespace CloudStorage::OSS

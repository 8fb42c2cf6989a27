/*
 * Works out which bucket and key a request names, from the Host header and the decoded path. It
 * also builds the resource string a signature covers and checks bucket names.
 */
#include "storage/StorageAddress.h"

#include <arpa/inet.h>
#include <regex>

namespace orlo::devserver {
namespace {

std::string HostWithoutPort(const std::string& hostHeader) {
    // A bracketed IPv6 host keeps its brackets, so "[::1]:9000" gives "[::1]". With no ']', find
    // returns npos, npos + 1 wraps to 0, and the host comes out empty.
    if (!hostHeader.empty() && hostHeader.front() == '[') {
        return hostHeader.substr(0, hostHeader.find(']') + 1);
    }
    return hostHeader.substr(0, hostHeader.find(':'));
}

bool IsPathStyleHost(const std::string& host) {
    in_addr address{};
    // A request is path-style when there is no host, an IPv6 literal, a single label such as
    // "localhost", or a dotted IPv4 literal. Any other dotted name is treated as virtual-host.
    return host.empty() || host.front() == '[' || host.find('.') == std::string::npos ||
           inet_pton(AF_INET, host.c_str(), &address) == 1;
}

}  // namespace

StorageAddress AddressOf(const httplib::Request& request) {
    return AddressOf(request.get_header_value("Host"), request.path);
}

StorageAddress AddressOf(const std::string& hostHeader, const std::string& decodedPath) {
    const std::string host = HostWithoutPort(hostHeader);
    // Drops the leading '/'. Path-style "/b1/dir/x" gives bucket "b1" and key "dir/x", and "/b1"
    // gives key "". Host "b1.host" with "/dir/x" gives bucket "b1" and key "dir/x".
    const std::string path = decodedPath.empty() ? std::string() : decodedPath.substr(1);
    StorageAddress address;
    if (IsPathStyleHost(host)) {
        const auto slash = path.find('/');
        address.bucket = path.substr(0, slash);
        address.key = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    } else {
        address.bucket = host.substr(0, host.find('.'));
        address.key = path;
    }
    return address;
}

std::string CanonicalResourceOf(const StorageAddress& address) {
    std::string resource = "/";
    if (!address.bucket.empty())
        resource += address.bucket + "/";
    return resource + address.key;
}

bool IsValidBucketName(const std::string& bucket) {
    // A valid name is 3 to 63 characters of lowercase letters, digits and '-', starting and ending
    // with a letter or digit.
    static const std::regex kBucket("[a-z0-9][a-z0-9-]{1,61}[a-z0-9]");
    return std::regex_match(bucket, kBucket);
}

}  // namespace orlo::devserver

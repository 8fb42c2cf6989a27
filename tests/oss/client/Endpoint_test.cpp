/*
 * Checks how an endpoint, bucket and key become the URL host part and path. An IPv4 endpoint puts
 * the bucket in the path; any other host gets the bucket as a subdomain; a custom domain is used
 * as given. The tests also pin the strict IPv4 rule and the percent-encoding of keys.
 */
#include "oss/client/Endpoint.h"

#include <gtest/gtest.h>

namespace CloudStorage::OSS {
namespace {

// One addressing case: the inputs, the expected scheme-and-host part, and the expected path.
struct AddressingCase {
    const char* endpoint;
    const char* bucket;
    bool customDomain;
    const char* hostPart;
    const char* path;
};

TEST(EndpointTest, DerivesHostPartAndPathFromEndpointBucketAndKey) {
    const AddressingCase cases[] = {
        {"oss.example.com", "bkt", false, "http://bkt.oss.example.com", "/a%20b"},
        {"https://oss.example.com:8443", "bkt", false, "https://bkt.oss.example.com:8443",
         "/a%20b"},
        {"10.0.0.1:8080", "bkt", false, "http://10.0.0.1:8080", "/bkt/a%20b"},
        {"https://cdn.example.com", "bkt", true, "https://cdn.example.com", "/a%20b"},
        {"oss.example.com", "", false, "http://oss.example.com", "/a%20b"},
        {"10.0.0.1", "", false, "http://10.0.0.1", "/a%20b"},
        {"10.0.0.256", "bkt", false, "http://bkt.10.0.0.256", "/a%20b"},
        {"1.2.3", "bkt", false, "http://bkt.1.2.3", "/a%20b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        EXPECT_EQ(EndpointHostPart(c.endpoint, c.bucket, c.customDomain), c.hostPart);
        // Only the host part is checked for a custom domain; its path is not compared.
        if (!c.customDomain) {
            EXPECT_EQ(EndpointPath(c.endpoint, c.bucket, "a b"), c.path);
        }
    }
}

TEST(EndpointTest, Ipv4RuleIsAFullMatchOfFourNumbersUpTo255) {
    EXPECT_TRUE(IsIpv4Address("127.0.0.1"));
    EXPECT_TRUE(IsIpv4Address("255.255.255.255"));
    EXPECT_TRUE(IsIpv4Address("0.0.0.0"));
    EXPECT_FALSE(IsIpv4Address("256.0.0.1"));
    EXPECT_FALSE(IsIpv4Address("1.2.3"));
    EXPECT_FALSE(IsIpv4Address("1.2.3.4.5"));
    EXPECT_FALSE(IsIpv4Address("x1.2.3.4"));
    // A leading zero, as in "01", fails the rule, and so does a trailing port.
    EXPECT_FALSE(IsIpv4Address("01.2.3.4"));
    EXPECT_FALSE(IsIpv4Address("1.2.3.4:80"));
}

TEST(EndpointTest, NonAsciiKeysArePercentEncodedInThePath) {
    // '/' is encoded as %2F, and the UTF-8 bytes E4 B8 AD become %E4%B8%AD.
    EXPECT_EQ(EndpointPath("10.0.0.1", "bkt", "42/app/\xE4\xB8\xAD.zip"),
              "/bkt/42%2Fapp%2F%E4%B8%AD.zip");
}

}  // namespace
}  // namespace CloudStorage::OSS

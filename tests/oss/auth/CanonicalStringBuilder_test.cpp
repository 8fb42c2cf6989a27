/*
 * Checks the text that gets signed for a storage request. Its parts are the method, the
 * Content-MD5 and Content-Type lines, the date, the lowered and sorted "x-oss-" headers, and the
 * resource with only its signed subresources.
 */
#include "oss/auth/CanonicalStringBuilder.h"

#include <gtest/gtest.h>

#include "oss/auth/SignedSubresources.h"

namespace CloudStorage::OSS {
namespace {

// A fixed date makes the expected strings exact.
constexpr const char* kDate = "Thu, 01 Jan 1970 00:00:00 GMT";

TEST(CanonicalStringBuilderTest, InitiateUploadSignsTheUploadsSubresource) {
    const HeaderMap headers{{"Content-Type", "application/zip"}, {"Date", kDate}};
    // The MD5 line is empty and the type line carries application/zip. The Date header in the map
    // is not repeated; the date argument fills its line. The subresource "uploads" has an empty
    // value, so it appears without "=".
    EXPECT_EQ(CanonicalStringBuilder::Build("POST", "/B/K", kDate, headers, {{"uploads", ""}}),
              std::string("POST\n\napplication/zip\n") + kDate + "\n/B/K?uploads");
}

TEST(CanonicalStringBuilderTest, OnlySignedSubresourcesEnterTheResourceInNameOrder) {
    // "part-number-marker" is not a signed subresource and is dropped. The other two are sorted by
    // name, which puts "partNumber" before "uploadId".
    const ParameterMap parameters{
        {"uploadId", "X"}, {"part-number-marker", "0"}, {"partNumber", "3"}};
    EXPECT_EQ(CanonicalStringBuilder::Build("GET", "/B/K", kDate, {}, parameters),
              std::string("GET\n\n\n") + kDate + "\n/B/K?partNumber=3&uploadId=X");
}

TEST(CanonicalStringBuilderTest, OssHeadersAreLoweredTrimmedAndOrdered) {
    // "X-OSS-Meta-Tag" becomes "x-oss-meta-tag" with its value trimmed to "v". "x-oss" lacks the
    // full "x-oss-" prefix, and "my-x-oss-header" only contains it later, so both are left out.
    // The empty Content-Type still gives an empty line.
    const HeaderMap headers{
        {"X-OSS-Meta-Tag", "  v  "},       {"x-oss-security-token", "tok"},
        {"x-oss", "five characters only"}, {"my-x-oss-header", "contains the prefix later"},
        {"Content-MD5", "md5=="},          {"Content-Type", ""}};
    EXPECT_EQ(CanonicalStringBuilder::Build("PUT", "/B/K", kDate, headers, {}),
              std::string("PUT\nmd5==\n\n") + kDate +
                  "\nx-oss-meta-tag:v\nx-oss-security-token:tok\n/B/K");
}

TEST(CanonicalStringBuilderTest, SubresourceNamesAreCaseSensitive) {
    // The lookup is an exact, case-sensitive name match. As a result, "uploadid" is not signed,
    // and neither are listing parameters such as "max-parts" or "encoding-type".
    EXPECT_TRUE(IsSignedSubresource("uploadId"));
    EXPECT_TRUE(IsSignedSubresource("response-content-type"));
    EXPECT_FALSE(IsSignedSubresource("uploadid"));
    EXPECT_FALSE(IsSignedSubresource("max-parts"));
    EXPECT_FALSE(IsSignedSubresource("encoding-type"));
}

}  // namespace
}  // namespace CloudStorage::OSS

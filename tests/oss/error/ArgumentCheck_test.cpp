/*
 * Checks the argument validation that request models run before sending: CheckArguments returns a
 * numeric code, and ArgumentCheckMessage maps a code to fixed text. Tables of cases drive
 * PutObjectRequest for bucket and key rules and for body stream states, UploadPartRequest for part
 * number and size limits, and CompleteMultipartUploadRequest for an empty part list.
 */
#include "oss/error/ArgumentCheck.h"

#include <gtest/gtest.h>

#include "oss/model/CompleteMultipartUploadRequest.h"
#include "oss/model/PutObjectRequest.h"
#include "oss/model/UploadPartRequest.h"
#include "support/StorageTestServer.h"

namespace CloudStorage::OSS {
namespace {

using orlo::testing::StreamOf;

// Codes without their own text, such as 101500, get the generic argument message; 0 and 100999 get
// the undefined-model text.
TEST(ArgumentCheckTest, MessagesByCode) {
    EXPECT_EQ(ArgumentCheckMessage(101019), "PartList is empty.");
    // The double space inside the text is part of the exact message that is compared.
    EXPECT_EQ(ArgumentCheckMessage(101001),
              "The bucket name is invalid. A bucket name must  be comprised of lower-case "
              "characters, numbers or dash(-) with 3-63 characters long.");
    EXPECT_EQ(ArgumentCheckMessage(101029), "The part size is less than 100KB.");
    EXPECT_EQ(ArgumentCheckMessage(101500), "Argument is invalid, please check.");
    EXPECT_EQ(ArgumentCheckMessage(100999), "Model error, but undefined.");
    EXPECT_EQ(ArgumentCheckMessage(0), "Model error, but undefined.");
}

TEST(ArgumentCheckTest, BucketAndKeyRules) {
    const std::string longKey(1024, 'k');
    // Boundaries covered: a bucket of 3 to 63 characters in lower case, not starting or ending
    // with a dash; a key of 1 to 1023 characters that starts with neither slash nor backslash.
    const struct {
        std::string bucket;
        std::string key;
        std::int32_t code;
    } cases[] = {
        {"bucket-qv-game", "a.zip", kArgumentsValid},
        {"abc", std::string(1023, 'k'), kArgumentsValid},
        {"ab", "a.zip", kInvalidBucketName},
        {"Bucket", "a.zip", kInvalidBucketName},
        {"-bucket", "a.zip", kInvalidBucketName},
        {"bucket-", "a.zip", kInvalidBucketName},
        {std::string(64, 'b'), "a.zip", kInvalidBucketName},
        {"", "a.zip", kInvalidBucketName},
        {"bucket", "", kInvalidObjectKey},
        {"bucket", longKey, kInvalidObjectKey},
        {"bucket", "/a.zip", kInvalidObjectKey},
        {"bucket", "\\a.zip", kInvalidObjectKey},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters of the key are traced, so the 1024-character key does not
        // flood the output.
        SCOPED_TRACE(c.bucket + " " + c.key.substr(0, 20));
        EXPECT_EQ(PutObjectRequest(c.bucket, c.key, StreamOf("x")).CheckArguments(), c.code);
    }
}

// A null stream, failbit and badbit each give their own code, even though the stream still holds
// data.
TEST(ArgumentCheckTest, BodyStreamStates) {
    EXPECT_EQ(PutObjectRequest("bucket", "k", nullptr).CheckArguments(), kRequestBodyMissing);
    auto failed = StreamOf("x");
    failed->setstate(std::ios::failbit);
    EXPECT_EQ(PutObjectRequest("bucket", "k", failed).CheckArguments(), kRequestBodyFailState);
    auto bad = StreamOf("x");
    bad->setstate(std::ios::badbit);
    EXPECT_EQ(PutObjectRequest("bucket", "k", bad).CheckArguments(), kRequestBodyBadState);
}

// Part numbers 1 to 10000 inclusive are valid; a size of 5 * 1024^3 = 5368709120 passes and one
// byte more fails.
TEST(ArgumentCheckTest, PartNumberAndPartSize) {
    const struct {
        int partNumber;
        std::int64_t length;
        std::int32_t code;
    } cases[] = {
        {1, 10, kArgumentsValid},           {10000, 10, kArgumentsValid},
        {0, 10, kPartNumberOutOfRange},     {10001, 10, kPartNumberOutOfRange},
        {5, 5368709120LL, kArgumentsValid}, {5, 5368709121LL, kPartSizeOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partNumber);
        UploadPartRequest request("bucket", "k", c.partNumber, "id", StreamOf("x"));
        // The declared length, not the one-byte stream, is what the size check judges.
        request.SetContentLength(c.length);
        EXPECT_EQ(request.CheckArguments(), c.code);
    }
}

// A single part entry is enough for Complete to pass.
TEST(ArgumentCheckTest, CompleteNeedsParts) {
    EXPECT_EQ(CompleteMultipartUploadRequest("bucket", "k", {}, "id").CheckArguments(),
              kPartListEmpty);
    EXPECT_EQ(
        CompleteMultipartUploadRequest("bucket", "k", {{1, 1, 0, "", "E"}}, "id").CheckArguments(),
        kArgumentsValid);
}

}  // namespace
}  // namespace CloudStorage::OSS

// Units of the stand-in object store that read a request before its body: the address, the
// date, the signer and the Content-MD5 form; and the CompleteMultipartUpload body.
#include <gtest/gtest.h>

#include "storage/AuthorizationHeader.h"
#include "storage/BodyDigest.h"
#include "storage/CompleteUploadBody.h"
#include "storage/ContentMd5Header.h"
#include "storage/HttpDate.h"
#include "storage/StorageAddress.h"

namespace orlo::devserver {
namespace {

// The bucket is taken from the host when the host starts with a name and a dot. For an IP address,
// "localhost" or a bracketed IPv6 host, the first path segment is the bucket and the rest is the
// key.
TEST(StorageAddressTest, BucketComesFromTheHostOrTheFirstPathSegment) {
    const struct {
        const char* host;
        const char* path;
        const char* bucket;
        const char* key;
    } cases[] = {
        {"127.0.0.1:8711", "/bucket-qv-game/1001/app/a b.zip", "bucket-qv-game",
         "1001/app/a b.zip"},
        {"bucket-qv-game.localhost:8711", "/1001/app/a.zip", "bucket-qv-game", "1001/app/a.zip"},
        {"bucket-qv-game.oss.example", "/k", "bucket-qv-game", "k"},
        {"localhost:8711", "/bucket-qv-game/k", "bucket-qv-game", "k"},
        {"[::1]:8711", "/b/k", "b", "k"},
        {"127.0.0.1", "/bucket-only", "bucket-only", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const StorageAddress address = AddressOf(c.host, c.path);
        EXPECT_EQ(address.bucket, c.bucket) << c.host << c.path;
        EXPECT_EQ(address.key, c.key) << c.host << c.path;
    }
}

TEST(HttpDateTest, OnlyTheExactFormOfADayThatExistsIsADate) {
    EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
    // 29 Feb 2024 is accepted because 2024 is a leap year. The fixed test time 1709114400 (28 Feb,
    // 10:00) plus 14 hours is 1709164800, midnight of the 29th; adding 86399 gives 23:59:59.
    EXPECT_EQ(ParseHttpDate("Thu, 29 Feb 2024 23:59:59 GMT"), 1709251199);
    for (const char* refused : {
             "Wed, 01 Jan 1970 00:00:00 GMT",  // wrong weekday
             "Thu, 01 Jan 1970 00:00:00 UTC",  // not GMT
             "Thu, 1 Jan 1970 00:00:00 GMT",   // one-digit day
             "Thu, 01 jan 1970 00:00:00 GMT",  // month in lowercase
             "Thursday, 01 Jan 1970 00:00:00 GMT",
             "Sat, 31 Feb 2024 00:00:00 GMT",    // no such day
             "Fri, 01 Mar 2024 24:00:00 GMT",    // no such hour
             "Thu, 01 Jan 1970 00:00:00 GMT ",   // trailing blank
             "Thu, 01 Jan 1970 00:00:00 +0000",  // RFC 2822 zone
             "1970-01-01T00:00:00Z",
             "",
         }) {
        EXPECT_EQ(ParseHttpDate(refused), std::nullopt) << refused;
    }
}

TEST(AuthorizationHeaderTest, KeyIdEndsAtTheLastColon) {
    // The key id keeps its inner colon and only the last colon splits it from the signature.
    const auto signer = ParseAuthorization("OSS STS.A:B:c2ln+/==");
    ASSERT_TRUE(signer);
    EXPECT_EQ(signer->accessKeyId, "STS.A:B");
    EXPECT_EQ(signer->signature, "c2ln+/==");
    // Refused cases include an empty id or signature, a lowercase scheme and any scheme other than
    // "OSS".
    for (const char* refused : {"", "OSS", "OSS id", "OSS :sig", "OSS id:", "oss id:sig",
                                "OSS4-HMAC-SHA256 id:sig", "Bearer id:sig"}) {
        EXPECT_FALSE(ParseAuthorization(refused)) << refused;
    }
}

TEST(ContentMd5HeaderTest, IsTheBase64OfTheBodysMd5) {
    const std::string md5 = Md5Of("hello");
    // An MD5 is 16 bytes, which Base64 writes as 22 characters and "==", 24 in all.
    EXPECT_TRUE(IsContentMd5Form("XUFAKrxLKna5cZ2REBfFkg=="));
    EXPECT_TRUE(ContentMd5Matches("XUFAKrxLKna5cZ2REBfFkg==", md5));
    EXPECT_FALSE(ContentMd5Matches("1B2M2Y8AsgTpgAmY7PhCfg==", md5));  // MD5 of nothing
    // The malformed values are: missing padding, a changed final data character that is not the
    // canonical form of 16 bytes, a character outside Base64, hex text and a third "=".
    for (const char* malformed :
         {"", "XUFAKrxLKna5cZ2REBfFkg", "XUFAKrxLKna5cZ2REBfFkh==", "XUFAKrxLKna5cZ2REBfF!g==",
          "5d41402abc4b2a76b9719d911017c592", "XUFAKrxLKna5cZ2REBfFkg==="}) {
        EXPECT_FALSE(IsContentMd5Form(malformed)) << malformed;
    }
}

TEST(CompleteUploadBodyTest, ReadsThePartsInTheirOrderAndRefusesOtherDocuments) {
    const auto parts = ParseCompleteUploadBody(
        "<CompleteMultipartUpload>\n<Part>\n  <PartNumber>2</PartNumber>\n  <ETag>\"B\"</ETag>\n"
        "</Part><Part>\n  <PartNumber>1</PartNumber>\n  <ETag>A</ETag>\n</Part>"
        "</CompleteMultipartUpload>");
    // The parts stay in document order, 2 before 1, with no sorting. Quotes around an ETag are
    // dropped, and an unquoted ETag is kept as is.
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].partNumber, 2);
    EXPECT_EQ((*parts)[0].eTag, "B");
    EXPECT_EQ((*parts)[1].eTag, "A");
    // Refused bodies are: empty, the wrong root element, a part with no number, a number that is
    // not digits, and a root that never closes.
    for (const char* refused : {
             "",
             "<CompleteMultipartUploadResult/>",
             "<CompleteMultipartUpload><Part><ETag>A</ETag></Part></CompleteMultipartUpload>",
             "<CompleteMultipartUpload><Part><PartNumber>x</PartNumber><ETag/></Part>"
             "</CompleteMultipartUpload>",
             "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber></Part>",
         }) {
        EXPECT_FALSE(ParseCompleteUploadBody(refused)) << refused;
    }
}

}  // namespace
}  // namespace orlo::devserver

/*
 * Checks that RedactSecrets replaces secret values in log lines with *** and leaves everything
 * else byte for byte, including header names, key ids and line breaks. Values registered with
 * AddLogSecret are masked wherever they appear until ForgetLogSecrets clears them.
 */
#include "core/LogRedaction.h"

#include <string>

#include <gtest/gtest.h>

namespace orlo::core {
namespace {

TEST(LogRedactionTest, MasksTheShapesSecretsTakeInTheStorageClientsLines) {
    // Header names match in any letter case. With a key id, only what follows it is masked;
    // otherwise the whole header value is. Query values are masked up to the next & or space. JSON
    // string values are replaced, while null values and names such as UserName and AccessKeyId
    // stay.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"request(0x1) Authorization:OSS STS.KEY1:bW8tc2lnbmF0dXJlLXh4eHh4eHh4eHg=",
         "request(0x1) Authorization:OSS STS.KEY1:***"},
        {"Send header: PUT /k HTTP/1.1\r\nAuthorization: OSS K:c2lnbmF0dXJl\r\nHost: h\r\n",
         "Send header: PUT /k HTTP/1.1\r\nAuthorization: OSS K:***\r\nHost: h\r\n"},
        {"authorization: Bearer abc.def", "authorization: ***"},
        {"x-oss-security-token: CAIS.token+/=\r\nx-oss-date: d",
         "x-oss-security-token: ***\r\nx-oss-date: d"},
        {"CanonicalString:PUT\n\n\nDate\nx-oss-security-token:CAIS.t\n/b/k",
         "CanonicalString:PUT\n\n\nDate\nx-oss-security-token:***\n/b/k"},
        {"GET /k?OSSAccessKeyId=K&Expires=1&Signature=abc%2B HTTP/1.1",
         "GET /k?OSSAccessKeyId=K&Expires=1&Signature=*** HTTP/1.1"},
        {"url?security-token=abc&x=1", "url?security-token=***&x=1"},
        {"GET /k?x-oss-security-token=CAIS%2Bt&a=1", "GET /k?x-oss-security-token=***&a=1"},
        {"no Authorization header given", "no Authorization header given"},
        {R"({"UserName":"demo","Pwd":"0f1e","Token":null,"token": "t\"k"})",
         R"({"UserName":"demo","Pwd":"***","Token":null,"token": "***"})"},
        {R"({"AccessKeyId":"K","AccessKeySecret":"S","SecurityToken":"T"})",
         R"({"AccessKeyId":"K","AccessKeySecret":"***","SecurityToken":"***"})"},
        {"POST http://h/Handler/Data.ashx: resultCode 1 (succeeded), 3 ms",
         "POST http://h/Handler/Data.ashx: resultCode 1 (succeeded), 3 ms"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(RedactSecrets(testCase.line), testCase.expected);
    }
}

TEST(LogRedactionTest, MasksRegisteredValuesAlsoFormEncoded) {
    AddLogSecret("s3cret value/+");
    AddLogSecret("short");  // too short to mask everywhere
    // The registered value is also found in its form-encoded spelling, with the space as + and /
    // and + as lowercase %2f and %2b.
    EXPECT_EQ(RedactSecrets("a s3cret value/+ b s3cret+value%2f%2b c short"),
              "a *** b *** c short");
    // The registry is process-wide, so it is cleared before the next test runs; afterwards the
    // same text passes unchanged.
    ForgetLogSecrets();
    EXPECT_EQ(RedactSecrets("a s3cret value/+"), "a s3cret value/+");
}

}  // namespace
}  // namespace orlo::core

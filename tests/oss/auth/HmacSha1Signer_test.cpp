/*
 * Checks HMAC-SHA1 signing against Base64 signatures computed independently, plus the behaviour on
 * empty text and the signer's fixed name and version strings.
 */
#include "oss/auth/HmacSha1Signer.h"

#include <gtest/gtest.h>

namespace CloudStorage::OSS {
namespace {

// Expected values computed with the openssl command line, e.g.
//   printf 'TEXT' | openssl dgst -sha1 -hmac SECRET -binary | base64
TEST(HmacSha1SignerTest, MatchesIndependentlyComputedSignatures) {
    // Each case pairs a text and a secret with its expected Base64 signature. The last case uses
    // an empty secret.
    const struct {
        const char* text;
        const char* secret;
        const char* signature;
    } cases[] = {
        {"PUT\n\napplication/zip\nThu, 01 Jan 1970 00:00:00 GMT\n/bucket-qv-game/42/app/"
         "42_ABC.zip",
         "secret-key", "6RklcxwmUMJJPNxCdXwmLW1iB2y="},
        {"POST\n\napplication/zip\nWed, 28 Feb 2024 10:00:00 GMT\nx-oss-security-token:tok\n/B/"
         "K?uploads",
         "OtxrzxIsfpFjA7SwPzILwy8Bw21TLhquhboDYROV", "Msgw49lOSWP2fOWgnOfgChMOLPw="},
        {"x", "", "YkTmZFGhyGlduXMc4sT9XeJcz4c="},
    };
    // A single const signer serves every case, so Generate must keep no state between calls.
    const HmacSha1Signer signer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(signer.Generate(c.text, c.secret), c.signature);
    }
}

TEST(HmacSha1SignerTest, EmptyTextGivesEmptySignature) {
    // Empty text gives an empty string rather than the HMAC of empty input.
    EXPECT_EQ(HmacSha1Signer().Generate("", "secret"), "");
    EXPECT_STREQ(HmacSha1Signer().Name(), "HMAC-SHA1");
    EXPECT_STREQ(HmacSha1Signer().Version(), "1.0");
}

}  // namespace
}  // namespace CloudStorage::OSS

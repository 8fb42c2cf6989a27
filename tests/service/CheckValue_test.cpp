/*
 * Tests EncryptToHex in its std::string and C-string forms. Outputs must match fixed answers, have
 * the padded length, use only uppercase hex digits, and the C-string form must stop at the first
 * NUL.
 */
#include "service/CheckValue.h"

#include <string>

#include <gtest/gtest.h>

namespace orlo::service {
namespace {

// Known answers from an independent DES-CBC implementation (the openssl command line with the
// service key and IV, PKCS #5 padding).
struct KnownAnswer {
    std::string plain;
    std::string cipherHex;
};

const KnownAnswer kKnownAnswers[] = {
    {"", "7A2D47572763C5B1"},
    {"1234567", "9E689F49A25CCA4C"},
    {"12345678", "F0283A2DD86C2148265C5A53F31A5EE0"},
    {"{\"mac\":\"\"}", "1B3D040467654E54DA43D8952A52D7E6"},
    {"{\"mac\":\"00155D0A1B2C\"}", "1B3D040467654E54F1A671E4663F743FE5DFF20CC545E85B"},
    {"%7b%22appId%22%3a12%2c+%22packageId%22%3a34%2c%22token%22%3a%22abc%22%7d",
     "6C6EE5F0B306B27CFF83540FD00821D1BA4313CC6636FE2299353A173A0314AE89489C84AD33A46BA1BC2B4"
     "CF65DDB557348AB86FCF49213CC7A8734BE17F000A34EF0B943801771E45CF48AC4810744"},
};

TEST(CheckValueTest, MatchesIndependentKnownAnswers) {
    for (const auto& answer : kKnownAnswers) {
        EXPECT_EQ(EncryptToHex(answer.plain), answer.cipherHex) << answer.plain;
        // The C-string form must agree here because none of these inputs holds a NUL.
        EXPECT_EQ(EncryptToHex(answer.plain.c_str()), answer.cipherHex) << answer.plain;
    }
}

TEST(CheckValueTest, LengthIsOneBlockMoreThanWholeBlocksOfInput) {
    // PKCS #5 adds 1 to 8 bytes of padding, so 7 bytes pad to 8 (16 digits), 8 to 16 (32 digits)
    // and 16 to 24 (48 digits).
    const struct {
        std::size_t inputLength;
        std::size_t hexLength;
    } cases[] = {{0, 16}, {7, 16}, {8, 32}, {15, 32}, {16, 48}};
    for (const auto& c : cases) {
        const std::string hex = EncryptToHex(std::string(c.inputLength, 'x'));
        EXPECT_EQ(hex.size(), c.hexLength) << c.inputLength;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    }
}

TEST(CheckValueTest, CStringStopsAtItsTerminatorWhileStringKeepsEmbeddedNul) {
    const std::string withNul("ab\0cd", 5);
    // c_str() ends at the NUL after "ab", so only two bytes are encrypted; the std::string form
    // encrypts all five.
    EXPECT_EQ(EncryptToHex(withNul.c_str()), EncryptToHex(std::string("ab")));
    EXPECT_NE(EncryptToHex(withNul), EncryptToHex(std::string("ab")));
}

}  // namespace
}  // namespace orlo::service

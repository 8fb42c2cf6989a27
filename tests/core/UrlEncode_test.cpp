/*
 * Checks UrlEncode's form encoding. Letters, digits and -_.~ stay as they are and a space becomes
 * +. Every other byte, including +, %, NUL and bytes above 0x7F, becomes % followed by two
 * lowercase hex digits, one byte at a time.
 */
#include "core/UrlEncode.h"

#include <string>

#include <gtest/gtest.h>

namespace orlo::core {
namespace {

TEST(UrlEncode, EncodesFormValues) {
    const struct {
        std::string input;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"a b", "a+b"},
        {"/", "%2f"},
        {"=", "%3d"},
        {"-_.~", "-_.~"},
        {"AZaz09", "AZaz09"},
        {"\xC3", "%c3"},
        {"\xFF\x80", "%ff%80"},
        {std::string("\0\n", 2), "%00%0a"},
        {"{\"a\":1,\"b\":\"x&y\"}", "%7b%22a%22%3a1%2c%22b%22%3a%22x%26y%22%7d"},
        {"+%*", "%2b%25%2a"},
    };
    for (const auto& [input, encoded] : cases) {
        EXPECT_EQ(UrlEncode(input), encoded) << ::testing::PrintToString(input);
    }
}

}  // namespace
}  // namespace orlo::core

/*
 * Checks text helpers: percent-encoding and decoding of storage keys, ASCII lower-casing,
 * whitespace and quote trimming, and upper-case hex output.
 */
#include "oss/utils/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace CloudStorage::OSS {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

TEST(StorageUrlEncode, Cases) {
    // Only letters, digits and "-_.~" stay as they are; every other byte, including '/', '+',
    // non-ASCII bytes and NUL, becomes '%' and two upper-case hex digits.
    const TextCase cases[] = {
        {"a b/c~", "a%20b%2Fc~"},
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"+%?=&", "%2B%25%3F%3D%26"},
        {"\xE4\xB8\xAD\x7F", "%E4%B8%AD%7F"},
        {std::string_view("\0", 1), "%00"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(StorageUrlEncode(c.input), c.expected) << c.input;
    }
}

TEST(StorageUrlDecode, Cases) {
    const TextCase cases[] = {
        {"a%2Fb+c", "a/b+c"},
        {"%e4%B8%ad", "\xE4\xB8\xAD"},
        {"%%41", "%A"},
        // A "%" without two hex digits after it is kept, and nothing past the end is read.
        {"%", "%"},
        {"abc%", "abc%"},
        {"abc%4", "abc%4"},
        {"%zz%4g", "%zz%4g"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(StorageUrlDecode(c.input), c.expected) << c.input;
    }
}

TEST(StorageUrlDecode, UndoesEncodeForEveryByte) {
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        allBytes += static_cast<char>(byte);
    }
    // The round trip over all 256 byte values shows that decoding undoes encoding.
    EXPECT_EQ(StorageUrlDecode(StorageUrlEncode(allBytes)), allBytes);
}

TEST(ToLower, AsciiOnly) {
    EXPECT_EQ(ToLower("Content-TYPE: X1"), "content-type: x1");
    // Bytes of 0x80 and above are left alone, so UTF-8 letters are not lowered.
    EXPECT_EQ(ToLower("\xC3\x84"), "\xC3\x84");
}

TEST(Trim, Cases) {
    const TextCase cases[] = {
        {" \t\r\n\v\fabc \n", "abc"},
        {"a b", "a b"},
        {"   ", ""},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Trim(c.input), c.expected) << c.input;
    }
}

TEST(TrimQuotes, Cases) {
    const TextCase cases[] = {
        {"\"5EB63BBBE01EEED093CB22BB8F5ACDC3\"", "5EB63BBBE01EEED093CB22BB8F5ACDC3"},
        {"\"\"x\"\"\"", "x"},
        {"a\"b", "a\"b"},
        {"\"", ""},
        {" \"x\" ", " \"x\" "},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TrimQuotes(c.input), c.expected) << c.input;
    }
}

TEST(ToHex, UpperCaseHighNibbleFirst) {
    const unsigned char bytes[] = {0x00, 0x0F, 0xAB, 0xF0, 0xFF};
    // A length of 0 gives an empty string.
    EXPECT_EQ(ToHex(bytes, sizeof bytes), "000FABF0FF");
    EXPECT_EQ(ToHex(bytes, 0), "");
}

}  // namespace
}  // namespace CloudStorage::OSS

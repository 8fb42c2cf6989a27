/*
 * Checks ParseHeaderLine, which splits a header line at its first colon into name and value. It
 * trims the whitespace after the colon and a CRLF or bare LF at the end, and returns nothing for
 * lines without a colon.
 */
#include "oss/http/HeaderLine.h"

#include <gtest/gtest.h>

namespace CloudStorage::OSS {
namespace {

TEST(HeaderLineTest, SplitsNameAndValueAndDropsTheLineEnd) {
    const struct {
        std::string_view line;
        const char* name;
        const char* value;
    } cases[] = {
        {"ETag: \"ABC\"\r\n", "ETag", "\"ABC\""},
        {"x-oss-hash-crc64ecma:7\r\n", "x-oss-hash-crc64ecma", "7"},
        {"Location: \t http://b.host/k?a=1:2\r\n", "Location", "http://b.host/k?a=1:2"},
        {"ETag: \"ABC\"\n", "ETag", "\"ABC\""},  // a lax server's bare line feed
        {"Empty:\r\n", "Empty", ""},
        {": no name\r\n", "", "no name"},
    };
    for (const auto& c : cases) {
        const auto field = ParseHeaderLine(c.line);
        ASSERT_TRUE(field) << c.line;
        EXPECT_EQ(field->name, c.name) << c.line;
        EXPECT_EQ(field->value, c.value) << c.line;
    }
    // A status line, a blank line and an empty string all give no field.
    for (const std::string_view line : {"HTTP/1.1 200 OK\r\n", "\r\n", "\n", ""})
        EXPECT_FALSE(ParseHeaderLine(line)) << line;
}

}  // namespace
}  // namespace CloudStorage::OSS

#include "core/TextConversion.h"

#include <string>

#include <gtest/gtest.h>

namespace orlo::core {
namespace {

// The tests run in the C locale, where the file-API code page is UTF-8.
TEST(TextConversion, RoundTripsBetweenTheThreeKinds) {
    const std::string utf8 = "\xE6\xB8\xB8\xE6\x88\x8F game \xF0\x9F\x8E\xAE";
    const std::u16string wide = u"\u6E38\u620F game \U0001F3AE";
    EXPECT_EQ(Utf8ToWide(utf8), wide);
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(AnsiToWide(WideToAnsi(wide)), wide);
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(utf8)), utf8);
}

TEST(TextConversion, EmptyOrInvalidInputGivesEmpty) {
    EXPECT_EQ(Utf8ToWide(""), u"");
    EXPECT_EQ(WideToUtf8(u""), "");
    EXPECT_EQ(Utf8ToWide("abc\xC3"), u"");
    EXPECT_EQ(AnsiToWide("\xFF"), u"");
    EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "") << "invalid before the intermediate UTF-16";
    EXPECT_EQ(AnsiToUtf8("\x80"), "");
    EXPECT_EQ(WideToUtf8(std::u16string(1, u'\xDC00')), "");
    EXPECT_EQ(WideToAnsi(u"x" + std::u16string(1, u'\xD800')), "");
}

TEST(TextConversion, TextEndsAtItsFirstNul) {
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(WideToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(AnsiToUtf8(std::string("\0ab", 3)), "");
    // What follows the NUL is never looked at, so invalid bytes there do not fail the call.
    EXPECT_EQ(Utf8ToAnsi(std::string("ok\0\xFF", 4)), "ok");
    EXPECT_EQ(WideToAnsi(std::u16string(u"ok\0", 3) + std::u16string(1, u'\xD800')), "ok");
}

}  // namespace
}  // namespace orlo::core

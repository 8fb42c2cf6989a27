/*
 * Checks conversions between multibyte text and UTF-16 for two code pages: Utf8, checked strictly,
 * and FileApi, which follows the LC_CTYPE codeset. Invalid input in either direction gives an
 * empty string, not partial text. ScopedCtypeLocale changes the process-wide LC_CTYPE for one test
 * and restores the previous one.
 */
#include "platform/CodePage.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

// Sets LC_CTYPE for one test and restores the previous value afterwards.
class ScopedCtypeLocale {
public:
    // The name setlocale returns may be overwritten by the next setlocale call, so it is copied
    // into a string before the switch.
    explicit ScopedCtypeLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        // Applied is false when the locale is not installed; the previous locale then stays in
        // effect.
        applied_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    // The previous locale is restored even when the switch failed, which then changes nothing.
    ~ScopedCtypeLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    // Copying is deleted so the locale is restored only once.
    ScopedCtypeLocale(const ScopedCtypeLocale&) = delete;
    ScopedCtypeLocale& operator=(const ScopedCtypeLocale&) = delete;
    bool Applied() const { return applied_; }

private:
    std::string previous_;
    bool applied_ = false;
};

struct RoundTripCase {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

TEST(CodePage, Utf8RoundTripsThroughUtf16) {
    // The cases cover one- to four-byte UTF-8 sequences; the four-byte one becomes a two-unit
    // surrogate pair, and the NUL case passes lengths so the NUL is not taken as the end.
    const RoundTripCase cases[] = {
        {"ascii", "abc 123", u"abc 123"},
        {"two-byte", "gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF"},
        {"three-byte", "\xE6\xB8\xB8\xE6\x88\x8F", u"\u6E38\u620F"},
        {"surrogate pair", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
        {"embedded NUL kept at this level", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& [label, utf8, utf16] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(MultiByteToWide(utf8, CodePage::Utf8), utf16);
        EXPECT_EQ(WideToMultiByte(utf16, CodePage::Utf8), utf8);
    }
}

TEST(CodePage, InvalidInputGivesEmpty) {
    const std::string invalidUtf8[] = {
        "\xC3",          // truncated sequence
        "abc\xFF",       // byte that never starts a sequence
        "\xC0\xAF",      // overlong slash
        "\xED\xA0\x80",  // encoded surrogate
        "ok\x80ok",      // stray continuation byte
    };
    for (const std::string& bytes : invalidUtf8) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        // Rejection covers the whole string: "ok\x80ok" gives "", not "okok".
        EXPECT_EQ(MultiByteToWide(bytes, CodePage::Utf8), u"");
    }
    // A lone high surrogate, and a lone low surrogate between letters.
    const std::u16string unpairedSurrogates[] = {std::u16string(1, u'\xD800'),
                                                 u"a" + std::u16string(1, u'\xDC00') + u"b"};
    for (const std::u16string& text : unpairedSurrogates) {
        EXPECT_EQ(WideToMultiByte(text, CodePage::Utf8), "");
    }
}

TEST(CodePage, LongTextConvertsWhole) {
    std::string utf8;
    std::u16string utf16;
    // 20000 four-byte characters make 80000 bytes and 40000 UTF-16 units, so the output must not
    // be cut short at any fixed size.
    for (int i = 0; i < 20000; ++i) {
        utf8 += "\xF0\x9F\x8E\xAE";
        utf16 += u"\U0001F3AE";
    }
    EXPECT_EQ(MultiByteToWide(utf8, CodePage::Utf8), utf16);
    EXPECT_EQ(WideToMultiByte(utf16, CodePage::Utf8), utf8);
}

TEST(CodePage, FileApiIsUtf8InTheCLocale) {
    // In the C locale, FileApi is treated as UTF-8.
    ScopedCtypeLocale locale("C");
    ASSERT_TRUE(locale.Applied());
    EXPECT_EQ(MultiByteToWide("\xE6\xB8\xB8", CodePage::FileApi), u"\u6E38");
    EXPECT_EQ(WideToMultiByte(u"\u6E38", CodePage::FileApi), "\xE6\xB8\xB8");
}

TEST(CodePage, FileApiFollowsTheLocaleCodeset) {
    ScopedCtypeLocale locale("en_US.ISO-8859-1");
    // The test is skipped, not failed, when the locale is not installed.
    if (!locale.Applied())
        GTEST_SKIP() << "locale en_US.ISO-8859-1 is not installed";
    EXPECT_EQ(MultiByteToWide("gr\xFC\xDF", CodePage::FileApi), u"gr\u00FC\u00DF");
    EXPECT_EQ(WideToMultiByte(u"gr\u00FC\u00DF", CodePage::FileApi), "gr\xFC\xDF");
    // A character that Latin-1 cannot represent makes the whole conversion fail, giving an empty
    // string.
    EXPECT_EQ(WideToMultiByte(u"\u6E38", CodePage::FileApi), "") << "not representable";
}

}  // namespace
}  // namespace orlo::platform

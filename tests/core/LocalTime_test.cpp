/*
 * Checks FormatLocalTime, which formats a count of seconds with a strftime-style pattern in the
 * process's local time zone. SetUp pins TZ and reloads it with tzset, so the expected wall-clock
 * text holds on any machine.
 */
#include "core/LocalTime.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace orlo::core {
namespace {

class FormatLocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC-8", 1);  // POSIX sign: eight hours east of UTC
        ::tzset();
    }
};

TEST_F(FormatLocalTimeTest, FormatsInLocalTime) {
    const std::int64_t seconds = 1700000000;  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(FormatLocalTime("%y-%m-%d %H:%M:%S", &seconds), "23-11-15 06:13:20");
    EXPECT_EQ(FormatLocalTime("%Y", &seconds), "2023");
    EXPECT_EQ(FormatLocalTime("", &seconds), "");
    EXPECT_EQ(FormatLocalTime("no specifiers", &seconds), "no specifiers");
}

// 500 copies of an 11-byte field give 5500 characters, so the result must grow past any small
// fixed buffer.
TEST_F(FormatLocalTimeTest, LongResultIsNotCut) {
    const std::int64_t seconds = 0;
    std::string format;
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        format += "%Y-%m-%d ";
        expected += "1970-01-01 ";
    }
    EXPECT_EQ(FormatLocalTime(format.c_str(), &seconds), expected);
}

TEST_F(FormatLocalTimeTest, MissingOrRejectedTimeGivesEmpty) {
    const std::int64_t tooLate = std::numeric_limits<std::int64_t>::max();
    const std::int64_t seconds = 0;
    EXPECT_EQ(FormatLocalTime("%Y", nullptr), "");
    EXPECT_EQ(FormatLocalTime(nullptr, &seconds), "");
    // The largest int64 is a time the calendar conversion refuses, and a refusal gives empty text
    // rather than a partial result.
    EXPECT_EQ(FormatLocalTime("%Y", &tooLate), "");
}

}  // namespace
}  // namespace orlo::core

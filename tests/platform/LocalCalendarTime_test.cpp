/*
 * Tests LocalCalendarTime, which turns epoch seconds into a std::tm in the process time zone and
 * gives nothing outside the calendar's range.
 */
#include "platform/LocalCalendarTime.h"

#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

TEST(LocalCalendarTime, ConvertsInTheProcessTimeZone) {
    ::setenv("TZ", "UTC-2", 1);  // POSIX sign: two hours east of UTC
    ::tzset();
    // Epoch 0 is midnight UTC in 1970, so two hours east gives tm_year 70 (years since 1900) and
    // tm_hour 2.
    const std::optional<std::tm> calendar = LocalCalendarTime(0);
    ASSERT_TRUE(calendar.has_value());
    EXPECT_EQ(calendar->tm_year, 70);
    EXPECT_EQ(calendar->tm_hour, 2);
}

TEST(LocalCalendarTime, RejectsTimesBeyondTheCalendar) {
    EXPECT_FALSE(LocalCalendarTime(std::numeric_limits<std::int64_t>::max()).has_value());
    EXPECT_FALSE(LocalCalendarTime(std::numeric_limits<std::int64_t>::min()).has_value());
}

}  // namespace
}  // namespace orlo::platform

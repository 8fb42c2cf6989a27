/*
 * Tests TransferRate, which takes progress reports of bytes done out of a total at given times and
 * answers, for any later time, with an optional speed, time left and time since bytes last moved.
 * The tests also cover the two functions that turn these values into display text. Every time is
 * an explicit offset from a zero time_point, so no real clock is involved. The cases cover too
 * little history, a window of recent seconds, silence, a resumed start, a falling count, and the
 * text formats.
 */
#include "ui/TransferRate.h"

#include <gtest/gtest.h>

namespace orlo::ui {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = TransferRate::Clock;

constexpr std::int64_t kMiB = 1024 * 1024;

// A single report, even when asked 3 s later, or two reports only 100 ms apart give neither a rate
// nor a time left.
TEST(TransferRateTest, NoRateUntilEnoughHistory) {
    TransferRate rate;
    const Clock::time_point start{};
    EXPECT_FALSE(rate.BytesPerSecond(start));
    rate.Add(start, 0, 10 * kMiB);
    EXPECT_FALSE(rate.BytesPerSecond(start + seconds(3)));
    rate.Add(start + milliseconds(100), kMiB, 10 * kMiB);
    EXPECT_FALSE(rate.BytesPerSecond(start + milliseconds(100)));
    EXPECT_FALSE(rate.TimeLeft(start + milliseconds(100)));
}

// Reports 1 s apart each add 1 MiB, so the rate at 4 s is 1 MiB/s. With 10 − 4 = 6 MiB still to
// go, the time left is 6 s.
TEST(TransferRateTest, SteadyTransferGivesItsRateAndTimeLeft) {
    TransferRate rate;
    const Clock::time_point start{};
    for (int second = 0; second <= 4; ++second)
        rate.Add(start + seconds(second), second * kMiB, 10 * kMiB);
    ASSERT_TRUE(rate.BytesPerSecond(start + seconds(4)));
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(4)), static_cast<double>(kMiB));
    EXPECT_EQ(rate.TimeLeft(start + seconds(4)), seconds(6));
}

// Bytes reach 40 MiB at 10 s and 50 MiB at 20 s, an overall average of 2.5 MiB/s. Expecting 1
// MiB/s shows that only the slow last seconds count.
TEST(TransferRateTest, FollowsTheLastSecondsOnly) {
    TransferRate rate;
    const Clock::time_point start{};
    // Fast for ten seconds, then a quarter of the speed for ten more.
    std::int64_t bytes = 0;
    for (int second = 0; second <= 20; ++second) {
        rate.Add(start + seconds(second), bytes, 100 * kMiB);
        bytes += second < 10 ? 4 * kMiB : kMiB;
    }
    EXPECT_NEAR(*rate.BytesPerSecond(start + seconds(20)), static_cast<double>(kMiB), 1.0);
}

// The 1 MiB moved by 1 s, measured up to a query at 4 s, gives 1 MiB / 4 s = 0.25 MiB/s. The rate
// therefore runs to the query time, not to the last report.
TEST(TransferRateTest, SilenceLowersTheRate) {
    TransferRate rate;
    const Clock::time_point start{};
    rate.Add(start, 0, 10 * kMiB);
    rate.Add(start + seconds(1), kMiB, 10 * kMiB);
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(1)), static_cast<double>(kMiB));
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(4)), kMiB / 4.0);
}

// A resumed upload starts with the bytes it already had; they are not speed.
TEST(TransferRateTest, FirstReportIsTheStartingPoint) {
    TransferRate rate;
    const Clock::time_point start{};
    // The 6 MiB already present is the baseline. Half a MiB in 1 s gives 0.5 MiB/s, and the half
    // MiB left then takes 1 s.
    rate.Add(start, 6 * kMiB, 7 * kMiB);
    rate.Add(start + seconds(1), 6 * kMiB + kMiB / 2, 7 * kMiB);
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(1)), kMiB / 2.0);
    EXPECT_EQ(rate.TimeLeft(start + seconds(1)), seconds(1));
}

TEST(TransferRateTest, FallingCountStartsOver) {
    TransferRate rate;
    const Clock::time_point start{};
    rate.Add(start, 0, 10 * kMiB);
    rate.Add(start + seconds(2), 4 * kMiB, 10 * kMiB);
    // The count falls from 4 MiB to 1 MiB, so the earlier history no longer gives a rate. After
    // Reset there is still none.
    rate.Add(start + seconds(3), kMiB, 10 * kMiB);  // another attempt
    EXPECT_FALSE(rate.BytesPerSecond(start + seconds(3)));
    rate.Reset();
    EXPECT_FALSE(rate.BytesPerSecond(start + seconds(10)));
}

// With a speed of zero, TimeLeft gives no value instead of dividing by zero.
TEST(TransferRateTest, StalledTransferHasNoTimeLeft) {
    TransferRate rate;
    const Clock::time_point start{};
    rate.Add(start, kMiB, 10 * kMiB);
    rate.Add(start + seconds(1), kMiB, 10 * kMiB);
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(1)), 0.0);
    EXPECT_FALSE(rate.TimeLeft(start + seconds(1)));
}

// While nothing moves there is no time left to tell, and the silence is counted from the last
// report that moved bytes (or from the start of the attempt).
TEST(TransferRateTest, NothingMovingHidesTimeLeftAndCountsTheSilence) {
    TransferRate rate;
    const Clock::time_point start{};
    // Before Start, SinceLastMove is zero however late the query is. After Start it counts from
    // the start time.
    EXPECT_EQ(rate.SinceLastMove(start + seconds(30)), Clock::duration::zero()) << "not started";
    rate.Start(start);
    EXPECT_EQ(rate.SinceLastMove(start + seconds(4)), seconds(4));
    rate.Add(start + seconds(1), 1 * kMiB, 10 * kMiB);
    rate.Add(start + seconds(2), 2 * kMiB, 10 * kMiB);
    EXPECT_TRUE(rate.TimeLeft(start + seconds(2)));
    EXPECT_TRUE(rate.TimeLeft(start + milliseconds(4900)));
    // Reports 1 s apart last moved bytes at 2 s: the time left is still shown 2.9 s later and
    // hidden 3 s later.
    EXPECT_FALSE(rate.TimeLeft(start + seconds(5)));
    // A report without new bytes is no movement.
    rate.Add(start + seconds(6), 2 * kMiB, 10 * kMiB);
    // The report at 6 s moved nothing, so the silence still counts from 2 s: 12 − 2 = 10 s.
    EXPECT_EQ(rate.SinceLastMove(start + seconds(12)), seconds(10));
    EXPECT_FALSE(rate.TimeLeft(start + seconds(12)));
    rate.Add(start + seconds(13), 3 * kMiB, 10 * kMiB);
    EXPECT_EQ(rate.SinceLastMove(start + seconds(13)), Clock::duration::zero());
}

// Reports come per tenth of a percent: on a large file they are seconds apart even while bytes
// move, and that is not yet silence.
TEST(TransferRateTest, SparseReportsOfALargeFileAreNotSilence) {
    TransferRate rate;
    const Clock::time_point start{};
    // Reports come 2 s apart, the last at 8 s. The time left is still shown 3.5 s later and hidden
    // 4 s later, which is longer than the 3 s that hid it with 1 s reports. The allowed silence
    // therefore grows with the spacing of reports.
    for (int i = 0; i <= 4; ++i)
        rate.Add(start + seconds(2 * i), i * kMiB, 1000 * kMiB);
    EXPECT_TRUE(rate.TimeLeft(start + seconds(8) + milliseconds(3500)));
    EXPECT_FALSE(rate.TimeLeft(start + seconds(8) + seconds(4)));
}

// Speeds below 1024 KB/s show whole KB, such as 1023.4 shown as 1023; from there on they show MB
// with one decimal, such as 12.34 shown as 12.3. Times under a minute show seconds; under an hour,
// minutes and two-digit seconds; beyond that, hours and two-digit minutes with the seconds
// dropped, so 7679 s shows as 2 and 07. An empty value shows "--".
TEST(TransferRateTest, Texts) {
    const struct {
        std::optional<double> bytesPerSecond;
        std::u16string text;
    } speeds[] = {
        {std::nullopt, u"--"},        {0.0, u"0 KB/s"},
        {850.0 * 1024, u"850 KB/s"},  {1023.4 * 1024, u"1023 KB/s"},
        {1024.0 * 1024, u"1.0 MB/s"}, {12.34 * kMiB, u"12.3 MB/s"},
    };
    for (const auto& speed : speeds)
        EXPECT_EQ(FormatSpeed(speed.bytesPerSecond), speed.text);

    const struct {
        std::optional<seconds> timeLeft;
        std::u16string text;
    } times[] = {
        {std::nullopt, u"--"},         {seconds(0), u"0 秒"},
        {seconds(42), u"42 秒"},       {seconds(60), u"1 分 00 秒"},
        {seconds(185), u"3 分 05 秒"}, {seconds(2 * 3600 + 7 * 60 + 59), u"2 小时 07 分"},
    };
    for (const auto& time : times)
        EXPECT_EQ(FormatTimeLeft(time.timeLeft), time.text);
}

}  // namespace
}  // namespace orlo::ui

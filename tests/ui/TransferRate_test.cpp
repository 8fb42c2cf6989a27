#include "ui/TransferRate.h"

#include <gtest/gtest.h>

namespace orlo::ui {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = TransferRate::Clock;

constexpr std::int64_t kMiB = 1024 * 1024;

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

TEST(TransferRateTest, SteadyTransferGivesItsRateAndTimeLeft) {
    TransferRate rate;
    const Clock::time_point start{};
    for (int second = 0; second <= 4; ++second)
        rate.Add(start + seconds(second), second * kMiB, 10 * kMiB);
    ASSERT_TRUE(rate.BytesPerSecond(start + seconds(4)));
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(4)), static_cast<double>(kMiB));
    EXPECT_EQ(rate.TimeLeft(start + seconds(4)), seconds(6));
}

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
    rate.Add(start + seconds(3), kMiB, 10 * kMiB);  // another attempt
    EXPECT_FALSE(rate.BytesPerSecond(start + seconds(3)));
    rate.Reset();
    EXPECT_FALSE(rate.BytesPerSecond(start + seconds(10)));
}

TEST(TransferRateTest, StalledTransferHasNoTimeLeft) {
    TransferRate rate;
    const Clock::time_point start{};
    rate.Add(start, kMiB, 10 * kMiB);
    rate.Add(start + seconds(1), kMiB, 10 * kMiB);
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(start + seconds(1)), 0.0);
    EXPECT_FALSE(rate.TimeLeft(start + seconds(1)));
}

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

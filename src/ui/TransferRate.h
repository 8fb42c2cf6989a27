#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace orlo::ui {

// The speed of a transfer and the time it still needs, from its running byte count. The rate is
// taken over the last few seconds, so it follows changes of the line without jumping with every
// report; a transfer that stops reporting slows down in the estimate as time passes. The first
// report of an attempt is its starting point: bytes that were already there (a resumed upload)
// do not count as speed. Not thread-safe.
class TransferRate final {
public:
    using Clock = std::chrono::steady_clock;

    // Reports further back than this do not shape the rate.
    static constexpr Clock::duration kWindow = std::chrono::seconds(5);
    // Below this much history there is no rate yet.
    static constexpr Clock::duration kMinimumSpan = std::chrono::milliseconds(500);

    // Silence shorter than this (or than twice the usual gap between reports, when that is
    // longer) is not yet "nothing moves".
    static constexpr Clock::duration kStillAfter = std::chrono::seconds(3);

    void Reset();
    // An attempt begins to send at `at`: silence is counted from here until the first report.
    void Start(Clock::time_point at);
    void Add(Clock::time_point at, std::int64_t transferredBytes, std::int64_t totalBytes);

    // Bytes per second as of `now`; none until enough history has been seen.
    std::optional<double> BytesPerSecond(Clock::time_point now) const;
    // Time left at the current rate; none while the rate is unknown or zero, and while nothing
    // moves (a stalled transfer has no time left that means anything).
    std::optional<std::chrono::seconds> TimeLeft(Clock::time_point now) const;
    // How long no byte has moved as of `now`; zero before the attempt has started.
    Clock::duration SinceLastMove(Clock::time_point now) const;
    bool IsStill(Clock::time_point now) const;

private:
    struct Sample {
        Clock::time_point at;
        std::int64_t bytes;
    };
    std::deque<Sample> samples_;
    std::int64_t totalBytes_ = 0;
    std::optional<Clock::time_point> lastMove_;
};

// "850 KB/s", "12.3 MB/s"; "--" when unknown.
std::u16string FormatSpeed(std::optional<double> bytesPerSecond);
// "42 秒", "3 分 05 秒", "2 小时 07 分"; "--" when unknown.
std::u16string FormatTimeLeft(std::optional<std::chrono::seconds> timeLeft);

}  // namespace orlo::ui

/*
 * Keeps a deque of (time, bytes) reports covering the last kWindow plus one older base sample. The
 * rate is the byte difference between the first and last kept samples over the time from the first
 * sample up to now. lastMove_ records when the byte count last changed. IsStill compares that
 * silence with a patience stretched by the usual gap between reports, and TimeLeft gives no
 * estimate when either check fails. The free functions render these values as short UTF-16
 * strings.
 */
#include "ui/TransferRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orlo::ui {
namespace {

constexpr char16_t kUnknown[] = u"--";

// Each byte becomes one char16_t, which keeps ASCII text as the same characters, as the snprintf
// output here is.
std::u16string Widen(const char* ascii) {
    std::u16string wide;
    for (; *ascii; ++ascii)
        wide.push_back(static_cast<char16_t>(*ascii));
    return wide;
}

// Decimal digits, zero-padded to `width`.
std::u16string Number(long long value, int width = 1) {
    char text[24];
    // Number(5, 2) gives "05".
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return Widen(text);
}

}  // namespace

void TransferRate::Reset() {
    samples_.clear();
    totalBytes_ = 0;
    lastMove_.reset();
}

void TransferRate::Start(Clock::time_point at) {
    lastMove_ = at;
}

void TransferRate::Add(Clock::time_point at, std::int64_t transferredBytes,
                       std::int64_t totalBytes) {
    totalBytes_ = totalBytes;
    // The first report or any changed byte count counts as movement. The max keeps lastMove_ from
    // moving back before a later Start time.
    if (samples_.empty() || transferredBytes != samples_.back().bytes)
        lastMove_ = std::max(at, lastMove_.value_or(at));
    // A time or byte count that goes backwards starts over, so the rate is never taken across two
    // attempts.
    if (!samples_.empty() && (at < samples_.back().at || transferredBytes < samples_.back().bytes))
        samples_.clear();  // another attempt began: start over from here
    // With kWindow 5 s and samples at 0, 2 and 6 s, adding one at 7 s drops the 0 s sample
    // (samples_[1] at 2 ≤ 7 − 5) and stops at 6 s, leaving 2 s as the base.
    samples_.push_back({at, transferredBytes});
    // Keep one sample at or before the window's start as the base of the rate.
    while (samples_.size() > 2 && samples_[1].at <= at - kWindow)
        samples_.pop_front();
}

std::optional<double> TransferRate::BytesPerSecond(Clock::time_point now) const {
    if (samples_.size() < 2)
        return std::nullopt;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    // Measured up to `now`, not to the last report: silence lowers the rate.
    const Clock::duration span = std::max(now, last.at) - first.at;
    if (span < kMinimumSpan)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(span).count();
    return static_cast<double>(last.bytes - first.bytes) / seconds;
}

TransferRate::Clock::duration TransferRate::SinceLastMove(Clock::time_point now) const {
    // This is zero before any Start or Add, and also when `now` is earlier than the last movement.
    if (!lastMove_ || now < *lastMove_)
        return Clock::duration::zero();
    return now - *lastMove_;
}

bool TransferRate::IsStill(Clock::time_point now) const {
    Clock::duration patience = kStillAfter;
    // Reports come per tenth of a percent: on a large file they are rare even while bytes move.
    if (samples_.size() >= 2) {
        // Four samples spanning 0 to 9 s have three gaps, so the usual gap is 3 s and the patience
        // grows from 3 s to 6 s.
        const auto usualGap = (samples_.back().at - samples_.front().at) /
                              static_cast<Clock::rep>(samples_.size() - 1);
        patience = std::max(patience, 2 * usualGap);
    }
    return SinceLastMove(now) >= patience;
}

std::optional<std::chrono::seconds> TransferRate::TimeLeft(Clock::time_point now) const {
    if (IsStill(now))
        return std::nullopt;
    const std::optional<double> rate = BytesPerSecond(now);
    if (!rate || *rate <= 0.0)
        return std::nullopt;
    // This is clamped at zero when the reported bytes exceed the total.
    const std::int64_t remaining = std::max<std::int64_t>(totalBytes_ - samples_.back().bytes, 0);
    // 1,000,000 bytes left at 300,000 B/s is 3.33 s, which rounds up to 4 s.
    return std::chrono::seconds(static_cast<std::int64_t>(std::ceil(remaining / *rate)));
}

std::u16string FormatSpeed(std::optional<double> bytesPerSecond) {
    if (!bytesPerSecond || *bytesPerSecond < 0.0)
        return kUnknown;
    const double kib = *bytesPerSecond / 1024.0;
    char text[32];
    // 870,400 B/s is 850 KiB, giving "850 KB/s". 12,900,000 B/s gives "12.3 MB/s".
    if (kib < 1024.0)
        std::snprintf(text, sizeof text, "%.0f KB/s", kib);
    else
        std::snprintf(text, sizeof text, "%.1f MB/s", kib / 1024.0);
    return Widen(text);
}

std::u16string FormatTimeLeft(std::optional<std::chrono::seconds> timeLeft) {
    if (!timeLeft || timeLeft->count() < 0)
        return kUnknown;
    const long long total = timeLeft->count();
    // 7,625 s gives 2 h, 7 min and 5 s. The hours branch shows hours and zero-padded minutes and
    // drops the seconds.
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    if (hours > 0)
        return Number(hours) + u" 小时 " + Number(minutes, 2) + u" 分";
    if (minutes > 0)
        return Number(minutes) + u" 分 " + Number(seconds, 2) + u" 秒";
    return Number(seconds) + u" 秒";
}

}  // namespace orlo::ui

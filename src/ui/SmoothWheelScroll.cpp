/*
 * Turns mouse-wheel notches into a glide. Kick folds what is left of the running glide into a new
 * speed and sets a tick count from that speed. Each NextOffset call spends one tick and returns
 * the speed scaled by the square of the fraction of ticks still left. Stop drops the glide at
 * once.
 */
#include "ui/SmoothWheelScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orlo::ui {
namespace {

constexpr std::int32_t kNotchKick = 8;
constexpr std::int32_t kReversalKick = 12;
constexpr std::uint32_t kStepsPerRootOfSpeed = 5;

// Worked case: speed 20 with 5 of 20 steps left gives ratio 0.25 and 20 * 0.0625 = 1.25, which
// truncates to 1. Truncation rounds toward zero, so negative speeds fade the same way as positive
// ones.
std::int32_t Decayed(std::int32_t speed, std::uint32_t stepsLeft, std::uint32_t stepsTotal) {
    const double ratio = static_cast<double>(stepsLeft) / static_cast<double>(stepsTotal);
    return static_cast<std::int32_t>(std::trunc(speed * ratio * ratio));
}

}  // namespace

std::int32_t SmoothWheelScroll::Carry() const {
    // stepsTotal_ is zero before the first kick and after Stop, and this guard keeps Decayed from
    // dividing by it.
    return stepsTotal_ == 0 ? 0 : Decayed(speed_, stepsLeft_, stepsTotal_);
}

void SmoothWheelScroll::Kick(Direction direction) {
    const std::int32_t carry = Carry();
    if (direction == Direction::Up) {
        // The old speed_, not the carry, decides whether this notch is a reversal.
        speed_ = carry + (speed_ < 0 ? kReversalKick : kNotchKick);
    } else {
        speed_ = carry - (speed_ > 0 ? kReversalKick : kNotchKick);
    }
    speed_ = std::clamp(speed_, -kMaxSpeed, kMaxSpeed);
    // Speed 8 gives root 2 and 10 steps, and speed 100 gives 50 steps. An Up kick right after a
    // Down kick to -12 gives carry -12 + 12 = 0, so the glide gets 0 steps and stops.
    const auto root = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(std::abs(speed_))));
    stepsTotal_ = stepsLeft_ = kStepsPerRootOfSpeed * root;
}

std::int32_t SmoothWheelScroll::NextOffset() {
    if (stepsLeft_ == 0)
        return 0;
    --stepsLeft_;
    return Decayed(speed_, stepsLeft_, stepsTotal_);
}

void SmoothWheelScroll::Stop() {
    speed_ = 0;
    stepsTotal_ = 0;
    stepsLeft_ = 0;
}

}  // namespace orlo::ui

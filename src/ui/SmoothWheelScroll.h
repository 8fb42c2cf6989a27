#pragma once

#include <cstdint>

namespace orlo::ui {

// The decelerating glide of a list after mouse-wheel notches. Each notch kicks the speed (by 8,
// or by 12 against the current direction) on top of what is left of the previous glide; the
// glide then runs 5 * floor(sqrt(|speed|)) ticks whose offsets fall off with the square of the
// steps left. Positive speeds and offsets move toward the top. A plain value; not thread-safe.
class SmoothWheelScroll final {
public:
    enum class Direction { Up, Down };

    static constexpr unsigned kTimerId = 10;
    static constexpr int kTickMilliseconds = 50;
    static constexpr std::int32_t kMaxSpeed = 100;

    void Kick(Direction direction);

    // Uses up one step and returns the offset of this tick (0 when the glide has faded out).
    // Call only while steps are left.
    std::int32_t NextOffset();

    void Stop();

    std::int32_t Speed() const { return speed_; }
    std::uint32_t StepsTotal() const { return stepsTotal_; }
    std::uint32_t StepsLeft() const { return stepsLeft_; }

private:
    // What is left of the current glide's speed.
    std::int32_t Carry() const;

    std::int32_t speed_ = 0;
    std::uint32_t stepsTotal_ = 0;
    std::uint32_t stepsLeft_ = 0;
};

}  // namespace orlo::ui

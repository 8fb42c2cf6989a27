/*
 * Maps time since registration to a simulated build state, one list entry per stepSeconds and
 * staying on the last entry. A step length of zero or less jumps straight to that last entry.
 */
#include "platform/BuildPipeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace orlo::devserver {
namespace {

constexpr std::array<std::int32_t, 9> kSucceedingBuild = {0, 1, 2, 3, 4, 5, 6, 7, 100};
constexpr std::array<std::int32_t, 6> kFailingBuild = {0, 1, 2, 3, 4, 102};

}  // namespace

std::int32_t BuildPipeline::StateAfter(double elapsedSeconds, BuildOutcome outcome) const {
    const std::span<const std::int32_t> states =
        outcome == BuildOutcome::Success ? std::span<const std::int32_t>(kSucceedingBuild)
                                         : std::span<const std::int32_t>(kFailingBuild);
    if (stepSeconds <= 0)
        return states.back();
    // Negative time counts as zero. With stepSeconds 20, 65 seconds gives step 3 and state 3; 500
    // seconds gives step 25, clamped to the last entry: 100, or 102 when failing.
    const double steps = std::floor(std::max(elapsedSeconds, 0.0) / stepSeconds);
    const auto last = static_cast<double>(states.size() - 1);
    return states[static_cast<std::size_t>(std::min(steps, last))];
}

}  // namespace orlo::devserver

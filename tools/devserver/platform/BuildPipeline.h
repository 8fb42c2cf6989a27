#pragma once

#include <cstdint>

namespace orlo::devserver {

// The simulated build of a registered package: it waits (0), synchronises (1, then 2), builds
// (3 to 6), has built (7) and finishes (100), one state per step. A failing build stops while
// building with 102.
enum class BuildOutcome { Success, Failure };

struct BuildPipeline {
    double stepSeconds = 20.0;

    // The state `elapsedSeconds` after registration.
    std::int32_t StateAfter(double elapsedSeconds, BuildOutcome outcome) const;
};

}  // namespace orlo::devserver

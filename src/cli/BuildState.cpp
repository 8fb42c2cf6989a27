/*
 * Maps the platform's numeric build states to short names and sorts them into classes. 100 is
 * done, 101 to 107 are failures, and both count as final.
 */
#include "cli/BuildState.h"

namespace orlo::cli {

std::string BuildStateName(std::int32_t state) {
    switch (state) {
        case 1:
            return "syncing";
        case 2:
            return "synced";
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
            return "building";
        case 7:
            return "built";
        case 100:
            return "done";
        case 101:
            return "sync failed";
        case 102:
        case 103:
            return "build failed";
        case 104:
        case 105:
            return "package build failed";
        case 106:
        case 107:
            return "difference file failed";
        default:
            // Any number not listed, including 0 and negative values, is reported as waiting.
            return "waiting";
    }
}

// A plain range check, so it agrees with the failure names above only while those cases stay
// within 101 to 107.
bool IsFailedBuildState(std::int32_t state) {
    return state >= 101 && state <= 107;
}

bool IsFinalBuildState(std::int32_t state) {
    return state == 100 || IsFailedBuildState(state);
}

}  // namespace orlo::cli

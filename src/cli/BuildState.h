#pragma once

#include <cstdint>
#include <string>

// The build states the platform reports for an uploaded package.
namespace orlo::cli {

// "waiting", "syncing", "building", "built", "done", "sync failed", "build failed", ...
std::string BuildStateName(std::int32_t state);
// Done (100) or failed (101 to 107): no further change will come.
bool IsFinalBuildState(std::int32_t state);
bool IsFailedBuildState(std::int32_t state);

}  // namespace orlo::cli

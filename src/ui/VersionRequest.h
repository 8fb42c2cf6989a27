#pragma once

#include <cstdint>
#include <string>

namespace orlo::ui {

// Branch numbers of versions, as the service counts them.
inline constexpr std::int32_t kReleaseBranch = 0;
inline constexpr std::int32_t kDeveloperBranch = 1;
inline constexpr std::int32_t kQaBranch = 2;

// What the add-version dialog asks the main window to create (WM_VERSION_REQUESTED).
struct VersionRequest {
    std::int32_t reserved = 0;
    std::int32_t packageId = 0;
    std::int32_t branch = kReleaseBranch;
    std::string description;  // file-API code page, as typed
};

}  // namespace orlo::ui

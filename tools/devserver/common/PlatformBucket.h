#pragma once

namespace orlo::devserver {

// The platform's one bucket: packages are stored there, and the storage keys the platform hands
// out work nowhere else. The object store has it from its first start.
inline constexpr const char* kPlatformBucket = "bucket-qv-game";

}  // namespace orlo::devserver

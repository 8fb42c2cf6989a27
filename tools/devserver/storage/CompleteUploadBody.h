#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "storage/ObjectStore.h"

namespace orlo::devserver {

// The parts a CompleteMultipartUpload body chooses, in its order: a "CompleteMultipartUpload"
// document whose "Part" elements each hold a decimal "PartNumber" and an "ETag" (quotes around
// it dropped). nullopt for any other text.
std::optional<std::vector<ObjectStore::PartChoice>> ParseCompleteUploadBody(
    std::string_view document);

}  // namespace orlo::devserver

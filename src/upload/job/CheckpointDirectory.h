#pragma once

#include <optional>
#include <string>

namespace orlo::upload {

// Makes `directory` (and every missing parent) and checks that a file can be written in it, so
// that the upload can keep its checkpoint record there. Nothing when it can; otherwise the
// system's reason. A file left from the check is removed.
std::optional<std::string> MakeCheckpointDirectory(const std::string& directory);

}  // namespace orlo::upload

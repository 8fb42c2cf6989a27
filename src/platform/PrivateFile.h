#pragma once

#include <string>
#include <string_view>

namespace orlo::platform {

// Replaces the file at `path` (file-API code page) with `contents`, readable and writable by its
// owner only. The contents go to a temporary file beside it that is then renamed over the old
// one, so a reader or a crash sees the old file or the new one, never a partial write. False
// when any step fails; the old file is then left as it was and no temporary file remains.
bool WritePrivateFile(const std::string& path, std::string_view contents);

}  // namespace orlo::platform

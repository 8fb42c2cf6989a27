#pragma once

#include "cli/CommandOptions.h"

namespace orlo::cli {

// Uploads a zip file as a package of a game, registers it and, with --wait, follows its build
// until the state is final. Resumes an interrupted upload of the same file. Returns the exit code.
int RunUpload(const CommonOptions& common, const UploadOptions& options);

}  // namespace orlo::cli

#pragma once

#include <optional>

#include "cli/CliFailure.h"
#include "cli/CommandOptions.h"

namespace orlo::cli {

// Uploads a zip file as a package of a game, registers it and, with --wait, follows its build
// until the state is final. Resumes an interrupted upload of the same file. Once the package is
// registered its id (or, with --json, the package) goes to standard output whatever the exit
// code. Returns the exit code.
int RunUpload(const CommonOptions& common, const UploadOptions& options);

// What can be refused before signing in: a file whose name does not end in ".zip" exactly (the
// object key ends in its last four characters) and a package name outside 3 to 64 UTF-16 code
// units, as the add-package dialog counts.
std::optional<CliFailure> CheckUploadArguments(const UploadOptions& options);

}  // namespace orlo::cli

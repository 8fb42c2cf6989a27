#pragma once

#include <string>

#include "cli/ExitCode.h"

namespace orlo::cli {

// A command's failure: what went wrong and what to do, with the exit code of its class.
struct CliFailure {
    ExitCode code;
    std::string what;
    std::string hint;
};

// "orlo-devtool-cli: <what>\n  <hint>\n" on standard error; returns the exit code.
int Report(const CliFailure& failure);

}  // namespace orlo::cli

/*
 * Prints a failure on standard error and hands back its exit code for the caller to return.
 */
#include "cli/CliFailure.h"

#include <cstdio>

namespace orlo::cli {

int Report(const CliFailure& failure) {
    std::fprintf(stderr, "orlo-devtool-cli: %s\n", failure.what.c_str());
    if (!failure.hint.empty())
        std::fprintf(stderr, "  %s\n", failure.hint.c_str());
    return ToInt(failure.code);
}

}  // namespace orlo::cli
